#!/usr/bin/env bash
# CPU use of the application's window while it waits on a screen, under Xvfb (a virtual X
# display, installed through apt-get when missing). Builds a Release application, starts it
# in the live-build configuration, lets the screen settle, then reads the process's user and
# system time over the measuring period.
#   bench/window/idle-cpu.sh [--launch] [--reduce-motion] [SECONDS] [BINARY]
# Without --launch the run starts in the Main Scene and waits on the instructions screen;
# with it the application starts as a user starts it (the intro) and waits on the launch
# screen, its button shown and the logo turning. --reduce-motion sets the preference first.
# MIRELUNE_XVFB_DISPLAY picks the display number (default: the first free one from 99).
# Prints the share of one core in per cent.
set -euo pipefail
cd "$(dirname "$0")/../.."
LAUNCH=0 REDUCE=0
while [ $# -gt 0 ]; do
  case "$1" in
    --launch) LAUNCH=1 ;;
    --reduce-motion) REDUCE=1 ;;
    *) break ;;
  esac
  shift
done
SECONDS_TO_MEASURE=${1:-20}
BINARY=${2:-}

if ! command -v Xvfb >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb >/dev/null
fi

if [ -z "$BINARY" ]; then
  BUILD=${MIRELUNE_BENCH_BUILD:-build-bench}
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMIRELUNE_TESTS=OFF -DMIRELUNE_BENCH=OFF >/dev/null
  cmake --build "$BUILD" -j "${MIRELUNE_JOBS:-4}" --target mirelune localization_asset catalogue_asset >/dev/null
  BINARY="$BUILD/src/app/mirelune"
fi

WORK=$(mktemp -d -t mirelune-idle-XXXXXX)
XVFB_PID="" APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

display=${MIRELUNE_XVFB_DISPLAY:-}
if [ -z "$display" ]; then
  # A display number nobody uses.
  display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
fi
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

cat >"$WORK/deployment.json" <<'JSON'
{"serverURL": "http://127.0.0.1:9/Kelvora/", "liveBuild": true, "startWithDefaultLogin": false}
JSON
mkdir -p "$WORK/data"
[ "$REDUCE" -eq 1 ] && echo '{"ReduceMotion": 1}' >"$WORK/data/prefs.json"
SCENE=(--scene "Main Scene")
SETTLE=3  # start-up and the first fades
if [ "$LAUNCH" -eq 1 ]; then
  SCENE=()
  SETTLE=5  # the opening, the typed intro text, the button
fi
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$BINARY" --data-dir "$WORK/data" \
  --deployment "$WORK/deployment.json" "${SCENE[@]}" >"$WORK/app.log" 2>&1 &
APP_PID=$!
sleep "$SETTLE"

ticks() { awk '{print $14 + $15}' "/proc/$APP_PID/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$SECONDS_TO_MEASURE"
after=$(ticks)
end=$(date +%s.%N)
kill -0 "$APP_PID" 2>/dev/null || { echo "the application ended early:" >&2; cat "$WORK/app.log" >&2; exit 1; }
awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "idle CPU: %.2f %% of one core over %.1f s\n", 100 * (a - b) / hz / (e - s), e - s }'

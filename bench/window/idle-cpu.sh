#!/usr/bin/env bash
# CPU use of the application's window while it sits idle on a screen, under Xvfb (a virtual
# X display, installed through apt-get when missing). Builds a Release application, starts it
# in the live-build configuration, lets the instructions screen settle, then reads the
# process's user and system time over the measuring period.
#   bench/window/idle-cpu.sh [SECONDS] [BINARY]
# Prints the share of one core in per cent.
set -euo pipefail
cd "$(dirname "$0")/../.."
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

# A display number nobody uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

cat >"$WORK/deployment.json" <<'JSON'
{"serverURL": "http://127.0.0.1:9/Kelvora/", "liveBuild": true, "startWithDefaultLogin": false}
JSON
DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$BINARY" --data-dir "$WORK/data" \
  --deployment "$WORK/deployment.json" --scene "Main Scene" >"$WORK/app.log" 2>&1 &
APP_PID=$!
sleep 3  # start-up and the first fades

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

#!/usr/bin/env bash
# What counting every request for /metrics costs: two Release servers on one SQLite database,
# one with --metrics-listen and one without, take turns under the same wrk load on
# "my_course.jsp" (answered from the token cache on the event thread: the cheapest request,
# so the counting weighs most there) and with --token-cache-ms 0 (through a worker and the
# database). Prints each run and the median of the rounds: requests per second, which swing
# with the machine's load, and the server's own CPU time per request (user + system, from
# /proc), which does not.
#   bench/server/run-metrics-overhead.sh BINARY [SECONDS] [ROUNDS] [CONNECTIONS]
set -euo pipefail
SERVER=$1
SECONDS_PER_RUN=${2:-5}
ROUNDS=${3:-5}
CONNECTIONS=${4:-64}
ulimit -n "$(ulimit -Hn)"
WORK=$(mktemp -d -t kelvora-metrics-XXXXXX)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

echo "metrics-admin-pass" | "$SERVER" admin create admin --data "$WORK/data" >/dev/null
COURSE=$("$SERVER" course create --title "Police signs" --lesson Numbers --test pretest --data "$WORK/data")
PORT=$((20000 + RANDOM % 20000))
serve() {  # PORT [OPTIONS...]
  local port=$1
  shift
  "$SERVER" serve --listen "127.0.0.1:$port" --data "$WORK/data" --no-request-log "$@" \
    2>>"$WORK/server.log" &
  PIDS+=($!)
  for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done
}
declare -A PID_OF
serve "$PORT"
PID_OF[0]=${PIDS[-1]}
serve $((PORT + 1)) --metrics-listen "127.0.0.1:$((PORT + 10))"
PID_OF[1]=${PIDS[-1]}
serve $((PORT + 2)) --token-cache-ms 0
PID_OF[2]=${PIDS[-1]}
serve $((PORT + 3)) --token-cache-ms 0 --metrics-listen "127.0.0.1:$((PORT + 11))"
PID_OF[3]=${PIDS[-1]}

B="http://127.0.0.1:$PORT/Kelvora"
token_of() { sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p'; }
ADMIN=$(curl -s "$B/login.jsp" --data "userID=admin&password=metrics-admin-pass&app=Mirelune" | token_of)
curl -s "$B/register.jsp" --data "userID=trainee&password=12345&name=Trainee&app=Mirelune&token=$ADMIN" >/dev/null
"$SERVER" course enrol "$COURSE" trainee --data "$WORK/data"
TOKEN=$(curl -s "$B/login.jsp" --data "userID=trainee&password=12345&app=Mirelune" | token_of)
cat >"$WORK/course.lua" <<LUA
wrk.method = "POST"
wrk.body = "token=$TOKEN"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# "REQUESTS_PER_SECOND CPU_MICROSECONDS_PER_REQUEST" of the server with index $1.
rate() {
  local pid=${PID_OF[$1]} before after out
  before=$(cpu_ticks "$pid")
  out=$(wrk -t4 -c"$CONNECTIONS" -d"${SECONDS_PER_RUN}s" -s "$WORK/course.lua" \
    "http://127.0.0.1:$((PORT + $1))/Kelvora/my_course.jsp")
  after=$(cpu_ticks "$pid")
  local rps requests
  rps=$(echo "$out" | sed -n 's/^Requests\/sec: *\([0-9.]*\).*/\1/p')
  requests=$(echo "$out" | sed -n 's/^ *\([0-9]*\) requests in.*/\1/p')
  awk -v r="$rps" -v n="$requests" -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.0f %.3f", r, t / hz * 1e6 / n }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for pair in "0 1 cached" "2 3 through-a-worker"; do
  set -- $pair
  rates_off=() rates_on=() cpu_off=() cpu_on=()
  for round in $(seq "$ROUNDS"); do
    # Alternate which one goes first, so a change of load falls on both.
    if ((round % 2)); then a=$(rate "$1"); b=$(rate "$2")
    else b=$(rate "$2"); a=$(rate "$1"); fi
    rates_off+=("${a% *}") rates_on+=("${b% *}") cpu_off+=("${a#* }") cpu_on+=("${b#* }")
    echo "$3 round $round: without metrics ${a% *}/s ${a#* } us CPU/request," \
      "with ${b% *}/s ${b#* } us (load $(cut -d' ' -f1 /proc/loadavg))"
  done
  r_off=$(printf '%s\n' "${rates_off[@]}" | median)
  r_on=$(printf '%s\n' "${rates_on[@]}" | median)
  c_off=$(printf '%s\n' "${cpu_off[@]}" | median)
  c_on=$(printf '%s\n' "${cpu_on[@]}" | median)
  echo "$3 median: without $r_off/s $c_off us, with $r_on/s $c_on us;" \
    "CPU per request with/without $(awk -v a="$c_on" -v b="$c_off" 'BEGIN { printf "%.3f", a / b }')"
done
curl -s "http://127.0.0.1:$((PORT + 10))/metrics" | grep -E '^kelvora_requests_total' | head -3

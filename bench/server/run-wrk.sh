#!/usr/bin/env bash
# Loopback throughput of kelvora-server beside nginx serving a static file of the same size:
#   1. nginx, static file the size of a "my_course.jsp" reply
#   2. "my_course.jsp" with a valid trainee token, and the same on a second server on the same
#      database that hands every request to its workers (--token-cache-ms 0)
#   3. the same while 10,000 idle keep-alive connections are held open
#   4. the same at 1,000 connections
#   5. "sync_answers.jsp" with one new 20-question report per request (SQLite, durable)
#   6. "sync_answers.jsp" while a flood of wrong passwords for the administrator hits "login.jsp"
# Installs wrk and nginx through apt-get when missing, builds a Release server, and cleans up.
#   bench/server/run-wrk.sh [SECONDS] [CONNECTIONS] [IDLE_CONNECTIONS]
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_PER_RUN=${1:-10}
CONNECTIONS=${2:-64}
IDLE=${3:-10000}
# Idle connections, wrk and the server each need a descriptor per connection.
ulimit -n "$(ulimit -Hn)"

need=()
command -v wrk >/dev/null || need+=(wrk)
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || need+=(nginx)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
NGINX=$(command -v nginx || echo /usr/sbin/nginx)

BUILD=build-bench
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMIRELUNE_TESTS=OFF -DMIRELUNE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j 4 --target kelvora-server >/dev/null
SERVER="$BUILD/server/kelvora-server"

WORK=$(mktemp -d -t kelvora-bench-XXXXXX)
chmod 755 "$WORK"
SERVER_PID="" NGINX_PID="" IDLE_PID="" POOL_PID=""
cleanup() {
  [ -n "$POOL_PID" ] && kill -TERM "$POOL_PID" 2>/dev/null && wait "$POOL_PID" 2>/dev/null || true
  [ -n "$IDLE_PID" ] && kill "$IDLE_PID" 2>/dev/null && wait "$IDLE_PID" 2>/dev/null || true
  [ -n "$SERVER_PID" ] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  [ -n "$NGINX_PID" ] && kill -QUIT "$NGINX_PID" 2>/dev/null && wait "$NGINX_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

PORT=$((20000 + RANDOM % 20000))
NGINX_PORT=$((PORT + 1))
POOL_PORT=$((PORT + 2))
BASE="http://127.0.0.1:$PORT/Kelvora"
echo "bench-admin-pass" | "$SERVER" admin create admin --data "$WORK/data" >/dev/null
COURSE=$("$SERVER" course create --title "Police signs" --description "Basic course" --lesson Numbers \
  --lesson Colors --test pretest --test posttest --data "$WORK/data")
c++ -O2 -std=c++17 -o "$WORK/idle_connections" bench/server/idle_connections.cpp
# Room for the idle connections beside the measured ones.
"$SERVER" serve --listen "127.0.0.1:$PORT" --data "$WORK/data" --max-connections $((IDLE + 2000)) \
  2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 100); do curl -s -o /dev/null "$BASE/" && break; sleep 0.1; done
"$SERVER" serve --listen "127.0.0.1:$POOL_PORT" --data "$WORK/data" --token-cache-ms 0 \
  2>"$WORK/pool.log" &
POOL_PID=$!
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$POOL_PORT/" && break; sleep 0.1; done

token_of() { sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p'; }
ADMIN=$(curl -s "$BASE/login.jsp" --data "userID=admin&password=bench-admin-pass&app=Mirelune" | token_of)
curl -s "$BASE/register.jsp" --data "userID=trainee&password=12345&name=Trainee&app=Mirelune&token=$ADMIN" >/dev/null
"$SERVER" course enrol "$COURSE" trainee --data "$WORK/data"
TOKEN=$(curl -s "$BASE/login.jsp" --data "userID=trainee&password=12345&app=Mirelune" | token_of)
curl -s "$BASE/my_course.jsp" --data "token=$TOKEN" >"$WORK/course.json"
echo "my_course.jsp reply: $(wc -c <"$WORK/course.json") bytes"

mkdir -p "$WORK/www" && cp "$WORK/course.json" "$WORK/www/course.json" && chmod -R a+rX "$WORK/www"
cat >"$WORK/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $WORK/nginx.pid;
error_log $WORK/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  keepalive_requests 100000;
  types { application/json json; }
  client_body_temp_path $WORK/tmp; proxy_temp_path $WORK/tmp; fastcgi_temp_path $WORK/tmp;
  uwsgi_temp_path $WORK/tmp; scgi_temp_path $WORK/tmp;
  server { listen 127.0.0.1:$NGINX_PORT; root $WORK/www; }
}
CONF
mkdir -p "$WORK/tmp"
"$NGINX" -c "$WORK/nginx.conf" -e "$WORK/nginx-error.log" &
NGINX_PID=$!
sleep 0.5

cat >"$WORK/course.lua" <<LUA
wrk.method = "POST"
wrk.body = "token=$TOKEN"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA

cat >"$WORK/sync.lua" <<LUA
-- One new report per request: the CreatedAt of each is unique, so none is a repeat.
local token = "$TOKEN"
local counter = 1
function setup(thread) thread:set("tid", counter); counter = counter + 1 end
local function encode(s)
  return (s:gsub("[^%w%-_%.~]", function(c) return string.format("%%%02X", string.byte(c)) end))
end
local questions, answers = {}, {}
for i = 0, 19 do
  questions[#questions + 1] = '{"arabictext":null,"text":"SGN:Numbers/' .. i ..
    '","correctAnswer":0,"weaponIndex":0,"answers":["واحد","اثنان","ثلاثة","لا شيء مما سبق"],"currentBankName":null}'
  answers[#answers + 1] = '{"questionId":' .. i .. ',"optionIndex":[' .. (i % 2) ..
    '],"correct":' .. (i % 2 == 0 and "true" or "false") .. ',"partsCount":0,"rights":0,"wrongs":0}'
end
local head = '[{"CorrectAnsCount":10,"ID":0,"Name":null,"Score":50,"questions":[' .. table.concat(questions, ",") ..
  '],"Answers":[' .. table.concat(answers, ",") .. '],"QuizType":0,"CreatedAt":"'
local tail = '","LastUpdatedAt":null,"version":0}]'
local n = 0
function request()
  n = n + 1
  local body = "data=" .. encode(head .. tid .. "-" .. n .. tail) .. "&app=Mirelune&courseID=1&token=" .. token
  return wrk.format("POST", "/Kelvora/sync_answers.jsp", {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end
LUA

# Prints wrk's summary and keeps its requests per second in RATE.
RATE=0
run() {
  echo
  echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "== $1"
  shift
  local out
  out=$(wrk -t4 -c"$CONNECTIONS" -d"${SECONDS_PER_RUN}s" --latency "$@")
  echo "$out" | grep -E "Requests/sec|Latency|50%|99%|Non-2xx|Socket errors|requests in"
  RATE=$(echo "$out" | sed -n 's/^Requests\/sec: *\([0-9.]*\).*/\1/p')
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

run "nginx, static file of the same size" "http://127.0.0.1:$NGINX_PORT/course.json"
NGINX_RATE=$RATE
run "kelvora-server my_course.jsp" -s "$WORK/course.lua" "$BASE/my_course.jsp"
COURSE_RATE=$RATE
run "kelvora-server my_course.jsp, every request handed to a worker (--token-cache-ms 0)" \
  -s "$WORK/course.lua" "http://127.0.0.1:$POOL_PORT/Kelvora/my_course.jsp"
POOL_RATE=$RATE
kill -TERM "$POOL_PID" 2>/dev/null && wait "$POOL_PID" 2>/dev/null || true
POOL_PID=""

"$WORK/idle_connections" "$PORT" "$IDLE" $((SECONDS_PER_RUN + 30)) >"$WORK/idle.log" &
IDLE_PID=$!
for _ in $(seq 600); do grep -q "idle connections open" "$WORK/idle.log" && break; sleep 0.1; done
cat "$WORK/idle.log"
run "kelvora-server my_course.jsp, $IDLE idle connections open" -s "$WORK/course.lua" "$BASE/my_course.jsp"
IDLE_RATE=$RATE
kill "$IDLE_PID" 2>/dev/null && wait "$IDLE_PID" 2>/dev/null || true
IDLE_PID=""

SAVED=$CONNECTIONS
CONNECTIONS=1000
run "kelvora-server my_course.jsp, 1000 connections" -s "$WORK/course.lua" "$BASE/my_course.jsp"
CONNECTIONS=$SAVED

before=$(sqlite3 "$WORK/data/kelvora.db" "SELECT COUNT(*) FROM reports" 2>/dev/null || echo 0)
run "kelvora-server sync_answers.jsp, one 20-question report per request" -s "$WORK/sync.lua" "$BASE/sync_answers.jsp"
after=$(sqlite3 "$WORK/data/kelvora.db" "SELECT COUNT(*) FROM reports" 2>/dev/null || echo "?")
echo "reports stored: $((after - before)) in ${SECONDS_PER_RUN}s"

# Wrong passwords for the administrator from one address while reports are sent: after the
# free guesses the address waits, and each refused guess is a read.
cat >"$WORK/guess.lua" <<LUA
wrk.method = "POST"
wrk.body = "userID=admin&password=wrong-guess&app=Mirelune"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
wrk -t2 -c16 -d"${SECONDS_PER_RUN}s" -s "$WORK/guess.lua" "$BASE/login.jsp" >"$WORK/flood.txt" &
FLOOD_PID=$!
run "kelvora-server sync_answers.jsp while wrong logins flood login.jsp (16 connections)" \
  -s "$WORK/sync.lua" "$BASE/sync_answers.jsp"
wait "$FLOOD_PID"
echo "login flood: $(grep -E 'Requests/sec' "$WORK/flood.txt")"
echo
echo "my_course.jsp / nginx: $(ratio "$COURSE_RATE" "$NGINX_RATE")"
echo "my_course.jsp through the workers / nginx: $(ratio "$POOL_RATE" "$NGINX_RATE")"
echo "my_course.jsp with $IDLE idle connections / without: $(ratio "$IDLE_RATE" "$COURSE_RATE")"

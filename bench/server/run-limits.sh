#!/usr/bin/env bash
# What one request can cost kelvora-server (Release build, SQLite, loopback):
#   1. peak memory (VmHWM, started over before each request) while it refuses 16 MiB of empty arrays in "data", and while it
#      stores a large request of real 20-question reports
#   2. the time of "list_report.jsp" over 1,000 trainees with 20 reports each
#   bench/server/run-limits.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD=build-bench
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMIRELUNE_TESTS=OFF -DMIRELUNE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j 4 --target kelvora-server >/dev/null
SERVER="$BUILD/server/kelvora-server"

WORK=$(mktemp -d -t kelvora-limits-XXXXXX)
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill -TERM "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

PORT=$((20000 + RANDOM % 20000))
BASE="http://127.0.0.1:$PORT/Kelvora"
echo "bench-admin-pass" | "$SERVER" admin create admin --data "$WORK/data" >/dev/null
"$SERVER" serve --listen "127.0.0.1:$PORT" --data "$WORK/data" --no-request-log 2>"$WORK/server.log" &
SERVER_PID=$!
for _ in $(seq 100); do curl -s -o /dev/null "$BASE/" && break; sleep 0.1; done

token_of() { sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p'; }
peak() { awk '/VmHWM/ {print int($2 / 1024) " MB"}' "/proc/$SERVER_PID/status"; }
resident() { awk '/VmRSS/ {print int($2 / 1024) " MB"}' "/proc/$SERVER_PID/status"; }
# Starts the peak over from what is resident now.
restart_peak() { echo 5 >"/proc/$SERVER_PID/clear_refs"; }
ADMIN=$(curl -s "$BASE/login.jsp" --data "userID=admin&password=bench-admin-pass&app=Mirelune" | token_of)
curl -s "$BASE/register.jsp" --data "userID=trainee&password=12345&name=Trainee&app=Mirelune&token=$ADMIN" >/dev/null
TOKEN=$(curl -s "$BASE/login.jsp" --data "userID=trainee&password=12345&app=Mirelune" | token_of)
echo "peak memory after start and logins: $(peak)"

python3 - "$WORK" "$TOKEN" <<'PY'
import sys, urllib.parse
work, token = sys.argv[1], sys.argv[2]
tail = "&app=Mirelune&courseID=-1&token=" + token
limit = 16 * 1024 * 1024
n = (limit - len("data=[[]]") - len(tail)) // 3
open(work + "/bomb.body", "w").write("data=[" + "[]," * n + "[]]" + tail)
question = ('{"arabictext":null,"text":"SGN:Numbers/%d","correctAnswer":0,"weaponIndex":0,'
            '"answers":["واحد","اثنان","ثلاثة","لا شيء مما سبق"],"currentBankName":null}')
answer = '{"questionId":%d,"optionIndex":[%d],"correct":true,"partsCount":0,"rights":0,"wrongs":0}'
def report(k):
    return ('{"ID":0,"Name":null,"Score":50,"questions":[' + ",".join(question % i for i in range(20)) +
            '],"Answers":[' + ",".join(answer % (i, i % 2) for i in range(20)) +
            '],"QuizType":0,"CreatedAt":"%d","LastUpdatedAt":null,"version":0}' % k)
body = "data=" + urllib.parse.quote("[" + ",".join(report(k) for k in range(1500)) + "]") + tail
open(work + "/large.body", "w").write(body)
open(work + "/one.body", "w").write("data=" + urllib.parse.quote("[" + report(1) + "]") + tail)
PY

post() {
  curl -s -o "$WORK/reply" -w "%{http_code}, %{size_upload} bytes sent, %{time_total} s" \
    -H "Content-Type: application/x-www-form-urlencoded" --data-binary "@$1" "$BASE/sync_answers.jsp"
}
for run in 1 2; do
  restart_peak
  echo "resident $(resident); 16 MiB of empty arrays: HTTP $(post "$WORK/bomb.body"); peak $(peak)"
done
restart_peak
echo "resident $(resident); 1,500 real reports: HTTP $(post "$WORK/large.body"); peak $(peak)"

post "$WORK/one.body" >/dev/null
DB="$WORK/data/kelvora.db"
sqlite3 "$DB" <<'SQL'
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
INSERT INTO users (user_key, user_id, name, role, password_hash, device_hash, need_change_pass, created_at)
SELECT 'bench' || i, 'bench' || i, 'Bench trainee ' || i, 0, 'x', '', 0, 0 FROM n;
WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 20),
one AS (SELECT data, updated_at FROM reports ORDER BY id DESC LIMIT 1)
INSERT INTO reports (user_ref, course_id, report_key, data, version, updated_at)
SELECT users.id, -1, 'bench' || users.id || '-' || j, one.data, 1, one.updated_at
FROM users, k, one WHERE users.user_id LIKE 'bench%';
SQL
echo "reports stored: $(sqlite3 "$DB" "SELECT COUNT(*) FROM reports")"
for run in 1 2 3 4 5; do
  curl -s -o /dev/null -w "list_report.jsp: %{time_total} s, %{size_download} bytes\n" \
    "$BASE/list_report.jsp" --data "period=30&app=Mirelune&token=$ADMIN"
done
echo "peak memory after listing: $(peak)"

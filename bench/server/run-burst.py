#!/usr/bin/env python3
"""The end of a training session: DEVICES devices each send REPORTS new reports in one
"sync_answers.jsp" request, all at once, to a Release server on SQLite.

    bench/server/run-burst.py BINARY [DEVICES] [REPORTS] [ROUNDS]

Registers and logs in one trainee per device first (that part is not timed), then opens every
device's connection, releases them together and times each request from its send to the end
of its reply. Prints the latencies, the stored reports per second over the whole burst and
checks that every report is stored once and no request failed. Each device connects from its
own loopback address (127.0.x.y), as devices on a network would.
"""
import json, os, selectors, shutil, socket, sqlite3, subprocess, sys, tempfile, time
import urllib.parse
from concurrent.futures import ThreadPoolExecutor

BINARY = sys.argv[1]
DEVICES = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
REPORTS = int(sys.argv[3]) if len(sys.argv) > 3 else 20
ROUNDS = int(sys.argv[4]) if len(sys.argv) > 4 else 3


def address(i):
    return "127.0.%d.%d" % (1 + i // 250, 1 + i % 250)


def exchange(port, path, fields, source="127.0.0.1", timeout=60):
    body = urllib.parse.urlencode(fields).encode()
    head = ("POST /Kelvora/%s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n"
            % (path, len(body))).encode()
    with socket.create_connection(("127.0.0.1", port), timeout, (source, 0)) as s:
        s.sendall(head + body)
        return read_reply(s)


def read_reply(s):
    data = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    return int(head[9:12] or 0), body


def report(created_at, questions=20):
    q = [{"arabictext": None, "text": "SGN:Numbers/%d" % i, "correctAnswer": 0, "weaponIndex": 0,
          "answers": ["one", "two", "three"], "currentBankName": None} for i in range(questions)]
    a = [{"questionId": i, "optionIndex": [i % 2], "correct": i % 2 == 0, "partsCount": 0,
          "rights": 0, "wrongs": 0} for i in range(questions)]
    return {"CorrectAnsCount": questions // 2, "ID": 0, "Name": None, "Score": 50,
            "questions": q, "Answers": a, "QuizType": 0, "CreatedAt": str(created_at),
            "LastUpdatedAt": None, "version": 0}


def main():
    work = tempfile.mkdtemp(prefix="kelvora-burst-")
    data = os.path.join(work, "data")
    server = None
    try:
        subprocess.run([BINARY, "admin", "create", "admin", "--data", data],
                       input=b"burst-admin-pass\n", check=True, stdout=subprocess.DEVNULL)
        log = open(os.path.join(work, "server.log"), "w+")
        server = subprocess.Popen([BINARY, "serve", "--listen", "127.0.0.1:0", "--data", data,
                                   "--request-log", os.path.join(work, "requests.log"),
                                   "--max-connections", str(DEVICES + 1000)],
                                  stderr=log)
        port = None
        for _ in range(200):
            log.seek(0)
            text = log.read()
            if "serving http://" in text:
                port = int(text.split("serving http://127.0.0.1:")[1].split("/")[0])
                break
            time.sleep(0.05)
        assert port, "the server did not start"
        status, body = exchange(port, "login.jsp", {"userID": "admin",
                                                    "password": "burst-admin-pass",
                                                    "app": "Mirelune"})
        admin = json.loads(body)["token"]

        def enrol(i):
            exchange(port, "register.jsp", {"userID": "d%d" % i, "password": "48213",
                                            "name": "Device %d" % i, "app": "Mirelune",
                                            "token": admin}, address(i))
            status, body = exchange(port, "login.jsp", {"userID": "d%d" % i,
                                                        "password": "48213",
                                                        "app": "Mirelune"}, address(i))
            return json.loads(body)["token"]

        with ThreadPoolExecutor(16) as pool:
            tokens = list(pool.map(enrol, range(DEVICES)))
        print("devices %d, reports per request %d, load %s" %
              (DEVICES, REPORTS, open("/proc/loadavg").read().split()[:3]))

        for round_ in range(ROUNDS):
            requests = []
            for i in range(DEVICES):
                reports = [report(1_800_000_000_000 + round_ * 10**9 + i * 1000 + j)
                           for j in range(REPORTS)]
                body = urllib.parse.urlencode({"data": json.dumps(reports), "app": "Mirelune",
                                               "courseID": "-1", "token": tokens[i]}).encode()
                requests.append(
                    ("POST /Kelvora/sync_answers.jsp HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Connection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                     "Content-Length: %d\r\n\r\n" % len(body)).encode() + body)
            # One thread and non-blocking sockets, so the client adds no waiting of its own.
            sockets = [socket.create_connection(("127.0.0.1", port), 60, (address(i), 0))
                       for i in range(DEVICES)]
            selector = selectors.DefaultSelector()
            sent = [0] * DEVICES
            replies = [bytearray() for _ in range(DEVICES)]
            finished = [0.0] * DEVICES
            start = time.monotonic()
            for i, s in enumerate(sockets):
                s.setblocking(False)
                selector.register(s, selectors.EVENT_WRITE | selectors.EVENT_READ, i)
            open_ = DEVICES
            while open_ and time.monotonic() - start < 120:
                for key, events in selector.select(1):
                    i, s = key.data, key.fileobj
                    if events & selectors.EVENT_WRITE and sent[i] < len(requests[i]):
                        try:
                            sent[i] += s.send(requests[i][sent[i]:sent[i] + 262144])
                        except BlockingIOError:
                            pass
                        if sent[i] == len(requests[i]):
                            selector.modify(s, selectors.EVENT_READ, i)
                    if events & selectors.EVENT_READ:
                        try:
                            chunk = s.recv(262144)
                        except BlockingIOError:
                            continue
                        except ConnectionResetError:
                            chunk = b""
                        if chunk:
                            replies[i] += chunk
                        else:
                            finished[i] = time.monotonic()
                            selector.unregister(s)
                            s.close()
                            open_ -= 1
            results = []
            for i in range(DEVICES):
                head, _, body = bytes(replies[i]).partition(b"\r\n\r\n")
                ok = head[9:12] == b"200"
                if ok:
                    reply = json.loads(body)
                    ok = reply.get("Error") is None and len(reply["Reports"]) == REPORTS
                elif round_ == 0 and i < 3:
                    print("failed:", head[:60])
                results.append((finished[i] - start, finished[i], ok))
            latencies = sorted(r[0] for r in results)
            wall = max(r[1] for r in results) - start
            failed = sum(1 for r in results if not r[2])
            p = lambda q: latencies[min(len(latencies) - 1, int(q * len(latencies)))]
            print("round %d: %d requests in %.2f s, %.0f reports/s, p50 %.0f ms, p99 %.0f ms, "
                  "max %.0f ms, failed %d" % (round_ + 1, DEVICES, wall, DEVICES * REPORTS / wall,
                                              p(0.5) * 1000, p(0.99) * 1000,
                                              latencies[-1] * 1000, failed))
        db = sqlite3.connect(os.path.join(data, "kelvora.db"))
        stored, distinct = db.execute(
            "SELECT COUNT(*), COUNT(DISTINCT report_key) FROM reports").fetchone()
        print("stored %d reports (%d distinct), expected %d" %
              (stored, distinct, ROUNDS * DEVICES * REPORTS))
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


main()

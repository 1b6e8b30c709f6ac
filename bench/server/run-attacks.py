#!/usr/bin/env python3
"""Attacks that need no login, run on loopback against a Release kelvora-server.

Usage: bench/server/run-attacks.py SERVER_BINARY [ROUNDS] [ATTACKS]
ATTACKS is a comma-separated choice of fields,drains,bodies,bursts (default all).

Starts the server on SQLite in a scratch folder (under `prlimit --as` of 1.5 GB when prlimit is
there), runs each attack from 127.0.0.2 and its neighbours while a normal login is timed from
127.0.0.3, and prints the server's resident memory (VmRSS) around them. Every loop is bounded
in count and time; the server is stopped at the end.
"""
import os
import resource
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

LOGIN = b"userID=admin&password=pw&app=Mirelune"


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def connect(port, source, timeout=20):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def head(length, extra=""):
    return (f"POST /Kelvora/login.jsp HTTP/1.1\r\nHost: x\r\n"
            f"Content-Type: application/x-www-form-urlencoded\r\n"
            f"Content-Length: {length}\r\n{extra}\r\n").encode()


def login(port, source="127.0.0.3"):
    """Status and seconds of one normal login."""
    start = time.monotonic()
    try:
        s = connect(port, source)
        s.sendall(head(len(LOGIN), "Connection: close\r\n") + LOGIN)
        reply = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            reply += chunk
        s.close()
        status = int(reply[9:12]) if len(reply) >= 12 else 0
    except OSError:
        status = 0
    return status, time.monotonic() - start


def report(name, port, pid):
    status, seconds = login(port)
    print(f"{name}: login {status} in {seconds * 1000:.0f} ms, server VmRSS {rss_mb(pid):.0f} MB",
          flush=True)


def many_fields(port, pid):
    body = b"".join(b"f%d=&" % i for i in range(120_000))[:600_000]
    clients = []
    for _ in range(7):
        s = connect(port, "127.0.0.2")
        s.sendall(head(len(body), "Connection: close\r\n") + body)
        clients.append(s)
    time.sleep(0.5)  # lets the bodies reach the workers
    report("7 bodies of 600 KB of fields", port, pid)
    for s in clients:
        s.close()


def trickled_drains(port, pid, count=2000):
    clients = []
    for _ in range(count):
        try:
            s = connect(port, "127.0.0.2", timeout=1)
            s.sendall(head(99_000_000) + b"x")
            clients.append(s)
        except OSError:
            pass
    end = time.monotonic() + 4
    while time.monotonic() < end:
        for s in clients:
            try:
                s.send(b"x")
            except OSError:
                pass
        time.sleep(0.5)
    report(f"{count} refused connections trickling a byte each 0.5 s", port, pid)
    for s in clients:
        s.close()


def held_bodies(port, pid, count=60):
    size = 16 * 1024 * 1024 - 1
    chunk = b"x" * (1024 * 1024)
    clients = []
    refused = 0
    for i in range(count):
        try:
            s = connect(port, f"127.0.0.{2 + i % 8}", timeout=2)
            s.sendall(head(size) + LOGIN + b"&pad=")
            for _ in range(15):
                s.sendall(chunk)
        except OSError:
            refused += 1
        clients.append(s)
    print(f"{count} bodies of 16 MiB held: {refused} refused, server VmRSS {rss_mb(pid):.0f} MB",
          flush=True)
    report("while held", port, pid)
    for s in clients:
        s.close()


def burst_rounds(port, pid, rounds, per_round=9900):
    sources = [f"127.0.1.{i}" for i in range(1, 51)]  # 198 connections from each
    for r in range(rounds):
        clients = []
        for i in range(per_round):
            try:
                s = connect(port, sources[i % len(sources)], timeout=5)
                s.sendall(b"GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n")
                clients.append(s)
            except OSError:
                pass
        for s in clients:
            try:
                s.recv(4096)
            except OSError:
                pass
        peak = rss_mb(pid)
        for s in clients:
            s.close()
        time.sleep(1.5)
        print(f"round {r + 1}: {len(clients)} connections, VmRSS {peak:.0f} MB open, "
              f"{rss_mb(pid):.0f} MB after", flush=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    attacks = sys.argv[3].split(",") if len(sys.argv) > 3 else ["fields", "drains", "bodies",
                                                               "bursts"]
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    data = tempfile.mkdtemp(prefix="kelvora-attacks-")
    subprocess.run([binary, "admin", "create", "admin", "--data", data], input=b"pw\n",
                   check=True, stdout=subprocess.DEVNULL)
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    command = [binary, "serve", "--data", data, "--listen", f"127.0.0.1:{port}",
               "--request-log", os.path.join(data, "requests.log")]
    if shutil.which("prlimit"):
        command = ["prlimit", f"--as={1536 * 1024 * 1024}", "--"] + command
    server = subprocess.Popen(command, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            try:
                connect(port, "127.0.0.1", timeout=1).close()
                break
            except OSError:
                time.sleep(0.05)
        pid = server.pid
        report("at start", port, pid)
        if "fields" in attacks:
            many_fields(port, pid)
        if "drains" in attacks:
            trickled_drains(port, pid)
        if "bodies" in attacks:
            held_bodies(port, pid)
            time.sleep(1.5)
            report("after", port, pid)
        if "bursts" in attacks:
            burst_rounds(port, pid, rounds)
        report("at the end", port, pid)
        print("server still running" if server.poll() is None else
              f"server ended with {server.returncode}")
    finally:
        server.terminate()
        server.wait(timeout=30)
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Measurements of KARVO as a user's terminal sees it, through a pseudo-terminal.

    python3 bench/bench_terminal.py --bin DIR [--runs N] [--out FILE]

Prints a table of metric, measured value, goal, Debian's dialog where it
compares, ratio and whether the goal is met; writes it to --out as Markdown.
No assertions: this is a report.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time

STATUS = b"Esc=Exit to DOS"


class PtyProgram:
    def __init__(self, argv, cwd, env, rows=25, cols=80):
        self.start = time.perf_counter()
        pid, fd = pty.fork()
        if pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
            os.chdir(cwd)
            os.execve(argv[0], argv, env)
        self.pid, self.fd = pid, fd
        self.data = b""

    def read_for(self, seconds):
        """Reads whatever arrives within seconds; returns it."""
        got = b""
        end = time.perf_counter() + seconds
        while True:
            left = end - time.perf_counter()
            if left <= 0:
                return got
            r, _, _ = select.select([self.fd], [], [], left)
            if not r:
                return got
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                return got
            if not chunk:
                return got
            got += chunk
            self.data += chunk

    def read_once(self, timeout):
        """One read of what is there, waiting at most timeout for it."""
        r, _, _ = select.select([self.fd], [], [], timeout)
        if r:
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                chunk = b""
            self.data += chunk

    def wait_for(self, needles, timeout=10, since=0):
        """The moment the last of needles has arrived after offset since."""
        end = time.perf_counter() + timeout
        while not all(n in self.data[since:] for n in needles):
            if time.perf_counter() > end:
                raise RuntimeError("timed out waiting for %r" % (needles,))
            self.read_once(0.05)
        return time.perf_counter()

    def settle(self, quiet=0.3, limit=5):
        end = time.perf_counter() + limit
        while time.perf_counter() < end:
            if not self.read_for(quiet):
                return

    def send(self, data):
        os.write(self.fd, data)

    def cpu_ticks(self, pid=None):
        with open("/proc/%d/stat" % (pid or self.pid)) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.read_for(0.1)
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)


def median(values):
    v = sorted(values)
    return v[len(v) // 2]


def make_menu(bindir, env):
    root = tempfile.mkdtemp(prefix="karvo-bench-")
    menu = os.path.join(root, "MENU")
    os.mkdir(menu)
    e = dict(env, KARVO_DRIVES="C=%s" % root)
    p = PtyProgram([os.path.join(bindir, "karvo")], menu, e)
    p.read_for(1.0)
    p.stop()
    # Page 1 with an entry that runs true and comes straight back.
    d = bytearray(b" " * 969)
    d[0:9] = b"Main Menu"
    d[665 + 16:] = b"\0" * (969 - 665 - 16)
    with open(os.path.join(menu, "KARVO_.0"), "wb") as f:
        f.write(d)
    a = bytearray(3686)
    for i, name in enumerate([b"your application here", b"True"]):
        a[35 * i:35 * i + 35] = name.ljust(35)
        a[2964 + 16 * i:2964 + 16 * i + 16] = b" " * 16
    for i in range(2, 19):
        a[35 * i:35 * i + 35] = b" " * 35
    a[665 + 120:665 + 240] = b"C:}CD \\MENU}true}C:}CD \\MENU}1}".ljust(120)
    with open(os.path.join(menu, "KARVO_.1"), "wb") as f:
        f.write(a)
    return root, menu, e


def bench_start(bindir, menu, env, runs):
    times = []
    for _ in range(runs):
        p = PtyProgram([os.path.join(bindir, "karvo"), "1"], menu, env)
        t = p.wait_for([STATUS, b"Main Menu"])
        times.append((t - p.start) * 1000)
        p.stop()
    return median(times)


def bench_dialog(env, runs):
    exe = shutil.which("dialog")
    if not exe:
        return None
    times = []
    argv = [exe, "--menu", "Applications", "12", "40", "3", "1", "your application here", "2", "True", "3", "Third"]
    for _ in range(runs):
        p = PtyProgram(argv, tempfile.gettempdir(), env)
        t = p.wait_for([b"Third", b"Cancel"])
        times.append((t - p.start) * 1000)
        p.stop()
    return median(times)


def bench_idle(bindir, menu, env, seconds):
    p = PtyProgram([os.path.join(bindir, "karvo"), "1"], menu, env)
    p.wait_for([STATUS])
    p.settle()
    c0, t0 = p.cpu_ticks(), time.perf_counter()
    p.read_for(seconds)
    c1, t1 = p.cpu_ticks(), time.perf_counter()
    p.stop()
    return 100.0 * (c1 - c0) / os.sysconf("SC_CLK_TCK") / (t1 - t0)


def bench_move(bindir, menu, env, runs):
    p = PtyProgram([os.path.join(bindir, "karvo"), "1"], menu, env)
    p.wait_for([STATUS])
    p.send(b"e")  # the Edit menu, 13 items
    p.settle()
    counts = []
    for _ in range(runs):
        before = len(p.data)
        p.send(b"\x1b[B")
        p.settle(0.3)
        counts.append(len(p.data) - before)
    p.stop()
    return median(counts)


def bench_launch(bindir, menu, env, runs):
    p = PtyProgram([os.path.join(bindir, "karvosh"), "/C", "1"], menu, env)
    p.wait_for([STATUS])
    times = []
    for _ in range(runs):
        p.settle(0.2)
        p.send(b"\x1b[B")  # Applications is open on item 1; item 2 runs true
        p.settle(0.2)
        mark = len(p.data)
        t0 = time.perf_counter()
        p.send(b"\r")
        t1 = p.wait_for([STATUS, b"Main Menu"], since=mark)
        times.append((t1 - t0) * 1000)
    p.stop()
    return median(times)


def run_cpp(bindir, name):
    out = subprocess.run([os.path.join(bindir, name)], stdout=subprocess.PIPE, check=True).stdout.decode()
    return float(out.split()[1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--idle", type=float, default=10.0)
    ap.add_argument("--out")
    args = ap.parse_args()
    bindir = os.path.abspath(args.bin)
    env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "TERM": "xterm-256color", "LANG": "C.UTF-8",
           "HOME": tempfile.gettempdir(), "ASAN_OPTIONS": "detect_leaks=0",
           # karvo as a page batch starts it, under the command processor
           "COMSPEC": os.path.join(bindir, "karvosh")}
    root, menu, menu_env = make_menu(bindir, env)
    try:
        start = bench_start(bindir, menu, menu_env, args.runs)
        dialog = bench_dialog(env, args.runs)
        idle = bench_idle(bindir, menu, menu_env, args.idle)
        move = bench_move(bindir, menu, menu_env, 9)
        launch = bench_launch(bindir, menu, menu_env, 9)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    password = run_cpp(bindir, "bench_password")
    listing = run_cpp(bindir, "bench_listing")

    rows = [
        ("start to first complete frame (karvo 1)", "%.1f ms" % start, "< 20 ms and < dialog",
         "%.1f ms" % dialog if dialog else "n/a", "%.2f" % (start / dialog) if dialog else "n/a",
         "yes" if start < 20 and (not dialog or start < dialog) else "no"),
        ("processor time while idle (%.0f s)" % args.idle, "%.2f %% of a core" % idle, "< 1 %", "-", "-",
         "yes" if idle < 1 else "no"),
        ("bytes sent for one highlight move", "%d B" % move, "< 300 B", "-", "-", "yes" if move < 300 else "no"),
        ("launch round trip (true)", "%.1f ms" % launch, "< 100 ms", "-", "-", "yes" if launch < 100 else "no"),
        ("one password check", "%.1f ms" % password, "< 250 ms", "-", "-", "yes" if password < 250 else "no"),
        ("karvo0 listing of 2000 entries", "%.1f ms" % listing, "< 50 ms", "-", "-", "yes" if listing < 50 else "no"),
    ]
    head = ("metric", "measured", "goal", "dialog", "ratio", "met")
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(6)]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
    table = [line(head), "|" + "|".join("-" * (w + 2) for w in widths) + "|"] + [line(r) for r in rows]
    print("\n".join(table))
    if args.out:
        with open(args.out, "w") as f:
            f.write("# Benchmark results\n\n")
            f.write("Release build, measured through a pseudo-terminal (80x25, TERM=xterm-256color) "
                    "on %s; medians of %d runs where repeated.\n\n" % (time.strftime("%Y-%m-%d"), args.runs))
            f.write("\n".join(table) + "\n")


if __name__ == "__main__":
    main()

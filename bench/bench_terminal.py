#!/usr/bin/env python3
"""What a user of KARVO waits for, measured through a pseudo-terminal.

    python3 bench/bench_terminal.py --bin DIR [--bench-bin DIR] [--runs N] [--idle S] [--out FILE]
                                    [--readme FILE]
    python3 bench/bench_terminal.py --bin DIR --compare OTHER_DIR [--runs N]

Every program runs under a pseudo-terminal of 80x25 with TERM=xterm-256color,
and the bench plays the terminal: it keeps an emulated screen (pyte, with the
repeat control xterm has) and answers status and cursor position requests
as xterm does. A measurement ends when the screen is complete, judged on the
emulated screen: for the menu, the drop-down box, the status line and the
clock on the bar. Debian's dialog and whiptail show a 10-item menu in the
same run, interleaved with KARVO's runs; the table gives medians and the
ratio to the better of the two. No assertions: this is a report.

With --compare, two builds of the programs (two bin directories, such as
the shared and the static link) are measured against each other instead:
the start and the launch round trip, their runs interleaved, and the
memory of an idle menu.
"""

import argparse
import fcntl
import os
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import textwrap
import time

try:
    import pyte
except ImportError:
    sys.exit("bench_terminal.py needs pyte (Debian: python3-pyte)")

ROWS, COLS = 25, 80
QUIET = 0.15  # seconds without output after which the screen is looked at
CLOCK = re.compile(r"\d\d-\d\d-\d\d +\d{1,2}:\d\d[ap]")
ITEMS = ["Application %d" % i for i in range(1, 11)]
REQUEST = re.compile(rb"\x1b\[([56])n")
CURSOR_MOVE = re.compile(rb"\x1b\[\d*(;\d*)?H")


class Screen(pyte.Screen):
    """pyte's screen with the repeat control (ESC [ n b)."""

    def __init__(self, *args):
        super().__init__(*args)
        self.last = None

    def draw(self, data):
        super().draw(data)
        if data:
            self.last = data[-1]

    def repeat_last(self, count=1, *args, **kwargs):
        if self.last:
            super().draw(self.last * max(1, count))


class Stream(pyte.Stream):
    csi = dict(pyte.Stream.csi, b="repeat_last")


class Pty:
    """A program under a pseudo-terminal, its output kept as timed chunks."""

    def __init__(self, argv, cwd, env):
        # posix_spawn (vfork and exec, as a shell starts a program) rather
        # than a fork of this interpreter, whose copy-on-write faults before
        # the exec cost milliseconds no user waits for. The child opens the
        # terminal after setsid, which makes it its controlling terminal.
        fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        name = os.ttyname(slave)
        here = os.getcwd()
        self.start = time.perf_counter()
        os.chdir(cwd)
        try:
            pid = os.posix_spawn(argv[0], argv, env, setsid=True,
                                 file_actions=[(os.POSIX_SPAWN_OPEN, 0, name, os.O_RDWR, 0),
                                               (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
        finally:
            os.chdir(here)
            os.close(slave)
        self.pid, self.fd = pid, fd
        self.chunks = []     # (time, bytes)
        self.data = b""
        self.screen = Screen(COLS, ROWS)
        self.stream = Stream(self.screen)
        self.fed = 0         # chunks fed to the screen
        self.answered = 0    # offset in data up to which requests are answered

    def read(self, timeout):
        """One read, waiting at most timeout; False when nothing came."""
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            chunk = os.read(self.fd, 1 << 16)
        except OSError:
            chunk = b""
        if not chunk:
            return False
        self.chunks.append((time.perf_counter(), chunk))
        self.data += chunk
        self.answer()
        return True

    def answer(self):
        """Answers what a terminal answers: status (ESC [ 5 n) and cursor
        position (ESC [ 6 n) requests, the latter from the emulated screen
        as it was when the request came."""
        while True:
            m = REQUEST.search(self.data, self.answered)
            if not m:
                return
            self.answered = m.end()
            if m.group(1) == b"5":
                os.write(self.fd, b"\x1b[0n")
                continue
            # Where the cursor is depends only on what came after the last
            # absolute cursor move (a probe starts with one).
            begin = 0
            for move in CURSOR_MOVE.finditer(self.data, max(0, m.start() - 4096), m.start()):
                begin = move.start()
            at = Screen(COLS, ROWS)
            Stream(at).feed(self.data[begin:m.start()].decode("utf-8", errors="replace"))
            os.write(self.fd, b"\x1b[%d;%dR" % (at.cursor.y + 1, at.cursor.x + 1))

    def feed_to(self, n):
        while self.fed < n:
            self.stream.feed(self.chunks[self.fed][1].decode("utf-8", errors="replace"))
            self.fed += 1

    def quiet(self, seconds=QUIET, limit=10.0):
        end = time.perf_counter() + limit
        while time.perf_counter() < end and self.read(seconds):
            pass

    def until(self, done, since=0, fresh=None, limit=10.0):
        """The time of the chunk after which done(screen) first holds, looking
        only at chunks from index since on and, with fresh, only once the
        bytes fresh (a full clear) have come after them. done may be a list
        of tests; then the list of their times comes back."""
        tests = done if isinstance(done, list) else [done]
        times = [None] * len(tests)
        end = time.perf_counter() + limit
        self.feed_to(since)
        seen_fresh = fresh is None
        while True:
            self.quiet(limit=max(0.1, end - time.perf_counter()))
            while self.fed < len(self.chunks):
                t, chunk = self.chunks[self.fed]
                self.feed_to(self.fed + 1)
                if not seen_fresh and fresh in b"".join(c for _, c in self.chunks[since:self.fed]):
                    seen_fresh = True
                if not seen_fresh:
                    continue
                for i, test in enumerate(tests):
                    if times[i] is None and test(self.screen):
                        times[i] = t
                if all(x is not None for x in times):
                    return times if isinstance(done, list) else times[0]
            if time.perf_counter() > end:
                raise RuntimeError("the screen never became complete:\n" + "\n".join(self.screen.display))

    def send(self, data):
        os.write(self.fd, data)

    def schedstat(self, pid=None):
        with open("/proc/%d/schedstat" % (pid or self.pid)) as f:
            return int(f.read().split()[2])

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)


def text(screen):
    return "\n".join(screen.display)


def menu_complete(screen):
    """The menu with its drop-down box of ten entries, the status line and
    the clock on the bar."""
    rows = screen.display
    return ("Applications" in rows[0] and CLOCK.search(rows[0][60:]) is not None and
            rows[ROWS - 1].startswith(" Esc=Exit to DOS") and ITEMS[-1] in text(screen))


def peer_complete(screen):
    t = text(screen)
    return ITEMS[-1] in t and "<Cancel>" in t


def locator_title_and_hint(screen):
    rows = screen.display
    return "File Location Service" in rows[0] and "Esc=Exit" in rows[ROWS - 1]


def locator_complete(screen):
    return locator_title_and_hint(screen) and ".EXE" in screen.display[2]


def confirm_shown(screen):
    t = text(screen)
    return "Exit to DOS?" in t and "YES" in t and "NO" in t


def make_menu(root, bindir, env):
    """C:\\MENU with page 1 holding ten entries that each run true."""
    menu = os.path.join(root, "MENU")
    os.mkdir(menu)
    p = Pty([os.path.join(bindir, "karvo")], menu, env)
    p.quiet(0.5, 5)
    p.stop()
    d = bytearray(b" " * 969)
    d[0:9] = b"Main Menu"
    d[665 + 16:] = b"\0" * (969 - 665 - 16)
    with open(os.path.join(menu, "KARVO_.0"), "wb") as f:
        f.write(d)
    a = bytearray(3686)
    for i in range(19):
        name = ITEMS[i].encode() if i < len(ITEMS) else b""
        a[35 * i:35 * i + 35] = name.ljust(35)
        a[2964 + 16 * i:2964 + 16 * i + 16] = b" " * 16
        if i < len(ITEMS):
            a[665 + 120 * i:665 + 120 * i + 120] = b"C:}CD \\MENU}true}C:}CD \\MENU}1}".ljust(120)
    with open(os.path.join(menu, "KARVO_.1"), "wb") as f:
        f.write(a)
    return menu


def peer_argv(name):
    exe = shutil.which(name)
    if not exe:
        return None
    args = [exe, "--menu", "Applications", "20", "50", "10"]
    for i, item in enumerate(ITEMS, 1):
        args += [str(i), item]
    return args


class Bench:
    def __init__(self, bindir, runs):
        self.bindir = bindir
        self.runs = runs
        self.root = tempfile.mkdtemp(prefix="karvo-bench-")
        self.base = {"PATH": "/usr/local/bin:/usr/bin:/bin", "TERM": "xterm-256color", "LANG": "C.UTF-8",
                     "HOME": self.root, "ASAN_OPTIONS": "detect_leaks=0"}
        self.env = dict(self.base, KARVO_DRIVES="C=%s" % self.root, KARVO_NAMES=os.path.join(self.root, "names.db"),
                        COMSPEC=self.exe("karvosh"))
        self.menu = make_menu(self.root, bindir, self.env)
        self.peers = {n: peer_argv(n) for n in ("dialog", "whiptail")}

    def exe(self, name):
        return os.path.join(self.bindir, name)

    def cleanup(self):
        shutil.rmtree(self.root, ignore_errors=True)

    # -- start to the complete first frame, and its bytes -------------------
    def first_frame(self, argv, cwd, env, done):
        p = Pty(argv, cwd, env)
        try:
            t = p.until(done)
            n = sum(len(c) for tc, c in p.chunks if tc <= t)
            return (t - p.start) * 1000, n
        finally:
            p.stop()

    def start(self):
        """Interleaved runs of karvo 1, dialog and whiptail."""
        times = {"karvo": [], "dialog": [], "whiptail": []}
        sizes = {}
        for _ in range(self.runs):
            ms, n = self.first_frame([self.exe("karvo"), "1"], self.menu, self.env, menu_complete)
            times["karvo"].append(ms)
            sizes["karvo"] = n
            for name, argv in self.peers.items():
                if argv:
                    ms, n = self.first_frame(argv, self.root, self.base, peer_complete)
                    times[name].append(ms)
                    sizes[name] = n
        plain_env = dict(self.env, TERM="tmux-256color")  # an entry without rep, ech and bce
        _, sizes["karvo plain"] = self.first_frame([self.exe("karvo"), "1"], self.menu, plain_env, menu_complete)
        return times, sizes

    # -- wake-ups while idle --------------------------------------------------
    def idle(self, seconds, listing_dir):
        progs = {"karvo": Pty([self.exe("karvo"), "1"], self.menu, self.env),
                 "karvo0": Pty([self.exe("karvo0")], self.menu, dict(self.env, KARVO_DRIVES="C=%s" % listing_dir))}
        for name, argv in self.peers.items():
            if argv:
                progs[name] = Pty(argv, self.root, self.base)
        try:
            for p in progs.values():
                p.quiet(0.5, 5)
            before = {n: p.schedstat() for n, p in progs.items()}
            t0 = time.perf_counter()
            end = t0 + seconds
            while time.perf_counter() < end:
                for p in progs.values():
                    p.read(0.05)
            elapsed = time.perf_counter() - t0
            return {n: (p.schedstat() - before[n]) / elapsed for n, p in progs.items()}
        finally:
            for p in progs.values():
                p.stop()

    # -- one highlight move ---------------------------------------------------
    def move(self):
        p = Pty([self.exe("karvo"), "1"], self.menu, self.env)
        try:
            p.until(menu_complete)
            counts = []
            for _ in range(9):
                before = len(p.data)
                p.send(b"\x1b[B")
                p.quiet()
                counts.append(len(p.data) - before)
            return statistics.median(counts)
        finally:
            p.stop()

    # -- launch round trip ----------------------------------------------------
    def launch(self):
        """Enter on an entry that runs true until the restarted menu is
        complete, against dialog and whiptail re-run by a shell loop."""
        sessions = {"karvo": (Pty([self.exe("karvosh"), "/C", "1"], self.menu, self.env), menu_complete, b"\x1b[2J")}
        for name, argv in self.peers.items():
            if argv:
                loop = "while :; do %s 2>/dev/null; done" % " ".join("'%s'" % a for a in argv)
                sessions[name] = (Pty(["/bin/sh", "-c", loop], self.root, self.base), peer_complete, b"\x1b[?1049h")
        times = {n: [] for n in sessions}
        try:
            for p, done, _ in sessions.values():
                p.until(done)
            for _ in range(self.runs):
                for name, (p, done, fresh) in sessions.items():
                    p.quiet()
                    mark = len(p.chunks)
                    t0 = time.perf_counter()
                    p.send(b"\r")
                    times[name].append((p.until(done, since=mark, fresh=fresh) - t0) * 1000)
            return times
        finally:
            for p, _, _ in sessions.values():
                p.stop()

    # -- Esc closing a dialog -------------------------------------------------
    def escape(self):
        p = Pty([self.exe("karvo"), "1"], self.menu, self.env)
        times = []
        try:
            p.until(menu_complete)
            for _ in range(self.runs):
                p.quiet()
                mark = len(p.chunks)
                p.send(b"\x1b")
                p.until(confirm_shown, since=mark)
                p.quiet()
                mark = len(p.chunks)
                t0 = time.perf_counter()
                p.send(b"\x1b")
                times.append((p.until(lambda s: menu_complete(s) and not confirm_shown(s), since=mark) - t0) * 1000)
            return times
        finally:
            p.stop()

    # -- karvo0 against ls -l -------------------------------------------------
    def listing(self, count):
        d = os.path.join(self.root, "LIST%d" % count)
        os.mkdir(d)
        for i in range(count):
            path = os.path.join(d, "p%07d" % i)
            with open(path, "w") as f:
                f.write("#!/bin/sh\n")
            os.chmod(path, 0o755)
        env = dict(self.env, KARVO_DRIVES="C=%s" % d, KARVO_NAMES=os.path.join(self.root, "names%d.db" % count))
        runs = max(5, self.runs // 3) if count >= 100000 else self.runs
        first, complete, ls = [], [], []
        cold = None
        for k in range(runs + 1):
            p = Pty([self.exe("karvo0")], d, env)
            try:
                t1, t2 = p.until([locator_title_and_hint, locator_complete], limit=60)
            finally:
                p.stop()
            if k == 0:
                cold = (t2 - p.start) * 1000  # the name store learns the directory
                continue
            first.append((t1 - p.start) * 1000)
            complete.append((t2 - p.start) * 1000)
            q = Pty(["/bin/ls", "-l", d], d, self.base)
            try:
                while True:
                    r, _, _ = select.select([q.fd], [], [], 10)
                    if not r:
                        break
                    try:
                        if not os.read(q.fd, 1 << 16):
                            break
                    except OSError:
                        break
                ls.append((time.perf_counter() - q.start) * 1000)
            finally:
                q.stop()
        shutil.rmtree(d, ignore_errors=True)
        return statistics.median(first), statistics.median(complete), statistics.median(ls), cold

    # -- a menu directory that holds many other files -------------------------
    def crowded(self, extra):
        """The start and the launch round trip again, KARVO alone, once the
        menu directory holds extra other files."""
        for i in range(extra):
            open(os.path.join(self.menu, "data%05d.txt" % i), "w").close()
        starts = [self.first_frame([self.exe("karvo"), "1"], self.menu, self.env, menu_complete)[0]
                  for _ in range(self.runs)]
        peers, self.peers = self.peers, {}
        try:
            return starts, self.launch()["karvo"]
        finally:
            self.peers = peers

    # -- karvosh /C true ------------------------------------------------------
    def karvosh_true(self):
        times = {"karvosh /C true": [], "sh -c true": []}
        for _ in range(self.runs):
            for name, argv in (("karvosh /C true", [self.exe("karvosh"), "/C", "true"]), ("sh -c true", ["/bin/sh", "-c", "true"])):
                t0 = time.perf_counter()
                subprocess.run(argv, cwd=self.menu, env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                times[name].append((time.perf_counter() - t0) * 1000)
        return {n: statistics.median(v) for n, v in times.items()}


def memory_kib(pid):
    """Resident and proportional set size of a process, in KiB."""
    with open("/proc/%d/smaps_rollup" % pid) as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line and not line.startswith(" "))
    return int(fields["Rss"].split()[0]), int(fields["Pss"].split()[0])


def compare(bindirs, runs):
    """The start and the launch round trip of two builds, each in a menu of
    its own, their runs interleaved; then the memory of each idle menu."""
    benches = [Bench(os.path.abspath(d), runs) for d in bindirs]
    starts = [[] for _ in benches]
    launches = [[] for _ in benches]
    memory = []
    try:
        for _ in range(runs):
            for i, b in enumerate(benches):
                starts[i].append(b.first_frame([b.exe("karvo"), "1"], b.menu, b.env, menu_complete)[0])
        sessions = [Pty([b.exe("karvosh"), "/C", "1"], b.menu, b.env) for b in benches]
        try:
            for p in sessions:
                p.until(menu_complete)
            for _ in range(runs):
                for i, p in enumerate(sessions):
                    p.quiet()
                    mark = len(p.chunks)
                    t0 = time.perf_counter()
                    p.send(b"\r")
                    launches[i].append((p.until(menu_complete, since=mark, fresh=b"\x1b[2J") - t0) * 1000)
        finally:
            for p in sessions:
                p.stop()
        for b in benches:
            p = Pty([b.exe("karvo"), "1"], b.menu, b.env)
            try:
                p.until(menu_complete)
                p.quiet()
                memory.append(memory_kib(p.pid))
            finally:
                p.stop()
    finally:
        for b in benches:
            b.cleanup()
    return starts, launches, memory


def print_comparison(bindirs, runs, load):
    starts, launches, memory = compare(bindirs, runs)
    med = statistics.median
    names = [os.path.relpath(d) for d in bindirs]
    rows = [("metric",) + tuple(names) + ("second / first",)]
    for label, values in (("start to the complete first frame", starts),
                          ("launch round trip (true) to the complete menu", launches)):
        rows.append((label + ", median", fmt_ms(med(values[0])), fmt_ms(med(values[1])),
                     "%.2f" % (med(values[1]) / med(values[0]))))
        rows.append((label + ", quickest", fmt_ms(min(values[0])), fmt_ms(min(values[1])),
                     "%.2f" % (min(values[1]) / min(values[0]))))
    for label, k in (("idle menu, resident set", 0), ("idle menu, proportional set", 1)):
        rows.append((label, "%d KiB" % memory[0][k], "%d KiB" % memory[1][k],
                     "%+d KiB" % (memory[1][k] - memory[0][k])))
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    line = lambda r: "| " + " | ".join(c.ljust(w) for c, w in zip(r, widths)) + " |"
    print("%d interleaved runs, load average %.1f on %d processors" % (runs, load, os.cpu_count()))
    print("\n".join([line(rows[0]), "|" + "|".join("-" * (w + 2) for w in widths) + "|"] + [line(r) for r in rows[1:]]))


# What each row of the table measures, for bench/RESULTS.md.
ROWS_EXPLAINED = """What the rows are:

- *start*: `karvo 1` as a page batch starts it (under the command
  processor) until the complete first frame; the floor is the start of any
  program through the pseudo-terminal (`/bin/echo` reaches it in about
  1.4 ms on the shared build machine, a static program that writes one line
  in 0.8 ms), so the ratio shows the programs' own work only in part. What
  the first screen does not show (the names of the other pages, whether
  the calculator is there) is looked up once it is out; the second start
  row, in a menu directory that also holds 10 000 other files, is where
  that counts.
- *bytes of the first frame*: everything sent until the screen is
  complete; the second row is the same screen for a terminal whose entry
  declares no repeat, erase or background-colour erase (TERM=tmux-256color).
- *launch round trip*: Enter on an entry that runs `true` until the
  restarted menu is complete; the peers are `dialog` and `whiptail` re-run
  by a shell loop.
- *Esc closing a dialog*: Esc in "Exit to DOS?" until the menu is complete;
  the floor is the Esc delay, 25 ms.
- *wake-ups*: times the process was scheduled, from /proc/PID/schedstat,
  while it waits with nothing to do; an idle menu or karvo0 wakes when the
  clock's minute changes.
- *karvo0*: the File Location Service on a directory of that many program
  files, until the title and hint rows are shown and until the listing is;
  `ls -l` on the same directory, in the same terminal, for comparison. The
  first run after the files appeared is shown on its own row.
"""


def wrapped(paragraph):
    return textwrap.fill(paragraph, 75) + "\n\n"


def run_cpp(bindir, name):
    out = subprocess.run([os.path.join(bindir, name)], stdout=subprocess.PIPE, check=True).stdout.decode()
    return float(out.split()[1])


def fmt_ms(v):
    return "n/a" if v is None else "%.1f ms" % v


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--bench-bin", help="the folder of bench_password (default: bench beside the programs' bin)")
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--idle", type=float, default=30.0, help="seconds of idle to count wake-ups over")
    ap.add_argument("--sizes", default="2000,20000,100000", help="directory sizes for karvo0")
    ap.add_argument("--out")
    ap.add_argument("--readme", help="a file whose bench summary (between the bench-summary markers) is replaced")
    ap.add_argument("--compare", help="a second bin directory: its start and launch against --bin's, interleaved")
    args = ap.parse_args()
    load = os.getloadavg()[0]
    if args.compare:
        print_comparison([args.bin, args.compare], max(15, args.runs), load)
        return
    b = Bench(os.path.abspath(args.bin), max(15, args.runs))
    med = statistics.median
    try:
        start, sizes = b.start()
        move = b.move()
        launch = b.launch()
        escape = b.escape()
        lists = {n: b.listing(n) for n in (int(x) for x in args.sizes.split(","))}
        idle_dir = os.path.join(b.root, "IDLE")
        os.mkdir(idle_dir)
        wakes = b.idle(args.idle, idle_dir)
        sh = b.karvosh_true()
        crowded_start, crowded_launch = b.crowded(10000)
    finally:
        b.cleanup()
    password = run_cpp(os.path.abspath(args.bench_bin or os.path.join(args.bin, "..", "bench")), "bench_password")

    def best(d, key="karvo"):
        peers = [med(v) for n, v in d.items() if n != key and v]
        return min(peers) if peers else None

    rows = []

    def row(metric, karvo, dialog, whiptail, ratio, goal, met):
        rows.append((metric, karvo, dialog, whiptail, ratio, goal, "yes" if met else "no"))

    k, peer = med(start["karvo"]), best(start)
    row("start to the complete first frame (clock included)", fmt_ms(k),
        fmt_ms(med(start["dialog"]) if start["dialog"] else None),
        fmt_ms(med(start["whiptail"]) if start["whiptail"] else None),
        "%.2f" % (k / peer) if peer else "n/a", "< 0.8 x best peer (aim 0.5)", peer and k < 0.8 * peer)
    wb = sizes.get("whiptail")
    row("bytes of the first frame", "%d B" % sizes["karvo"], "%d B" % sizes.get("dialog", 0), "%d B" % (wb or 0),
        "%.2f" % (sizes["karvo"] / wb) if wb else "n/a", "<= whiptail's", wb and sizes["karvo"] <= wb)
    row("bytes of the first frame without rep/ech/bce", "%d B" % sizes["karvo plain"], "-", "-", "-", "-", True)
    row("bytes for one highlight move", "%d B" % move, "-", "-", "-", "< 300 B", move < 300)
    k, peer = med(launch["karvo"]), best(launch)
    row("launch round trip (true) to the complete menu", fmt_ms(k),
        fmt_ms(med(launch["dialog"]) if "dialog" in launch else None),
        fmt_ms(med(launch["whiptail"]) if "whiptail" in launch else None),
        "%.2f" % (k / peer) if peer else "n/a", "< 20 ms (aim 10)", k < 20)
    e = med(escape)
    row("Esc closing a dialog to the complete menu", fmt_ms(e), "-", "-", "-", "<= 35 ms (Esc delay 25 ms)", e <= 35)
    row("wake-ups a second while idle (%.0f s), menu" % args.idle, "%.2f" % wakes["karvo"],
        "%.2f" % wakes.get("dialog", 0), "%.2f" % wakes.get("whiptail", 0), "-", "<= 1 (aim 1/60)", wakes["karvo"] <= 1)
    row("wake-ups a second while idle (%.0f s), karvo0" % args.idle, "%.2f" % wakes["karvo0"], "-", "-", "-",
        "<= 1 (aim 1/60)", wakes["karvo0"] <= 1)
    for n, (first, complete, ls, cold) in lists.items():
        row("karvo0, %d programs: title and hint rows" % n, fmt_ms(first), "-", "-", "-",
            "< 20 ms, before the listing", first < 20 and first < complete)
        row("karvo0, %d programs: listing complete (ls -l %s)" % (n, fmt_ms(ls)), fmt_ms(complete), "-", "-",
            "%.2f" % (complete / ls), "< 0.35 x ls -l" if n >= 100000 else "-",
            complete < 0.35 * ls if n >= 100000 else True)
        row("karvo0, %d programs: first listing, names not yet stored" % n, fmt_ms(cold), "-", "-", "-", "-", True)
    k, peer = med(crowded_start), best(start)
    row("start, the menu directory holding 10 000 other files", fmt_ms(k), "-", "-",
        "%.2f" % (k / peer) if peer else "n/a", "as the start", peer and k < 0.8 * peer)
    k = med(crowded_launch)
    row("launch round trip, the menu directory holding 10 000 other files", fmt_ms(k), "-", "-", "-",
        "as the round trip", k < 20)
    row("karvosh /C true (sh -c true %s)" % fmt_ms(sh["sh -c true"]), fmt_ms(sh["karvosh /C true"]), "-", "-",
        "%.2f" % (sh["karvosh /C true"] / sh["sh -c true"]), "-", True)
    row("one password check", fmt_ms(password), "-", "-", "-", "libsodium interactive (about 100 ms)", True)

    head = ("metric", "KARVO", "dialog", "whiptail", "ratio", "goal", "met")
    widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    table = [line(head), "|" + "|".join("-" * (w + 2) for w in widths) + "|"] + [line(r) for r in rows]
    print("\n".join(table))
    day = time.strftime("%Y-%m-%d")
    if args.readme:
        k_start, k_launch = med(start["karvo"]), med(launch["karvo"])
        peer_start, peer_launch = best(start), best(launch)
        n_big = max(lists) if lists else None
        points = [
            "the start, to the complete first frame with the clock: %s, against %s for the better of dialog "
            "and whiptail;" % (fmt_ms(k_start), fmt_ms(peer_start)),
            "a launch round trip, from Enter on an entry that runs `true` to the complete menu again: %s "
            "(the peers re-run by a shell loop: %s);" % (fmt_ms(k_launch), fmt_ms(peer_launch)),
        ]
        if n_big:
            first, complete, ls, _ = lists[n_big]
            points.append("karvo0 on %s programs: its title and hint rows in %s, the listing in %s, %.2f of "
                          "the time `ls -l` takes." % ("{:,}".format(n_big).replace(",", " "), fmt_ms(first),
                                                       fmt_ms(complete), complete / ls))
        summary = [textwrap.fill(p, 75, initial_indent="- ", subsequent_indent="  ") for p in points]
        summary.append("")
        summary.append(textwrap.fill("(Release build, %s, medians of %d interleaved runs, load average %.1f on "
                                     "%d processors.)" % (day, b.runs, load, os.cpu_count()), 75))
        with open(args.readme) as f:
            readme = f.read()
        begin, end = "<!-- bench summary -->\n", "<!-- end bench summary -->"
        if begin in readme and end in readme:
            head_part, rest = readme.split(begin, 1)
            readme = head_part + begin + "\n".join(summary) + "\n" + end + rest.split(end, 1)[1]
            with open(args.readme, "w") as f:
                f.write(readme)
    if args.out:
        with open(args.out, "w") as f:
            f.write("# Benchmark results\n\n")
            f.write(wrapped("Written by `scripts/bench.sh`, which builds a Release tree and measures what a user waits "
                    "for. Each program runs under a pseudo-terminal of 80x25 with TERM=xterm-256color, started "
                    "as a shell starts it (posix_spawn) and timed from there. The bench plays the terminal: it "
                    "keeps an emulated screen (with xterm's repeat control) and answers status and "
                    "cursor-position requests as xterm does, and a time runs until the screen is complete: for "
                    "the menu, the drop-down box, the status line and the clock on the bar. Debian's `dialog` "
                    "and `whiptail` show a 10-item menu in the same run, their runs interleaved with KARVO's; "
                    "the ratio is KARVO's against the better of the two, or as named. The start and the launch "
                    "round trip are measured once more after 10 000 other files are put in the menu "
                    "directory."))
            f.write(wrapped("Release build, %s; medians of %d interleaved runs (karvo0 on 100 000 programs: %d). "
                            "Load average at the start: %.1f on %d processors."
                            % (day, b.runs, max(5, b.runs // 3), load, os.cpu_count())))
            f.write("\n".join(table) + "\n\n" + ROWS_EXPLAINED)


if __name__ == "__main__":
    main()

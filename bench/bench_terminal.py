#!/usr/bin/env python3
"""What a user of KARVO waits for, measured through a pseudo-terminal.

    python3 bench/bench_terminal.py --bin DIR [--bench-bin DIR] [--runs N] [--idle S] [--out FILE]
                                    [--summary FILE] [--only PARTS]
    python3 bench/bench_terminal.py --bin DIR --compare OTHER_DIR [--runs N]

Every program runs under a pseudo-terminal of 80x25 with TERM=xterm-256color,
and the bench plays the terminal: it keeps an emulated screen (pyte, with the
repeat control xterm has) and answers what xterm answers (status, cursor
position, device attributes, mode and colour queries), each answer held
back by the answer delay of the run: 0, 1, 5 or 20 ms (a terminal over a
link), or never. A time runs from the key that starts something until the
screen is complete, judged on an emulated screen fed only with what came
after that key: for the menu, the drop-down box, the status line and the
clock on the bar.

Peers are Debian's dialog and whiptail showing a 10-item menu, measured in
the same run, their runs interleaved with KARVO's, started the same way
(typed at a shell prompt, or spawned directly) and, for the launch round
trip, re-run by a shell loop that also runs /bin/true, as the menu's launch
runs true. The table gives medians and ratios; a row is met only when its
goal holds in this run. No assertions: this is a report.

With --compare, two builds of the programs (two bin directories, such as
the shared and the static link) are measured against each other instead:
the start typed in bash and the launch round trip, their runs
interleaved, and the memory of an idle menu.
"""

import argparse
import bisect
import os
import platform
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
import fcntl
import time

try:
    import pyte
except ImportError:
    sys.exit("bench_terminal.py needs pyte (Debian: python3-pyte)")

ROWS, COLS = 25, 80
QUIET = 0.03  # seconds without output after which what came is looked at
CLOCK = re.compile(r"\d\d-\d\d-\d\d +\d{1,2}:\d\d[ap]")
ITEMS = ["Application %d" % i for i in range(1, 11)]
NEVER = None  # the answer delay of a terminal that never answers
DELAYS = [0.0, 0.001, 0.005, 0.020, NEVER]
PROMPT = b"BENCH$ "

# What a terminal is asked and how xterm answers. The cursor position is
# worked out from the emulated screen when the request comes.
REQUEST = re.compile(rb"\x1b\[(5n|6n|\??\d*\$p|0?c|>0?c)|\x1b\](1[01]);\?(\x07|\x1b\\)")


def delay_name(d):
    return "never" if d is NEVER else "%g ms" % (d * 1000)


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

    def set_margins(self, *args, **kwargs):
        # "ESC [ ? n r" restores a private mode (xterm's escape-prefix
        # mode, given back at a launch), which pyte takes for margins.
        if not kwargs.get("private"):
            super().set_margins(*args)


class Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_last")


def emulate(data):
    s = Screen(COLS, ROWS)
    Stream(s).feed(data)
    return s


class Term:
    """A program under a pseudo-terminal, its output kept as timed chunks,
    with a terminal that answers its requests after delay seconds (NEVER:
    not at all)."""

    def __init__(self, argv, cwd, env, delay=0.0):
        # posix_spawn (vfork and exec, as a shell starts a program) rather
        # than a fork of this interpreter, whose copy-on-write faults before
        # the exec cost milliseconds no user waits for. The child opens the
        # terminal after setsid, which makes it its controlling terminal.
        fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        name = os.ttyname(slave)
        here = os.getcwd()
        self.delay = delay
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
        self.chunks = []     # (time, offset in data where the chunk ends)
        self.offsets = []    # the offsets alone, to search
        self.data = b""
        self.scanned = 0     # offset in data up to which requests are answered
        self.owed = []       # (time due, answer)
        self.requests = 0
        self.closed = False

    # -- reading, and answering as a terminal ---------------------------------
    def read(self, timeout):
        """Reads what comes within timeout, sending answers as they fall
        due; False when nothing came."""
        end = time.perf_counter() + timeout
        while True:
            now = time.perf_counter()
            self.send_due(now)
            wait = end - now
            if self.owed:
                wait = min(wait, self.owed[0][0] - now)
            if self.closed:
                return False
            r, _, _ = select.select([self.fd], [], [], max(0.0, wait))
            if r:
                try:
                    chunk = os.read(self.fd, 1 << 16)
                except OSError:
                    chunk = b""
                if not chunk:
                    self.closed = True
                    return False
                t = time.perf_counter()
                self.data += chunk
                self.chunks.append((t, len(self.data)))
                self.offsets.append(len(self.data))
                self.answer(t)
                self.send_due(time.perf_counter())
                return True
            if time.perf_counter() >= end:
                return False

    def send_due(self, now):
        while self.owed and self.owed[0][0] <= now:
            _, answer = self.owed.pop(0)
            try:
                os.write(self.fd, answer)
            except OSError:
                pass

    def answer(self, now):
        while True:
            m = REQUEST.search(self.data, self.scanned)
            if not m:
                return
            self.scanned = m.end()
            self.requests += 1
            if self.delay is NEVER:
                continue
            req = m.group(1)
            if req is None:  # OSC 10 or 11: foreground, background colour
                colour = b"rgb:ffff/ffff/ffff" if m.group(2) == b"10" else b"rgb:0000/0000/0000"
                reply = b"\x1b]" + m.group(2) + b";" + colour + m.group(3)
            elif req == b"5n":
                reply = b"\x1b[0n"
            elif req == b"6n":
                at = self.cursor_at(m.start())
                reply = b"\x1b[%d;%dR" % (at[0] + 1, at[1] + 1)
            elif req.endswith(b"$p"):
                mode = req[:-2]
                reply = b"\x1b[" + mode + b";0$y"
            elif req.startswith(b">"):
                reply = b"\x1b[>41;367;0c"
            else:
                reply = b"\x1b[?64;1;2;6;9;15;18;21;22c"
            self.owed.append((now + self.delay, reply))
            self.owed.sort(key=lambda x: x[0])

    def cursor_at(self, offset):
        # Where the cursor is depends only on what came after the last
        # absolute cursor move or full clear (a probe starts with one).
        begin = 0
        for move in re.finditer(rb"\x1b\[\d*(;\d*)?H", self.data[max(0, offset - 8192):offset]):
            begin = max(0, offset - 8192) + move.start()
        s = emulate(self.data[begin:offset])
        return s.cursor.y, s.cursor.x

    # -- waiting ----------------------------------------------------------------
    def mark(self):
        return len(self.data)

    def wait_data(self, pattern, since, limit=10.0):
        """Until the bytes pattern come after offset since."""
        end = time.perf_counter() + limit
        while pattern not in self.data[since:]:
            if time.perf_counter() > end or self.closed:
                raise RuntimeError("never saw %r; got %r" % (pattern, self.data[since:][-400:]))
            self.read(end - time.perf_counter())
        return self.data.index(pattern, since) + len(pattern)

    def complete(self, done, since, fresh=None, history=False, limit=10.0):
        """The time of the chunk after which done holds on a screen fed with
        what came after offset since (from the bytes fresh on, when given;
        with history, on the screen as everything before since left it).
        done may be a list of tests; then the list of their times comes back."""
        tests = done if isinstance(done, list) else [done]
        times = [None] * len(tests)
        end = time.perf_counter() + limit
        screen = Screen(COLS, ROWS)
        stream = Stream(screen)
        if history:
            stream.feed(self.data[:since])
        fed = None if fresh is not None else since
        while True:
            if fed is None:
                at = self.data.find(fresh, since)
                if at >= 0:
                    fed = at
            if fed is not None:
                for t, upto in self.chunks[bisect.bisect_right(self.offsets, fed):]:
                    stream.feed(self.data[fed:upto])
                    fed = upto
                    for i, test in enumerate(tests):
                        if times[i] is None and test(screen):
                            times[i] = t
                    if all(x is not None for x in times):
                        self.screen = screen
                        return times if isinstance(done, list) else times[0]
            if time.perf_counter() > end or self.closed:
                raise RuntimeError("the screen never became complete:\n" + "\n".join(screen.display))
            # Everything is read until the output pauses before any of it
            # goes to the emulated screen: a chunk's time is taken as it is
            # read, and the emulation of a large one would make the next
            # one seem to come late.
            if self.read(min(0.5, max(0.0, end - time.perf_counter()))):
                while self.read(QUIET):
                    pass

    def bytes_until(self, t, since):
        upto = since
        for tc, off in self.chunks:
            if tc <= t and off > upto:
                upto = off
        return upto - since

    def quiet(self, seconds=0.1, limit=5.0):
        end = time.perf_counter() + limit
        while time.perf_counter() < end and self.read(seconds):
            pass

    def send(self, data):
        os.write(self.fd, data)

    def stop(self):
        kill_session(self.pid)
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)


def kill_session(sid):
    """Every process of the session the bench made for a program: a
    command processor's child may live in a process group of its own."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[3]) == sid:
                os.kill(int(entry), signal.SIGKILL)
        except (OSError, IndexError, ValueError):
            pass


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


def write_menu(menu, name):
    """Page 1 of the menu directory menu (C:\\name): ten entries that each
    run true and come back."""
    d = bytearray(b" " * 969)
    d[0:9] = b"Main Menu"
    d[665 + 16:] = b"\0" * (969 - 665 - 16)
    with open(os.path.join(menu, "KARVO_.0"), "wb") as f:
        f.write(d)
    a = bytearray(3686)
    for i in range(19):
        item = ITEMS[i].encode() if i < len(ITEMS) else b""
        a[35 * i:35 * i + 35] = item.ljust(35)
        a[2964 + 16 * i:2964 + 16 * i + 16] = b" " * 16
        if i < len(ITEMS):
            a[665 + 120 * i:665 + 120 * i + 120] = ("C:}CD \\%s}true}C:}CD \\%s}1}" % (name, name)).encode().ljust(120)
    with open(os.path.join(menu, "KARVO_.1"), "wb") as f:
        f.write(a)


def peer_argv(name):
    exe = shutil.which(name)
    if not exe:
        return None
    args = [exe, "--menu", "Applications", "20", "50", "10"]
    for i, item in enumerate(ITEMS, 1):
        args += [str(i), item]
    return args


def shell_words(argv):
    return " ".join("'%s'" % a for a in argv)


def median(v):
    return statistics.median(v) if v else None


# -- the page cache ---------------------------------------------------------
def shared_libraries(exe):
    out = subprocess.run(["ldd", exe], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    libs = []
    for line in out.splitlines():
        m = re.search(r"(/\S+) \(0x", line)
        if m:
            libs.append(os.path.realpath(m.group(1)))
    return libs


def evict(paths):
    """Drops the clean cached pages of paths (posix_fadvise DONTNEED);
    pages another process has mapped stay. Returns the bytes still cached."""
    for p in paths:
        try:
            fd = os.open(p, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)
    return cached_bytes(paths)


def cached_bytes(paths):
    if not shutil.which("fincore") or not paths:
        return None
    out = subprocess.run(["fincore", "--bytes", "--noheadings", "--output", "RES"] + paths,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    return sum(int(x) for x in out.split() if x.isdigit())


# -- the sessions -----------------------------------------------------------
class Shell:
    """An interactive shell (bash, or karvosh at its prompt) in a terminal,
    where commands are typed as a user types them."""

    def __init__(self, argv, cwd, env, prompt, delay=0.0):
        self.term = Term(argv, cwd, env, delay)
        self.prompt = prompt
        self.term.wait_data(prompt, 0)
        self.term.quiet(0.05)

    def type(self, line):
        """Types line, then Enter; the time Enter went."""
        t = self.term
        t.quiet(0.02, 1)
        before = t.mark()
        t.send(line.encode())
        t.wait_data(line.encode()[-8:], before)  # the shell's echo
        t.quiet(0.02, 1)
        mark = t.mark()
        t0 = time.perf_counter()
        t.send(b"\r")
        return t0, mark

    def back_at_prompt(self, since):
        self.term.wait_data(self.prompt, since, limit=15)
        self.term.quiet(0.03, 1)


class Bench:
    def __init__(self, bindir, runs):
        self.bindir = bindir
        self.runs = runs
        self.root = tempfile.mkdtemp(prefix="karvo-bench-")
        path = "%s:/usr/local/bin:/usr/bin:/bin" % bindir
        self.base = {"PATH": path, "TERM": "xterm-256color", "LANG": "C.UTF-8",
                     "HOME": self.root, "ASAN_OPTIONS": "detect_leaks=0"}
        # COMSPEC unset: the menu typed in a Linux shell hands itself to
        # karvosh, as for a user.
        self.env = dict(self.base, KARVO_DRIVES="C=%s" % self.root, KARVO_NAMES=os.path.join(self.root, "names.db"))
        self.bash_env = dict(self.env, PS1=PROMPT.decode(), HISTFILE="/dev/null")
        self.menu = self.make_menu("MENU", 0)
        self.crowded = self.make_menu("CROWDED", 10000)
        self.peers = {n: a for n, a in ((n, peer_argv(n)) for n in ("dialog", "whiptail")) if a}
        for name, argv in self.peers.items():
            self.bash_env["BENCH_" + name.upper()] = shell_words(argv)

    def exe(self, name):
        return os.path.join(self.bindir, name)

    def make_menu(self, name, others):
        menu = os.path.join(self.root, name)
        os.mkdir(menu)
        # The first run writes the settings and 1.BAT; then page 1 is made.
        t = Term([self.exe("karvo")], menu, self.env)
        try:
            t.quiet(0.3, 5)
        finally:
            t.stop()
        write_menu(menu, name)
        for i in range(others):
            open(os.path.join(menu, "data%05d.txt" % i), "w").close()
        return menu

    def from_shell(self):
        """The menu as a shell starts it (COMSPEC unset): the chain a user's
        launches run in."""
        return ["/bin/bash", "--norc", "--noprofile", "-c", "exec karvo"]

    def cleanup(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def bash(self, cwd, delay=0.0):
        return Shell(["/bin/bash", "--norc", "--noprofile", "-i"], cwd, self.bash_env, PROMPT, delay)

    def karvosh_prompt(self, delay=0.0):
        return Shell([self.exe("karvosh")], self.menu, self.env, b"C:\\MENU>", delay)

    # -- one start, and its end -------------------------------------------
    def typed_start(self, shell, line, done, leave):
        """line typed at shell's prompt until done; then leave ends it. The
        time in ms, the bytes until done, and the requests sent."""
        t = shell.term
        requests = t.requests
        t0, mark = shell.type(line)
        t1 = t.complete(done, mark)
        n = t.bytes_until(t1, mark)
        leave(t)
        shell.back_at_prompt(mark)
        return (t1 - t0) * 1000, n, t.requests - requests

    @staticmethod
    def leave_menu(t):
        # Once the answers owed have come: an Esc followed at once by an
        # answer would be read as one sequence.
        t.quiet(0.03 + (t.delay or 0), 2)
        mark = t.mark()
        t.send(b"\x1b")
        t.complete(confirm_shown, mark)
        t.send(b"\r")

    @staticmethod
    def leave_peer(t):
        t.send(b"\x1b")

    def spawned_start(self, argv, cwd, env, done, delay):
        t = Term(argv, cwd, env, delay)
        try:
            t1 = t.complete(done, 0)
            return (t1 - t.start) * 1000, t.bytes_until(t1, 0), t.requests
        finally:
            t.stop()

    # -- the starts, every path at every answer delay, peers interleaved ------
    def starts(self):
        bashes = {d: self.bash(self.menu, d) for d in DELAYS}
        crowded_bash = self.bash(self.crowded)
        prompts = {d: self.karvosh_prompt(d) for d in DELAYS}
        peer_bash = {n: self.bash(self.root) for n in self.peers}
        times, sizes, requests = {}, {}, {}

        def note(key, r):
            times.setdefault(key, []).append(r[0])
            sizes[key] = r[1]
            requests[key] = r[2]

        try:
            for _ in range(self.runs):
                for d in DELAYS:
                    note(("bash", d), self.typed_start(bashes[d], "karvo", menu_complete, self.leave_menu))
                    note(("karvosh", d), self.spawned_start([self.exe("karvosh"), "/C", "1"], self.menu, self.env,
                                                            menu_complete, d))
                    note(("karvo1", d), self.typed_start(prompts[d], "karvo 1", menu_complete, self.leave_menu))
                note(("bash crowded", 0.0), self.typed_start(crowded_bash, "karvo", menu_complete, self.leave_menu))
                note(("karvosh crowded", 0.0), self.spawned_start([self.exe("karvosh"), "/C", "1"], self.crowded,
                                                                  self.env, menu_complete, 0.0))
                for name, argv in self.peers.items():
                    note(("bash " + name, 0.0), self.typed_start(peer_bash[name], "eval $BENCH_" + name.upper(),
                                                                 peer_complete, self.leave_peer))
                    note((name, 0.0), self.spawned_start(argv, self.root, self.base, peer_complete, 0.0))
        finally:
            for s in list(bashes.values()) + list(prompts.values()) + list(peer_bash.values()) + [crowded_bash]:
                s.term.stop()
        plain = dict(self.env, TERM="tmux-256color")  # an entry without rep, ech and bce
        _, sizes["plain"], _ = self.spawned_start([self.exe("karvosh"), "/C", "1"], self.menu, plain,
                                                  menu_complete, 0.0)
        return times, sizes, requests

    # -- the first start with the programs' files out of the page cache ------
    def cold(self):
        karvo_files = [self.exe(n) for n in ("karvo", "karvosh")]
        karvo_files += sorted(set(l for e in karvo_files for l in shared_libraries(e)))
        terminfo = [p for p in ("/usr/share/terminfo/x/xterm-256color", "/lib/terminfo/x/xterm-256color")
                    if os.path.exists(p)]
        menu_files = [os.path.join(self.menu, f) for f in os.listdir(self.menu)] + [self.env["KARVO_NAMES"]]
        mine = karvo_files + terminfo + menu_files
        peer_files = {}
        for name, argv in self.peers.items():
            peer_files[name] = [argv[0]] + shared_libraries(argv[0]) + terminfo
        times, left, total = {}, {}, {}
        runs = max(5, self.runs // 2)
        for _ in range(runs):
            for key, files, start in [("karvo", mine, lambda: self.spawned_start(
                    ["/bin/bash", "--norc", "--noprofile", "-c", "exec karvo"], self.menu, self.env, menu_complete, 0.0))] + \
                    [(n, peer_files[n], (lambda a=a: self.spawned_start(
                        ["/bin/bash", "--norc", "--noprofile", "-c", "exec " + shell_words(a)], self.root, self.base,
                        peer_complete, 0.0))) for n, a in self.peers.items()]:
                left[key] = evict(files)
                total[key] = sum(os.path.getsize(f) for f in files if os.path.exists(f))
                times.setdefault(key, []).append(start()[0])
        return times, left, total, runs

    # -- the launch round trip, at every answer delay, peers interleaved ------
    def launches(self):
        # Only one menu program runs on a menu directory at a time: each
        # session has its own.
        sessions = {}
        for i, d in enumerate(DELAYS):
            menu = self.make_menu("LAUNCH%d" % i, 0)
            sessions[("karvo", d)] = (Term(self.from_shell(), menu, self.env, d), menu_complete, None)
        sessions[("crowded", 0.0)] = (Term(self.from_shell(), self.crowded, self.env, 0.0), menu_complete, None)
        for name, argv in self.peers.items():
            loop = "while :; do %s 2>/dev/null; /bin/true; done" % shell_words(argv)
            sessions[(name, 0.0)] = (Term(["/bin/sh", "-c", loop], self.root, self.base), peer_complete,
                                     b"\x1b[?1049h")
        times, sizes = {k: [] for k in sessions}, {}
        try:
            for t, done, _ in sessions.values():
                t.complete(done, 0)
            for _ in range(self.runs):
                for key, (t, done, fresh) in sessions.items():
                    t.quiet(0.05)
                    mark = t.mark()
                    t0 = time.perf_counter()
                    t.send(b"\r")
                    t1 = t.complete(done, mark, fresh=fresh)
                    times[key].append((t1 - t0) * 1000)
                    sizes[key] = t.bytes_until(t1, mark)
            return times, sizes
        finally:
            for t, _, _ in sessions.values():
                t.stop()

    # -- one highlight move ---------------------------------------------------
    def move(self):
        t = Term([self.exe("karvosh"), "/C", "1"], self.menu, self.env)
        try:
            t.complete(menu_complete, 0)
            counts = []
            for _ in range(9):
                t.quiet(0.1)
                before = t.mark()
                t.send(b"\x1b[B")
                t.quiet(0.1)
                counts.append(t.mark() - before)
            return median(counts)
        finally:
            t.stop()

    # -- Esc closing a dialog -------------------------------------------------
    def escape(self):
        t = Term([self.exe("karvosh"), "/C", "1"], self.menu, self.env)
        times = []
        try:
            t.complete(menu_complete, 0)
            for _ in range(self.runs):
                t.quiet(0.1)
                mark = t.mark()
                t.send(b"\x1b")
                t.complete(confirm_shown, mark)
                t.quiet(0.1)
                mark = t.mark()
                t0 = time.perf_counter()
                t.send(b"\x1b")
                # The rectangle under the box is restored: the menu as it was.
                t1 = t.complete(lambda s: menu_complete(s) and not confirm_shown(s), mark, history=True)
                times.append((t1 - t0) * 1000)
            return times
        finally:
            t.stop()

    # -- wake-ups while idle --------------------------------------------------
    def idle(self, seconds, listing_dir):
        progs = {"karvo": Term([self.exe("karvosh"), "/C", "1"], self.menu, self.env),
                 "karvo0": Term([self.exe("karvo0")], self.menu, dict(self.env, KARVO_DRIVES="C=%s" % listing_dir))}
        for name, argv in self.peers.items():
            progs[name] = Term(argv, self.root, self.base)
        try:
            for t in progs.values():
                t.quiet(0.5, 5)
            pids = {n: menu_pid(t.pid) if n == "karvo" else t.pid for n, t in progs.items()}
            before = {n: schedstat(pids[n]) for n in progs}
            t0 = time.perf_counter()
            end = t0 + seconds
            while time.perf_counter() < end:
                for t in progs.values():
                    t.read(0.05)
            elapsed = time.perf_counter() - t0
            return {n: (schedstat(pids[n]) - before[n]) / elapsed for n in progs}
        finally:
            for t in progs.values():
                t.stop()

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
        first, complete, ls_first, ls_end, memory = [], [], [], [], []
        cold = None
        for k in range(runs + 1):
            t = Term([self.exe("karvo0")], d, env)
            try:
                t1, t2 = t.complete([locator_title_and_hint, locator_complete], 0, limit=60)
                memory.append(peak_memory(t.pid))
            finally:
                t.stop()
            if k == 0:
                cold = (t2 - t.start) * 1000  # the name store learns the directory
                continue
            first.append((t1 - t.start) * 1000)
            complete.append((t2 - t.start) * 1000)
            q = Term(["/bin/ls", "-l", d], d, self.base)
            try:
                q.wait_data(b"\n", 0, limit=60)
                ls_first.append((q.chunks[next(i for i, (_, off) in enumerate(q.chunks)
                                               if b"\n" in q.data[:off])][0] - q.start) * 1000)
                while q.read(10):
                    pass
                ls_end.append((q.chunks[-1][0] - q.start) * 1000)
            finally:
                q.stop()
        shutil.rmtree(d, ignore_errors=True)
        return dict(first=median(first), complete=median(complete), ls_first=median(ls_first),
                    ls_end=median(ls_end), cold=cold, memory=max(memory[1:]), runs=runs)

    # -- karvosh /C true ------------------------------------------------------
    def karvosh_true(self):
        times = {"karvosh /C true": [], "sh -c true": []}
        env = dict(self.env, COMSPEC=self.exe("karvosh"))
        for _ in range(self.runs):
            for name, argv in (("karvosh /C true", [self.exe("karvosh"), "/C", "true"]),
                               ("sh -c true", ["/bin/sh", "-c", "/bin/true"])):
                t0 = time.perf_counter()
                subprocess.run(argv, cwd=self.menu, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                times[name].append((time.perf_counter() - t0) * 1000)
        return {n: median(v) for n, v in times.items()}


def schedstat(pid):
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[2])


def menu_pid(sid):
    """The menu program of the chain the bench started as session sid."""
    for _ in range(100):
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open("/proc/%s/stat" % entry) as f:
                        stat = f.read()
                    if "(karvo)" in stat and int(stat.rsplit(")", 1)[1].split()[3]) == sid:
                        return int(entry)
                except (OSError, ValueError, IndexError):
                    pass
        time.sleep(0.01)
    return sid


def peak_memory(pid):
    """The most memory the process has held (VmHWM), in MB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return None


def memory_kib(pid):
    """Resident and proportional set size of a process, in KiB."""
    with open("/proc/%d/smaps_rollup" % pid) as f:
        fields = dict(line.split(":", 1) for line in f if ":" in line and not line.startswith(" "))
    return int(fields["Rss"].split()[0]), int(fields["Pss"].split()[0])


def print_comparison(bindirs, runs):
    """The start typed in bash and the launch round trip of two builds, each
    in menus of its own, their runs interleaved; then the memory of each
    idle menu."""
    load = os.getloadavg()[0]
    benches = [Bench(os.path.abspath(d), runs) for d in bindirs]
    starts, launches, memory = [[] for _ in benches], [[] for _ in benches], []
    try:
        shells = [b.bash(b.menu) for b in benches]
        try:
            for _ in range(runs):
                for i, b in enumerate(benches):
                    starts[i].append(b.typed_start(shells[i], "karvo", menu_complete, b.leave_menu)[0])
        finally:
            for sh in shells:
                sh.term.stop()
        sessions = [Term(b.from_shell(), b.make_menu("COMPARE", 0), b.env) for b in benches]
        try:
            for t in sessions:
                t.complete(menu_complete, 0)
            for _ in range(runs):
                for i, t in enumerate(sessions):
                    t.quiet(0.05)
                    mark = t.mark()
                    t0 = time.perf_counter()
                    t.send(b"\r")
                    launches[i].append((t.complete(menu_complete, mark) - t0) * 1000)
            for t in sessions:
                t.quiet(0.2)
                memory.append(memory_kib(menu_pid(t.pid)))
        finally:
            for t in sessions:
                t.stop()
    finally:
        for b in benches:
            b.cleanup()
    med = statistics.median
    names = [os.path.relpath(d) for d in bindirs]
    rows = [("metric",) + tuple(names) + ("second / first",)]
    for label, values in (("`karvo` typed in bash, to the complete first frame", starts),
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


def run_cpp(bindir, name):
    out = subprocess.run([os.path.join(bindir, name)], stdout=subprocess.PIPE, check=True).stdout.decode()
    return float(out.split()[1])


def fmt_ms(v):
    return "n/a" if v is None else "%.1f ms" % v


def machine():
    model = ""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d processors, Linux %s" % (model or platform.machine(), os.cpu_count(), platform.release())


def linkage(exe):
    libs = [os.path.basename(l) for l in shared_libraries(exe)]
    if not libs:
        return "static"
    return "shared (" + ", ".join(l.split(".so")[0] for l in libs if "ld-linux" not in l) + ")"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--bench-bin", help="the folder of bench_password (default: bench beside the programs' bin)")
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--idle", type=float, default=30.0, help="seconds of idle to count wake-ups over")
    ap.add_argument("--sizes", default="2000,20000,100000", help="directory sizes for karvo0")
    ap.add_argument("--only", help="comma-separated parts to run (starts,cold,launches,move,escape,listing,idle,"
                                   "karvosh,password); the rest are left out of the table")
    ap.add_argument("--out")
    ap.add_argument("--summary", help="a file whose summary (between the bench-summary markers) is replaced")
    ap.add_argument("--compare", help="a second bin directory: its start and launch against --bin's, interleaved")
    args = ap.parse_args()
    if args.compare:
        print_comparison([args.bin, args.compare], max(5, args.runs))
        return
    parts = set((args.only or "starts,cold,launches,move,escape,listing,idle,karvosh,password").split(","))
    load_before = os.getloadavg()
    started = time.time()
    bindir = os.path.abspath(args.bin)
    b = Bench(bindir, max(5, args.runs))
    med = statistics.median
    res = {}
    try:
        if "starts" in parts:
            res["starts"] = b.starts()
        if "launches" in parts:
            res["launches"] = b.launches()
        if "cold" in parts:
            res["cold"] = b.cold()
        if "move" in parts:
            res["move"] = b.move()
        if "escape" in parts:
            res["escape"] = b.escape()
        if "listing" in parts:
            res["listing"] = {n: b.listing(n) for n in (int(x) for x in args.sizes.split(","))}
        if "idle" in parts:
            idle_dir = os.path.join(b.root, "IDLE")
            os.mkdir(idle_dir)
            res["idle"] = b.idle(args.idle, idle_dir)
        if "karvosh" in parts:
            res["karvosh"] = b.karvosh_true()
    finally:
        b.cleanup()
    if "password" in parts:
        res["password"] = run_cpp(os.path.abspath(args.bench_bin or os.path.join(args.bin, "..", "bench")),
                                  "bench_password")
    load_after = os.getloadavg()

    rows = []
    summary = []

    def row(metric, karvo, dialog="-", whiptail="-", ratio="-", goal="-", met=None):
        rows.append((metric, karvo, dialog, whiptail, ratio, goal, "-" if met is None else ("yes" if met else "no")))

    def ratio(a, b_):
        return "%.2f" % (a / b_) if a is not None and b_ else "n/a"

    if "starts" in res:
        times, sizes, requests = res["starts"]
        m = {k: med(v) for k, v in times.items()}
        typed = {n: m.get(("bash " + n, 0.0)) for n in b.peers}
        spawned = {n: m.get((n, 0.0)) for n in b.peers}
        best_typed = min(v for v in typed.values() if v) if typed else None
        best_spawned = min(v for v in spawned.values() if v) if spawned else None
        paths = [("bash", "`karvo` typed in bash (COMSPEC unset), to the complete first frame", typed, best_typed, 0.8,
                  "`karvo` in bash"),
                 ("karvosh", "`karvosh /C 1` to the complete frame", spawned, best_spawned, 0.8, "`karvosh /C 1`"),
                 ("karvo1", "`karvo 1` typed at karvosh's prompt, to the complete frame", typed, best_typed, 0.6,
                  "`karvo 1`")]
        for key, title, peers, best, goal, short in paths:
            k = m[(key, 0.0)]
            met = best is not None and k <= goal * best
            row(title, fmt_ms(k), fmt_ms(peers.get("dialog")), fmt_ms(peers.get("whiptail")), ratio(k, best),
                "<= %.1f x best peer" % goal, met)
            summary.append((short, "%s, %s x best peer (goal %.1f)" % (fmt_ms(k), ratio(k, best), goal), met))
        for key, title, _, _, _, short in paths:
            base = m[(key, 0.0)]
            for d in DELAYS[1:]:
                k = m[(key, d)]
                goal = "within 2 ms of the undelayed" if d in (0.020, NEVER) else "-"
                met = abs(k - base) <= 2 if d in (0.020, NEVER) else None
                row("%s, terminal answers %s" % (title.split(",")[0].split(" to ")[0],
                                                  "never" if d is NEVER else "after " + delay_name(d)),
                    fmt_ms(k), "-", "-", "%+.1f ms" % (k - base), goal, met)
                if d in (0.020, NEVER):
                    summary.append(("%s, answers %s" % (short, delay_name(d)),
                                    "%+.1f ms" % (k - base), met))
        row("requests sent to the terminal by a start (karvo typed in bash)", "%d" % requests[("bash", 0.0)],
            "%d" % requests.get(("dialog", 0.0), 0), "%d" % requests.get(("whiptail", 0.0), 0))
        k = m[("bash crowded", 0.0)]
        row("`karvo` typed in bash, the menu directory holding 10 000 other files", fmt_ms(k), "-", "-",
            ratio(k, m[("bash", 0.0)]) + " x empty", "-")
        k = m[("karvosh crowded", 0.0)]
        row("`karvosh /C 1`, the menu directory holding 10 000 other files", fmt_ms(k), "-", "-",
            ratio(k, m[("karvosh", 0.0)]) + " x empty", "-")
        wb = sizes.get(("whiptail", 0.0))
        row("bytes of the first frame, `karvo` typed in bash", "%d B" % sizes[("bash", 0.0)],
            "%d B" % sizes.get(("dialog", 0.0), 0), "%d B" % (wb or 0), ratio(sizes[("bash", 0.0)], wb))
        row("bytes of the first frame, terminal never answers", "%d B" % sizes[("bash", NEVER)], "-", "-",
            ratio(sizes[("bash", NEVER)], wb))
        row("bytes of the first frame without rep/ech/bce (TERM=tmux-256color)", "%d B" % sizes["plain"])
        res["whiptail bytes"] = wb

    if "launches" in res:
        times, sizes = res["launches"]
        m = {k: med(v) for k, v in times.items()}
        dialog = m.get(("dialog", 0.0))
        k = m[("karvo", 0.0)]
        row("launch round trip (`true`) to the complete menu", fmt_ms(k), fmt_ms(dialog),
            fmt_ms(m.get(("whiptail", 0.0))), ratio(k, dialog) + " x dialog", "<= 1.0 x dialog",
            dialog is not None and k <= dialog)
        summary.append(("launch round trip", "%s, %s x dialog (goal 1.0)" % (fmt_ms(k), ratio(k, dialog)),
                        dialog is not None and k <= dialog))
        for d in DELAYS[1:]:
            kd = m[("karvo", d)]
            tight = d in (0.020, NEVER)
            row("launch round trip, terminal answers %s" % ("never" if d is NEVER else "after " + delay_name(d)),
                fmt_ms(kd), "-", "-", "%+.1f ms" % (kd - k), "within 2 ms of the undelayed" if tight else "-",
                abs(kd - k) <= 2 if tight else None)
            if tight:
                summary.append(("launch, answers %s" % delay_name(d), "%+.1f ms" % (kd - k), abs(kd - k) <= 2))
        kc = m[("crowded", 0.0)]
        row("launch round trip, the menu directory holding 10 000 other files", fmt_ms(kc), "-", "-",
            ratio(kc, k) + " x empty", "<= 1.1 x the empty one", kc <= 1.1 * k)
        summary.append(("launch, 10 000 other files", "%s x empty (goal 1.1)" % ratio(kc, k), kc <= 1.1 * k))
        wb = res.get("whiptail bytes")
        for d in (0.0, 0.020):
            n = sizes[("karvo", d)]
            row("bytes of the menu's frame after a launch, answers %s" % delay_name(d), "%d B" % n, "-",
                "%d B" % (wb or 0), ratio(n, wb), "<= whiptail's first frame", wb is not None and n <= wb)
        worst = max(sizes[("karvo", 0.0)], sizes[("karvo", 0.020)])
        summary.append(("frame after a launch, the answer known", "%d B against whiptail's %d B" % (worst, wb or 0),
                        wb is not None and worst <= wb))

    if "cold" in res:
        times, left, total, runs = res["cold"]
        m = {k: med(v) for k, v in times.items()}
        best = min(v for k, v in m.items() if k != "karvo") if len(m) > 1 else None
        row("cold start, files out of the page cache (`karvo` from bash -c; %d runs)" % runs, fmt_ms(m["karvo"]),
            fmt_ms(m.get("dialog")), fmt_ms(m.get("whiptail")), ratio(m["karvo"], best))
        row("bytes of those files still cached after eviction (mapped by running processes)",
            "%s of %d kB" % ("n/a" if left.get("karvo") is None else "%d kB" % (left["karvo"] // 1024),
                            total["karvo"] // 1024),
            "-" if "dialog" not in left or left["dialog"] is None else "%d kB" % (left["dialog"] // 1024),
            "-" if "whiptail" not in left or left["whiptail"] is None else "%d kB" % (left["whiptail"] // 1024))

    if "move" in res:
        row("bytes for one highlight move", "%d B" % res["move"], "-", "-", "-", "< 300 B", res["move"] < 300)
    if "escape" in res:
        e = med(res["escape"])
        row("Esc closing a dialog to the complete menu", fmt_ms(e), "-", "-", "-", "<= 35 ms (Esc delay 25 ms)",
            e <= 35)
    if "idle" in res:
        w = res["idle"]
        row("wake-ups a second while idle (%.0f s), menu" % args.idle, "%.2f" % w["karvo"],
            "%.2f" % w.get("dialog", 0), "%.2f" % w.get("whiptail", 0), "-", "<= 1 (aim 1/60)", w["karvo"] <= 1)
        row("wake-ups a second while idle (%.0f s), karvo0" % args.idle, "%.2f" % w["karvo0"], "-", "-", "-",
            "<= 1 (aim 1/60)", w["karvo0"] <= 1)
    if "listing" in res:
        for n, r in res["listing"].items():
            big = n >= 100000
            row("karvo0, %d programs: title and hint rows" % n, fmt_ms(r["first"]), "-", "-", "-",
                "< 20 ms, before the listing", r["first"] < 20 and r["first"] < r["complete"])
            row("karvo0, %d programs: complete screen (ls -l: first line %s, end %s)"
                % (n, fmt_ms(r["ls_first"]), fmt_ms(r["ls_end"])), fmt_ms(r["complete"]), "-", "-",
                "%s x first line, %s x end" % (ratio(r["complete"], r["ls_first"]), ratio(r["complete"], r["ls_end"])),
                "<= 0.3 x ls -l's first line" if big else "-", r["complete"] <= 0.3 * r["ls_first"] if big else None)
            row("karvo0, %d programs: peak memory (VmHWM)" % n, "%.1f MB" % r["memory"], "-", "-", "-",
                "<= 20 MB" if big else "-", r["memory"] <= 20 if big else None)
            row("karvo0, %d programs: first listing, names not yet stored" % n, fmt_ms(r["cold"]))
            if big:
                summary.append(("karvo0, 100 000 programs", "%s x ls -l's first line (goal 0.3), %.1f MB (goal 20)"
                                % (ratio(r["complete"], r["ls_first"]), r["memory"]),
                                r["complete"] <= 0.3 * r["ls_first"] and r["memory"] <= 20))
    if "karvosh" in res:
        sh = res["karvosh"]
        row("karvosh /C true (sh -c /bin/true %s)" % fmt_ms(sh["sh -c true"]), fmt_ms(sh["karvosh /C true"]), "-",
            "-", ratio(sh["karvosh /C true"], sh["sh -c true"]))
    if "password" in res:
        row("one password check", fmt_ms(res["password"]), "-", "-", "-", "libsodium interactive (about 100 ms)",
            True)

    head = ("metric", "KARVO", "dialog", "whiptail", "ratio", "goal", "met")
    widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    table = [line(head), "|" + "|".join("-" * (w + 2) for w in widths) + "|"] + [line(r) for r in rows]
    print("\n".join(table))
    when = time.strftime("%Y-%m-%d %H:%M", time.localtime(started))
    minutes = (time.time() - started) / 60
    setting = ("%s; %s build of the programs (%s); load average %.1f at the start and %.1f at the end "
               "(%.0f minutes); medians of %d interleaved runs."
               % (when, "Release", linkage(os.path.join(bindir, "karvo")), load_before[0], load_after[0], minutes,
                  b.runs))
    if args.out:
        with open(args.out, "w") as f:
            f.write("# Benchmark results\n\n")
            f.write("Machine: %s.\n\n%s\n\n" % (machine(), setting))
            f.write("Through a pseudo-terminal of 80x25 with TERM=xterm-256color, the bench answering as xterm "
                    "does after the answer delay named (0 where none is named); every time runs until the screen "
                    "is complete, the clock included. Ratios are against the better of dialog and whiptail "
                    "started the same way, or as named. How each row is measured: bench/README.md.\n\n")
            f.write("\n".join(table) + "\n")
    if args.summary and summary:
        with open(args.summary) as f:
            readme = f.read()
        begin, end = "<!-- bench summary -->\n", "<!-- end bench summary -->"
        if begin in readme and end in readme:
            met = sum(1 for _, _, ok in summary if ok)
            item = lambda w, f, ok: "%s %s%s" % (w, f, "" if ok else " (not met)")
            starts = [x for x in summary if x[0].startswith("`")]
            rest = [x for x in summary if not x[0].startswith("`")]
            wrap = lambda text: textwrap.fill(text, 75, initial_indent="- ", subsequent_indent="  ")
            lines = [wrap("the starts: " + "; ".join(item(*x) for x in starts) + ";"),
                     wrap("then: " + "; ".join(item(*x) for x in rest) + "."),
                     "",
                     textwrap.fill("(%d of %d goals met; %s build, %s, medians of %d interleaved runs, load average "
                                   "%.1f on %d processors.)" % (
                                       met, len(summary),
                                       "shared" if "shared" in linkage(os.path.join(bindir, "karvo")) else "static",
                                       when.split()[0], b.runs, load_before[0], os.cpu_count()), 75)]
            head_part, tail = readme.split(begin, 1)
            readme = head_part + begin + "\n".join(lines) + "\n" + end + tail.split(end, 1)[1]
            with open(args.summary, "w") as f:
                f.write(readme)


if __name__ == "__main__":
    main()

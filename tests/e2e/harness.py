"""Driving the KARVO programs through real terminals (tmux panes).

A Pane is one tmux session running a plain /bin/sh in a given directory
with a clean environment. Keys go in with send-keys; the screen comes back
with capture-pane, parsed into cells of character and DOS attribute so the
checks can speak in the programs' own colours.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

# Terminal colour number (0-7) to DOS colour number.
ANSI_TO_DOS = [0, 4, 2, 6, 1, 5, 3, 7]

SOCKET = "karvo-e2e-%d" % os.getpid()


class Failure(Exception):
    """A check that did not hold; the message says which and why."""


class Skip(Exception):
    """A scenario that cannot run here; the message says why."""


def check(cond, message):
    if not cond:
        raise Failure(message)


# Failures that do not stop a scenario: later steps still run, and the
# scenario fails at its end with all of them.
SOFT = []


def expect(cond, message):
    if not cond:
        SOFT.append(message)
    return bool(cond)


class Cell:
    __slots__ = ("ch", "fg", "bg", "blink")

    def __init__(self, ch, fg, bg, blink):
        self.ch, self.fg, self.bg, self.blink = ch, fg, bg, blink

    @property
    def attr(self):
        return (0x80 if self.blink else 0) | (self.bg << 4) | self.fg


class Screen:
    """A captured pane: rows of Cells, 1-based access as the programs count."""

    def __init__(self, rows, cursor, width):
        self.rows = rows
        self.cursor = cursor  # (row, col), 1-based
        self.width = width

    def cell(self, row, col):
        return self.rows[row - 1][col - 1]

    def text(self, row, first=1, last=None):
        last = last or self.width
        return "".join(c.ch for c in self.rows[row - 1][first - 1:last])

    def attr(self, row, col):
        return self.cell(row, col).attr

    def find(self, needle):
        """(row, col) of the first occurrence of needle, or None."""
        for r in range(1, len(self.rows) + 1):
            i = self.text(r).find(needle)
            if i >= 0:
                return r, i + 1
        return None

    def contains(self, needle):
        return self.find(needle) is not None

    def dump(self):
        return "\n".join("%2d|%s|" % (r + 1, self.text(r + 1)) for r in range(len(self.rows)))

    def attrs_in(self, row, first, last):
        return [self.attr(row, c) for c in range(first, last + 1)]


def pointer_attr(attr):
    """The colours a visible mouse pointer gives a cell."""
    return (attr & 0x77) ^ 0x77


def parse_capture(data, width, height):
    """Parses capture-pane -p -e -N output: SGR state runs on across lines."""
    fg, bg, bold, blink, reverse = 7, 0, False, False, False
    rows = []
    for line in data.split("\n")[:height]:
        cells = []
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b":
                m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
                if m:
                    codes = [int(x) if x else 0 for x in re.split("[;:]", m.group(1))] if m.group(1) else [0]
                    k = 0
                    while k < len(codes):
                        c = codes[k]
                        if c == 0:
                            fg, bg, bold, blink, reverse = 7, 0, False, False, False
                        elif c == 1:
                            bold = True
                        elif c == 22:
                            bold = False
                        elif c in (5, 6):
                            blink = True
                        elif c == 25:
                            blink = False
                        elif c == 7:
                            reverse = True
                        elif c == 27:
                            reverse = False
                        elif 30 <= c <= 37:
                            fg = ANSI_TO_DOS[c - 30]
                        elif 90 <= c <= 97:
                            fg = ANSI_TO_DOS[c - 90] + 8
                        elif c == 39:
                            fg = 7
                        elif 40 <= c <= 47:
                            bg = ANSI_TO_DOS[c - 40]
                        elif 100 <= c <= 107:
                            bg = ANSI_TO_DOS[c - 100]
                        elif c == 49:
                            bg = 0
                        elif c in (38, 48) and k + 2 < len(codes) and codes[k + 1] == 5:
                            n = codes[k + 2]
                            v = (ANSI_TO_DOS[n % 8] + (8 if n >= 8 else 0)) if n < 16 else 7
                            if c == 38:
                                fg = v
                            else:
                                bg = v & 7
                            k += 2
                        k += 1
                    i += m.end()
                    continue
                # Any other sequence (hyperlinks and the like) is skipped.
                m = re.match(r"\x1b\][^\x07\x1b]*(\x07|\x1b\\)", line[i:])
                i += m.end() if m else 1
                continue
            f = fg + (8 if bold and fg < 8 else 0)
            b = bg
            if reverse:
                f, b = b, f & 7
            cells.append(Cell(ch, f, b, blink))
            i += 1
        while len(cells) < width:
            cells.append(Cell(" ", 7, 0, False))
        rows.append(cells[:width])
    while len(rows) < height:
        rows.append([Cell(" ", 7, 0, False) for _ in range(width)])
    return rows


def tmux(*args, check_rc=True, capture=True):
    r = subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null"] + list(args),
                       stdout=subprocess.PIPE if capture else None, stderr=subprocess.PIPE)
    if check_rc and r.returncode != 0:
        raise Failure("tmux %s failed: %s" % (" ".join(args), r.stderr.decode(errors="replace").strip()))
    return r.stdout.decode("utf-8", errors="replace") if capture else ""


def start_server():
    """One tmux server for the whole run; it stays up between sessions."""
    tmux("start-server", ";", "set-option", "-s", "exit-empty", "off")


def kill_server():
    tmux("kill-server", check_rc=False)


class Pane:
    counter = 0

    def __init__(self, cwd, env, cols=80, rows=25, term="xterm-256color", user=None, shell="/bin/sh"):
        Pane.counter += 1
        self.name = "k%d" % Pane.counter
        self.cols, self.rows = cols, rows
        full = {
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": env.get("HOME", cwd),
            "LANG": "C.UTF-8",
            "TERM": term,
            "PS1": "$ ",
            "ASAN_OPTIONS": "detect_leaks=0",
            "UBSAN_OPTIONS": "print_stacktrace=1",
        }
        full.update(env)
        command = ["env", "-i"] + ["%s=%s" % kv for kv in full.items() if kv[1] is not None] + shell.split()
        if user:
            uid, gid = user
            command = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid, "--clear-groups"] + command
        shell_line = " ".join(shquote(a) for a in command)
        tmux("new-session", "-d", "-s", self.name, "-x", str(cols), "-y", str(rows), "-c", cwd, shell_line)
        tmux("set-option", "-t", self.name, "status", "off")
        tmux("set-option", "-t", self.name, "remain-on-exit", "on")
        self.wait(lambda s: s.text(1).startswith("$"), 5, "shell prompt")

    # -- input -----------------------------------------------------------
    def keys(self, *keys, pause=0.12):
        for k in keys:
            tmux("send-keys", "-t", self.name, k)
            time.sleep(pause)

    def type(self, text, pause=0.12):
        tmux("send-keys", "-t", self.name, "-l", text)
        time.sleep(pause)

    def raw(self, data, pause=0.12):
        tmux("send-keys", "-t", self.name, "-H", *["%02x" % b for b in data])
        time.sleep(pause)

    def click(self, row, col, button=0):
        """A press and its release as an SGR mouse report, in one write."""
        self.raw(("\x1b[<%d;%d;%dM\x1b[<%d;%d;%dm" % (button, col, row, button, col, row)).encode())

    def run(self, line):
        self.type(line, pause=0.05)
        self.keys("Enter", pause=0.05)

    # -- output ----------------------------------------------------------
    def screen(self):
        data = tmux("capture-pane", "-t", self.name, "-p", "-e", "-N")
        info = self.info("#{cursor_y} #{cursor_x}").split()
        rows = parse_capture(data, self.cols, self.rows)
        return Screen(rows, (int(info[0]) + 1, int(info[1]) + 1), self.cols)

    def info(self, fmt):
        return tmux("display-message", "-p", "-t", self.name, fmt).strip()

    def wait(self, pred, timeout, what):
        end = time.time() + timeout
        s = None
        while True:
            s = self.screen()
            try:
                if pred(s):
                    return s
            except (IndexError, ValueError):
                pass
            if time.time() > end:
                raise Failure("timed out waiting for %s; screen:\n%s" % (what, s.dump()))
            time.sleep(0.1)

    def wait_text(self, needle, timeout=5):
        return self.wait(lambda s: s.contains(needle), timeout, repr(needle))

    def wait_gone(self, needle, timeout=5):
        return self.wait(lambda s: not s.contains(needle), timeout, "%r to go" % needle)

    def shell_pid(self):
        return int(self.info("#{pane_pid}"))

    def pipe_output(self, path):
        """Appends everything the pane's programs write to the terminal to path."""
        tmux("pipe-pane", "-o", "-t", self.name, "cat >> %s" % shquote(path))

    def stop_pipe(self):
        tmux("pipe-pane", "-t", self.name)

    def resize(self, cols, rows):
        tmux("resize-window", "-t", self.name, "-x", str(cols), "-y", str(rows))
        self.cols, self.rows = cols, rows

    def close(self):
        tmux("kill-session", "-t", self.name, check_rc=False)


def shquote(s):
    if re.fullmatch(r"[A-Za-z0-9_./=:,@%+-]+", s):
        return s
    return "'" + s.replace("'", "'\\''") + "'"


def wait_file(path, timeout=10, what=None):
    end = time.time() + timeout
    while not os.path.exists(path):
        if time.time() > end:
            raise Failure("timed out waiting for %s" % (what or path))
        time.sleep(0.05)
    time.sleep(0.05)
    with open(path, "rb") as f:
        return f.read()


# Terminal control sequences, taken out of what a pane's programs wrote.
SEQUENCE = re.compile(r"\x1b(\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|[()][0-9A-Za-z]|.)")


def log_text_of(path):
    """What pipe_output wrote to path, as text without control sequences."""
    with open(path, "rb") as f:
        return SEQUENCE.sub("", f.read().decode("utf-8", errors="replace"))


def lines_of(path):
    """The lines of a text file, none while it does not exist."""
    try:
        with open(path) as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def pids_of(exe, cwd):
    """Processes running program file exe with working directory cwd."""
    out = []
    real_exe = os.path.realpath(exe)
    real_cwd = os.path.realpath(cwd)
    for p in os.listdir("/proc"):
        if not p.isdigit():
            continue
        try:
            if os.path.realpath("/proc/%s/exe" % p) == real_exe and os.path.realpath("/proc/%s/cwd" % p) == real_cwd:
                out.append(int(p))
        except OSError:
            pass
    return out


def parent_of(pid):
    """The parent process of pid, 0 when it has gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return 0
    return int(stat[stat.rindex(")") + 2:].split()[1])


def descendants(pid):
    """(pid, command name) of every process below pid, in pid order."""
    children = {}
    for p in os.listdir("/proc"):
        if not p.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % p) as f:
                stat = f.read()
        except OSError:
            continue
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append((int(p), comm))
    out, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            out.append(child)
            todo.append(child[0])
    return sorted(out)


def wait_pid(exe, cwd, timeout=5):
    end = time.time() + timeout
    while True:
        p = pids_of(exe, cwd)
        if p:
            return p[0]
        if time.time() > end:
            raise Failure("no %s running in %s" % (os.path.basename(exe), cwd))
        time.sleep(0.05)


class Menu:
    """A fresh menu directory: C: is a temporary root, the menu lives in C:\\MENU."""

    def __init__(self, bindir, keep=False, fixtures=None):
        self.bindir = bindir
        self.fixtures = fixtures or os.path.join(bindir, "..", "tests", "bin")
        self.root = tempfile.mkdtemp(prefix="karvo-e2e-")
        os.chmod(self.root, 0o755)
        self.dir = os.path.join(self.root, "MENU")
        os.mkdir(self.dir)
        # The programs keep their DOS names in a store of the scenario's
        # own, outside its drive, never in the user's.
        self.names = tempfile.mkdtemp(prefix="karvo-e2e-names-")
        self.keep = keep
        self.panes = []
        self.n = 0

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(self.path(name))

    def env(self, extra=None):
        # COMSPEC as karvosh sets it, which does not make karvo typed at the
        # pane's shell take itself for karvosh's child (only karvosh's mark
        # does). A scenario of the start from a Linux shell passes
        # COMSPEC=None, which leaves it unset.
        e = {"KARVO_DRIVES": "C=%s" % self.root, "HOME": self.root, "COMSPEC": self.exe("karvosh"),
             "KARVO_NAMES": os.path.join(self.names, "names.db")}
        if extra:
            e.update(extra)
        return e

    def pane(self, cols=80, rows=25, term="xterm-256color", extra_env=None, user=None, shell="/bin/sh"):
        p = Pane(self.dir, self.env(extra_env), cols, rows, term, user, shell)
        self.panes.append(p)
        return p

    def exe(self, name):
        return os.path.join(self.bindir, name)

    def run_and_wait(self, pane, line, timeout=20):
        """Types line into the pane's shell; returns a path-waiter for its status."""
        self.n += 1
        rc = os.path.join(self.root, "rc.%d" % self.n)
        pane.run("%s; echo $? > %s" % (line, rc))
        return rc

    def status(self, rcpath, timeout=20):
        return int(wait_file(rcpath, timeout, "the program to end").decode().strip() or "-1")

    def cleanup(self):
        for p in self.panes:
            p.close()
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)
            shutil.rmtree(self.names, ignore_errors=True)

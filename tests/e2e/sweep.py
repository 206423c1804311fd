"""Every input answered at once, whatever the program was doing before it.

A Watch drives one pane as a patient user does: before each input it waits
until everything the pane runs has been asleep for a while (more than a
second since the last input, and no process of the pane woken for a
quarter of a second), so that the program has settled into its idle wait;
then it sends the input and asserts that the screen changes within one
frame time. A program that holds a changed screen back while it sleeps
would show nothing until the clock's next minute, so an input is never
sent close to a minute's change, when the clock would redraw anyway.
"""

import os
import threading
import time

from harness import Failure, descendants
import menu_ops as M

# The time one frame may take to reach the pane. The program sends a
# changed screen as soon as it has taken the input, within a millisecond
# or two; this leaves room for a loaded machine and for tmux, and is far
# below the up to sixty seconds of a screen held until the clock's minute.
FRAME = 2.5
# The least time without input before the next one: the program's idle
# wait begins one poll pass after the last change.
IDLE = 1.1
QUIET = 0.25     # the processes of the pane not woken for this long
SETTLE_MAX = 15  # a program never asleep for this long counts as busy
POLL = 0.1  # between looks at the screen: the one tmux server serves every pane


def proc_state(pid):
    """(state letter, context switches) of a process, or None once gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            text = f.read()
    except OSError:
        return None
    state, switches = "?", 0
    for line in text.splitlines():
        if line.startswith("State:"):
            state = line.split()[1]
        elif line.startswith("voluntary_ctxt_switches") or line.startswith("nonvoluntary_ctxt_switches"):
            switches += int(line.split()[1])
    return state, switches


class Watch:
    def __init__(self, pane, name):
        self.pane = pane
        self.name = name
        self.last_input = 0.0
        self.steps = 0
        self.settled = -1  # the inputs sent when the programs were last seen idle

    def processes(self):
        return [pid for pid, _ in descendants(self.pane.shell_pid())]

    def settle(self):
        """Waits until the pane's programs are idle and no minute is near."""
        end = time.time() + SETTLE_MAX
        while True:
            wait = self.last_input + IDLE - time.time()
            if wait > 0:
                time.sleep(wait)
            # Clear of the clock's next minute by a frame and more.
            into = time.time() % 60
            if into > 60 - FRAME - 1.5:
                time.sleep(60 - into + 0.5)
                continue
            if self.settled == self.steps:
                return  # idle since the last input: nothing wakes it but input and the minute
            pids = self.processes()
            before = {p: proc_state(p) for p in pids}
            if any(s is not None and s[0] not in ("S", "T", "t", "Z") for s in before.values()):
                time.sleep(POLL)
            else:
                time.sleep(QUIET)
                after = {p: proc_state(p) for p in self.processes()}
                if after == before:
                    self.settled = self.steps
                    return
            if time.time() > end:
                raise Failure("%s: the programs never went idle: %s" % (self.name, before))

    def screen(self):
        """The screen once the programs have settled: what the next input
        is chosen from, never a frame on the way."""
        self.settle()
        return self.pane.screen()

    def signature(self):
        s = self.pane.screen()
        return [[(c.ch, c.attr) for c in row] for row in s.rows], s.cursor, s

    def step(self, what, send, expect=None, timeout=10):
        """Sends an input once the program is idle and checks that the
        screen changes within one frame time; then, with expect, waits for
        the screen it leads to. Returns the screen."""
        self.settle()
        before, cursor, _ = self.signature()
        send()
        self.steps += 1
        sent = time.time()
        self.last_input = sent
        while True:
            now, now_cursor, s = self.signature()
            if now != before or now_cursor != cursor:
                break
            if time.time() - sent > FRAME:
                raise Failure("%s: %s: the screen did not change within %.1fs of the input; screen:\n%s"
                              % (self.name, what, FRAME, s.dump()))
            time.sleep(POLL)
        if expect is not None:
            s = self.pane.wait(expect, timeout, "%s: the screen after %s" % (self.name, what))
        return s

    def key(self, what, key, expect=None, timeout=10):
        return self.step(what, lambda: self.pane.keys(key, pause=0), expect, timeout)

    def text(self, what, text, expect=None, timeout=10):
        return self.step(what, lambda: self.pane.type(text, pause=0), expect, timeout)

    def click(self, what, row, col, expect=None, timeout=10):
        return self.step(what, lambda: self.pane.click(row, col), expect, timeout)


def run_parallel(cases):
    """Runs (name, function) cases at once, each in a thread of its own;
    returns the failures, one line each."""
    failures = []
    lock = threading.Lock()

    def run(name, fn):
        start = time.time()
        try:
            fn()
            if os.environ.get("KARVO_E2E_TRACE"):
                print("  %s: %.1fs" % (name, time.time() - start), flush=True)
        except Failure as e:
            with lock:
                failures.append("%s: %s" % (name, e))
        except Exception as e:  # a fault of the suite itself
            with lock:
                failures.append("%s: %r" % (name, e))

    threads = [threading.Thread(target=run, args=c) for c in cases]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return failures


# --- the menus as the screen shows them ------------------------------------

BOX_TEXT = 0x70     # the items: black on light grey
LOCKED_FG = 8       # a locked item's letters: dark grey
HIGHLIGHT = 0x0F    # the highlighted item's row


class Item:
    def __init__(self, row, text, hot, selectable, highlighted):
        self.row, self.text, self.hot = row, text, hot
        self.selectable, self.highlighted = selectable, highlighted

    def __repr__(self):
        return "%r(row %d, hot %r)" % (self.text, self.row, self.hot)


def box_items(s):
    """The items of the open drop-down box as the screen shows them: a
    separator is not selectable, nor a locked item (its letters dark grey);
    an item's hot letter is the one in a colour of its own, seen only while
    the item is not highlighted (hot is None then, and for items without
    one)."""
    left = None
    for c in range(1, 80):
        if s.cell(2, c).ch == "\u250c":
            left = c
            break
    if left is None or M.open_title(s) is None:
        return []
    items = []
    for r in range(3, len(s.rows)):
        edge = s.cell(r, left).ch
        if edge == "\u2514":
            break
        if edge == "\u251c":
            items.append(Item(r, "-", None, False, False))
            continue
        right = left + 1
        while right < 80 and s.cell(r, right).ch != "\u2502":
            right += 1
        letters = [c for c in range(left + 1, right) if s.cell(r, c).ch.strip()]
        text = s.text(r, left + 1, right - 1).strip()
        highlighted = s.attr(r, left + 1) == HIGHLIGHT
        locked = not highlighted and all(s.attr(r, c) & 0x0F == LOCKED_FG for c in letters)
        hot = None
        if not highlighted:
            odd = [c for c in letters if s.attr(r, c) & 0x0F not in (BOX_TEXT & 0x0F, LOCKED_FG)]
            if len(odd) == 1:
                hot = s.cell(r, odd[0]).ch
        items.append(Item(r, text, hot, not locked, highlighted))
    return items


# --- the sweep over the menus ------------------------------------------------

TITLE_LETTERS = "PEO"  # the titles' hot letters, searched before the items'


def at_menu(s):
    """The menu bar with a drop-down open and the status line: the place
    every command returns to."""
    return M.open_title(s) is not None and s.text(len(s.rows)).startswith(" Esc=Exit to DOS")


def leave_to_menu(watch, what, limit=10):
    """Back to the menus from whatever a command opened, one checked input
    at a time: Enter where a program or the hot-key line waits for it,
    Esc everywhere else."""
    for _ in range(limit):
        s = watch.screen()
        if at_menu(s):
            return s
        if s.contains("LAUNCHED") or s.contains("NUMRO") or s.contains("Change HOTKEY color"):
            watch.key("Enter to leave %s" % what, "Enter")
        else:
            watch.key("Esc to leave %s" % what, "Escape")
    raise Failure("%s: never back at the menus after %s; screen:\n%s" % (watch.name, what, watch.screen().dump()))


def open_menu(watch, title):
    """Opens the menu whose title is numbered title (0 to 4) with Right."""
    for _ in range(6):
        s = watch.screen()
        if M.open_title(s) == title:
            return s
        watch.key("Right towards menu %d" % title, "Right", expect=lambda s: M.open_title(s) is not None)
    raise Failure("%s: menu %d never opened" % (watch.name, title))


def highlight(watch, index):
    """Moves the highlight onto the index-th item of the open box."""
    for _ in range(25):
        items = box_items(watch.screen())
        if items[index].highlighted:
            return items
        watch.key("Down towards %r" % items[index].text, "Down")
    raise Failure("%s: never highlighted item %d" % (watch.name, index))


def sweep_menu(watch, title, way, order=None, part=(0, 1)):
    """Chooses every selectable item of menu title in one way: by its hot
    key with the item highlighted, by Enter with it highlighted, or by a
    click; each choice and each step back must change the screen at once.
    With part (k, n), only the k-th of n equal runs of the items."""
    s = open_menu(watch, title)
    items = box_items(s)
    if way == "hot" and sum(i.selectable for i in items) > 1:  # every hot letter shows on one screen or the next
        s = watch.key("Down to see the hot letters", "Down")
        seen = box_items(s)
        s = watch.key("Up to see the hot letters", "Up")
        for i, item in enumerate(box_items(s)):
            item.hot = item.hot or seen[i].hot
            items[i] = item
    chosen = 0
    indexes = list(order or range(len(items)))
    k, n = part
    size = (len(indexes) + n - 1) // n
    for index in indexes[k * size:(k + 1) * size]:
        item = items[index]
        if not item.selectable:
            continue
        if way == "hot" and (item.hot is None or item.hot.upper() in TITLE_LETTERS):
            continue
        open_menu(watch, title)
        if way != "click":
            highlight(watch, index)
        what = "%s of %r" % ({"hot": "the hot key", "enter": "Enter", "click": "a click"}[way], item.text)
        if way == "hot":
            watch.text(what, item.hot)
        elif way == "enter":
            watch.key(what, "Enter")
        else:
            s = watch.screen()
            left = next(c for c in range(1, 80) if s.cell(2, c).ch == "\u250c")
            watch.click(what, item.row, left + 2)
        leave_to_menu(watch, item.text)
        chosen += 1
    if chosen == 0 and way != "hot":  # a menu may have no hot letters
        raise Failure("%s: no item of menu %d chosen by %s" % (watch.name, title, way))
    return chosen

"""Steps a user takes in the menu, as keys, with the screen they lead to."""

import os
import subprocess
import time

from harness import Failure, check, lines_of
import layouts as L

TITLES = {0: ("kARVO v4.50", 2), 1: ("Applications", 15), 2: ("Page", 29), 3: ("Edit", 35), 4: ("Options", 41)}


def first_run(menu, pane):
    """karvo without a page under the command processor: KARVO.CNF and 1.BAT."""
    rc = menu.run_and_wait(pane, "%s /C KARVO" % menu.exe("karvosh"))
    status = menu.status(rc)
    check(status == 0, "first run ended with status %d" % status)
    return status


def start_menu(menu, pane, page_name="Main Menu", timeout=10):
    """karvosh /C 1 from the menu directory; returns the status-file path."""
    rc = menu.run_and_wait(pane, "%s /C 1" % menu.exe("karvosh"))
    wait_menu(pane, page_name, timeout)
    return rc


def wait_menu(pane, page_name="Main Menu", timeout=10, row=None):
    return pane.wait(lambda s: L.status_shown(s, page_name, row) and s.text(1, 2, 12) == "kARVO v4.50"
                     and "Applications" in s.text(1), timeout, "the menu on page %r" % page_name)


def open_title(s):
    """The menu whose title is highlighted (attribute 15), or None, told by
    the blanks around the title, and by their background alone: a terminal
    may draw a blank in any foreground."""
    def highlighted(first, last):
        return (s.attr(1, first) & 0x70) == 0 and (s.attr(1, last) & 0x70) == 0
    for m, (title, x) in TITLES.items():
        if m == 0:
            continue
        if highlighted(x - 1, x + len(title)):
            return m
    if highlighted(1, 13):
        return 0
    return None


def highlighted_item(s, first_row=3, last_row=23, col_from=2, col_to=79):
    """Text of the row of a drop-down box or list that carries the highlight (15)."""
    for r in range(first_row, last_row + 1):
        cols = [c for c in range(col_from, col_to + 1) if s.attr(r, c) == 15]
        if len(cols) >= 4:
            return r, s.text(r, cols[0], cols[-1]).strip()
    return None, None


def move_to_item(pane, text, key="Down", limit=20, **kw):
    for _ in range(limit):
        s = pane.screen()
        row, item = highlighted_item(s, **kw)
        if item is not None and item.startswith(text):
            return s
        pane.keys(key)
    raise Failure("could not highlight %r; screen:\n%s" % (text, pane.screen().dump()))


def open_menu(pane, m, limit=6):
    for _ in range(limit):
        s = pane.screen()
        if open_title(s) == m:
            return s
        pane.keys("Right")
    raise Failure("menu %d never opened:\n%s" % (m, pane.screen().dump()))


def choose(pane, m, item):
    """Opens menu m with arrows and takes the item whose text starts with item."""
    open_menu(pane, m)
    move_to_item(pane, item)
    pane.keys("Enter")


def edit_command(pane, item):
    # The letter e opens Edit from any menu that has a box (Alt+E is
    # checked in the first scenario).
    pane.keys("e")
    pane.wait(lambda s: open_title(s) == 3, 5, "the Edit menu")
    move_to_item(pane, item)
    pane.keys("Enter")


def pick_from_list(pane, text, limit=20):
    """Moves a ListBox highlight onto the entry that starts with text and takes it."""
    move_to_item(pane, text, first_row=2, last_row=24, col_from=2, col_to=79, limit=limit)
    pane.keys("Enter")


def type_password(pane, password):
    pane.wait_text("Enter Password:", 5)
    s = pane.screen()
    pane.type(password)
    s = pane.screen()
    shown = s.text(6, 40, 55)
    check(shown.strip() == "", "password prompt shows what is typed: %r" % shown)
    pane.keys("Enter")


def exit_to_dos(pane, dos_password=None):
    pane.keys("Escape")
    pane.wait_text("Exit to DOS?", 5)
    pane.keys("Enter")
    if dos_password is not None:
        type_password(pane, dos_password)


def name_new_application(pane, name):
    """Edit, Add Application, types the name: the File Location Service opens."""
    edit_command(pane, "Add Application")
    pane.wait_text("NEW application:", 5)
    pane.type(name)
    pane.keys("Enter")
    pane.wait_text("File Location Service...", 10)


def locator_highlight(s):
    """The text of the File Location Service's entry that carries the
    highlight (112), or None: the listing's two columns take the rows
    between the title row and the hint row, whatever the height."""
    for r in range(2, len(s.rows)):
        for left in (1, 41):
            if s.attr(r, left + 1) == 112 and s.attr(r, left + 10) == 112:
                return s.text(r, left, left + 38)
    return None


def locator_on(s, name):
    """Whether the File Location Service's highlight is on the entry that
    starts with name."""
    return (locator_highlight(s) or "").strip().startswith(name)


# The questions the File Location Service asks on its top row about the
# program chosen: a batch file's first, then every program's two.
LOCATOR_QUESTIONS = ("After running this BATCH FILE", "Optional command line", "Pause after running")


def locator_question(s):
    row = s.text(1).strip()
    return next((q for q in LOCATOR_QUESTIONS if row.startswith(q)), None)


def locator_answer(pane, answers):
    """Answers the questions about the chosen program in turn, each once it
    is asked ("" takes what the field holds)."""
    asked = None
    for a in answers:
        s = pane.wait(lambda s: locator_question(s) not in (None, asked), 5, "the question after %r" % asked)
        asked = locator_question(s)
        if a:
            pane.type(a)
        pane.keys("Enter")


def locator_choose(pane, names, answers=()):
    """In KARVO0: walks into each directory of names[:-1] and takes the
    program names[-1], then gives the answers to its questions."""
    pane.wait_text("File Location Service...", 10)
    for name in names:
        for _ in range(60):
            s = pane.screen()
            hit = locator_highlight(s)
            if hit is not None and hit.strip().startswith(name):
                break
            if hit is None:  # the title is there, the listing not yet
                time.sleep(0.06)
                continue
            pane.keys("Down", pause=0.06)
        else:
            raise Failure("locator never highlighted %r:\n%s" % (name, pane.screen().dump()))
        before = pane.screen().text(1)
        pane.keys("Enter")
        if name != names[-1]:
            pane.wait(lambda s: s.text(1) != before, 5, "the listing of %s" % name)
    locator_answer(pane, answers)


def write_exe(path, body):
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)


def fixture(menu, *args):
    """Sets a page or an entry of the menu directory with test_e2e_fixture."""
    exe = os.path.join(menu.fixtures, "test_e2e_fixture")
    check(os.access(exe, os.X_OK), "test_e2e_fixture is not built in %s" % menu.fixtures)
    env = dict(os.environ)
    env.update(menu.env())
    r = subprocess.run([exe, menu.dir] + list(args), env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    check(r.returncode == 0, "test_e2e_fixture %s: status %d: %s" %
          (" ".join(args), r.returncode, r.stdout.decode(errors="replace").strip()))


def karvo_menu(menu, *args, stdin=None, env=None, status=0):
    """Runs karvo-menu with the menu's drive map; returns its (stdout, stderr)
    as text after checking its exit status (status=None takes any)."""
    e = dict(os.environ)
    e.update(menu.env(env))
    r = subprocess.run([menu.exe("karvo-menu")] + list(args), env=e, input=stdin,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out, err = r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")
    if status is not None:
        check(r.returncode == status, "karvo-menu %s: status %d, want %d: %s" %
              (" ".join(args), r.returncode, status, (out + err).strip()))
    return out, err


def import_menu(menu, text, env=None):
    """Writes the menu directory from a menu's TOML text."""
    return karvo_menu(menu, "import", menu.dir, stdin=text.encode(), env=env)


def launch_entry(pane, item, marks, count, password=None):
    """Chooses item from the Applications menu (answering its password) and
    waits until the program has written line count of the marks file."""
    open_menu(pane, 1)
    move_to_item(pane, item)
    pane.keys("Enter")
    if password is not None:
        type_password(pane, password)
    end = time.time() + 15
    while len(lines_of(marks)) < count:
        check(time.time() < end, "launching %r never ran the program:\n%s" % (item, pane.screen().dump()))
        time.sleep(0.05)

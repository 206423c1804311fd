"""Never a frozen or stuck screen: the terminals people use, the sizes they
have, and what the programs do when a terminal cannot show them."""

import os
import shutil
import subprocess
import time

import harness
from harness import Skip, check, expect
import layouts as L
import menu_ops as M
import sweep as S
from scenario_first_hour import check_back_in_shell, mark_entry, shell_pane, with_mark


# What the programs send as they take the terminal and draw; the shell
# writes none of these.
DRAWING = [b"\x1b[?1036", b"\x1b[?1000h", b"\x1b[?25l", b"\x1b[2J", b"\x1b[H", b"\x1b[6n"]


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def scenario_terminal_kinds(ctx):
    """TERM=dumb, no TERM, and an entry without cursor addressing: one line
    and status 2, from a shell and under the command processor, and nothing
    drawn. Under xterm the escape-prefix mode is set as the menu takes the
    terminal and put back as it gives it back."""
    menu = ctx.menu()
    terminfo = os.path.join(menu.root, "terminfo")
    source = os.path.join(menu.root, "nocup.src")
    with open(source, "w") as f:
        f.write("nocup|a printing terminal,\n\tcols#80, lines#24, bel=^G, cr=\\r, cud1=\\n,\n")
    subprocess.run(["tic", "-o", terminfo, source], check=True)
    M.first_run(menu, menu.pane())
    pane = shell_pane(menu)
    out = os.path.join(menu.root, "out")
    pane.pipe_output(out)
    cases = [("TERM=dumb", "the terminal (TERM=dumb) cannot place the cursor"),
             ("TERMINFO=%s TERM=nocup" % terminfo, "the terminal (TERM=nocup) cannot place the cursor"),
             ("-u TERM", "TERM is not set")]
    for setting, words in cases:
        for program in ("karvo", "karvosh /C 1", "karvo0"):
            err = os.path.join(menu.root, "err")
            start = len(read_bytes(out)) if os.path.exists(out) else 0
            rc = menu.run_and_wait(pane, "env %s %s 2> %s" % (setting, program, err))
            status = menu.status(rc)
            said = read_bytes(err).decode(errors="replace")
            name = program.split()[0]
            # karvosh goes on with its batch file after the menu's refusal.
            expect(status == 2 or name == "karvosh", "%s %s ended with status %d" % (setting, program, status))
            expect(said.count("\n") == 1 and words in said and said.startswith("karvo"),
                   "%s %s said %r" % (setting, program, said))
            time.sleep(0.2)
            written = read_bytes(out)[start:]
            drawn = [seq for seq in DRAWING if seq in written]
            expect(not drawn, "%s %s drew on the terminal: %r" % (setting, program, drawn))

    # xterm: Alt as an Escape prefix from the take-over to the end.
    pane.run("clear")
    start = len(read_bytes(out))
    rc = menu.run_and_wait(pane, "TERM=xterm karvo")
    M.wait_menu(pane, timeout=10)
    pane.raw(b"\x1be")  # Alt+E as xterm sends it in that mode: Edit opens
    pane.wait(lambda s: M.open_title(s) == 3, 3, "Edit by Alt+E")
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "the exit under TERM=xterm")
    written = read_bytes(out)[start:]
    on, back = written.find(b"\x1b[?1036s\x1b[?1036h"), written.rfind(b"\x1b[?1036r")
    check(on >= 0, "the escape-prefix mode was never set")
    check(back > on, "the escape-prefix mode was not put back at the end")
    check_back_in_shell(menu, pane, "the exit under TERM=xterm")


def scenario_gnu_screen(ctx):
    """Under GNU screen one press of Esc reaches the menu (screen would hold a
    lone Esc back while mouse reports are asked for), and Alt works."""
    if not shutil.which("screen"):
        raise Skip("GNU screen is not installed")
    menu = ctx.menu()
    screendir = os.path.join(menu.root, "screens")
    os.mkdir(screendir, 0o700)
    pane = shell_pane(menu)
    pane.run("SCREENDIR=%s screen -q -c /dev/null" % screendir)
    time.sleep(1)
    pane.run("karvo")
    M.wait_menu(pane, timeout=10)
    pane.keys("Escape")
    pane.wait_text("Exit to DOS?", 5)
    pane.keys("n")
    pane.wait_gone("Exit to DOS?", 5)
    pane.raw(b"\x1bo")  # Alt+O
    pane.wait(lambda s: M.open_title(s) == 4, 5, "Options by Alt+O under screen")
    M.exit_to_dos(pane)
    pane.wait_text("Type karvo and then press", 5)
    pane.run("exit")


def scenario_uninstalled_utf8_locale(ctx):
    """LANG=de_DE.UTF-8 where that locale is not installed (as over ssh): the
    menu draws UTF-8, and karvosh hands a program "café.txt", the name the
    batch line means. In the C locale, where é has no form, karvosh says so
    in one line and runs nothing."""
    menu = ctx.menu()
    M.first_run(menu, menu.pane())
    M.write_exe(menu.path("mkfile"), 'touch "$1"\n')
    with open(menu.path("T.BAT"), "wb") as f:
        f.write(b"@echo off\r\nmkfile caf\x82.txt\r\n")
    pane = menu.pane(extra_env={"LANG": "de_DE.UTF-8"})
    rc = menu.run_and_wait(pane, "%s /C 1" % menu.exe("karvosh"))
    s = M.wait_menu(pane, timeout=10)
    check(s.text(25).startswith(L.STATUS_PREFIX), "the menu does not draw UTF-8 under de_DE.UTF-8:\n" + s.dump())
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    pane.run("clear")
    rc = menu.run_and_wait(pane, "%s /C T" % menu.exe("karvosh"))
    check(menu.status(rc) == 0, "the batch under de_DE.UTF-8")
    names = sorted(os.listdir(os.fsencode(menu.dir)))
    check(b"caf\xc3\xa9.txt" in names, "no caf\u00e9.txt; the menu directory holds %r" % names)
    os.remove(os.path.join(os.fsencode(menu.dir), b"caf\xc3\xa9.txt"))

    pane = menu.pane(extra_env={"LANG": "C"})
    err = os.path.join(menu.root, "said")
    rc = menu.run_and_wait(pane, "%s /C T > %s" % (menu.exe("karvosh"), err))
    menu.status(rc)
    said = read_bytes(err).decode(errors="replace")
    check(said.count("\n") == 1 and "no form in the locale's encoding (ANSI_X3.4-1968)" in said,
          "karvosh in the C locale said %r" % said)
    left = [n for n in os.listdir(menu.dir) if n.lower().startswith("caf")]
    check(not left, "a file of another name was made: %r" % left)


# --- the sweep: every input answered at once ---------------------------------

SHOW = "C:}CD \\MENU}SHOW}C:}CD \\MENU}1}"


def sweep_menu_dir(ctx, directories=0):
    """A menu with an entry that shows a line and waits for Enter, a second
    page, and the calculator, started in a pane: what the sweep works on;
    with directories, as many directories D01 ... on drive C: as well."""
    menu = ctx.menu()
    for n in range(1, directories + 1):
        os.mkdir(os.path.join(menu.root, "D%02d" % n))
    M.first_run(menu, menu.pane())
    M.write_exe(menu.path("show"), "echo LAUNCHED\nread x\n")
    M.write_exe(menu.path("numro"), "echo NUMRO\nread x\n")
    M.fixture(menu, "page", "1", "slot", "1", "name", "Show", "command", SHOW)
    M.fixture(menu, "page", "1", "slot", "2", "name", "Another show", "command", SHOW)
    M.fixture(menu, "page", "2", "name", "Work")
    pane = menu.pane()
    pane.run("clear")
    M.start_menu(menu, pane)
    return menu, pane


def sweep_case(ctx, name, body, directories=0):
    menu, pane = sweep_menu_dir(ctx, directories)
    watch = S.Watch(pane, name)
    return name, lambda: body(watch)


def message_box(w):
    """A message box (About): a typed letter, Enter and Esc each close it."""
    for how in ("x", "Enter", "Escape"):
        S.open_menu(w, 0)
        w.key("Enter on About", "Enter", expect=lambda s: s.contains("Application Menu System"))
        if how == "x":
            w.text("typing in the About box", "x", expect=S.at_menu)
        else:
            w.key("%s in the About box" % how, how, expect=S.at_menu)


def line_editor(w):
    """A line editor: what is typed shows, Esc leaves, Enter goes on."""
    S.open_menu(w, 3)
    S.highlight(w, 0)
    w.key("Enter on Add Application", "Enter", expect=lambda s: s.contains("NEW application:"))
    w.text("typing a name", "Ab", expect=lambda s: s.contains("Ab"))
    w.key("Esc in the name box", "Escape", expect=S.at_menu)
    w.key("Enter on Add Application", "Enter", expect=lambda s: s.contains("NEW application:"))
    w.text("typing a name", "Zed")
    w.key("Enter in the name box", "Enter", expect=lambda s: s.contains("File Location Service"))
    S.leave_to_menu(w, "the File Location Service")


def edit_item(w, text):
    """Highlights the Edit menu's item of that text."""
    S.open_menu(w, 3)
    items = S.box_items(w.screen())
    S.highlight(w, next(i for i, item in enumerate(items) if item.text == text))


def password_prompt(w):
    """A password prompt: the cursor moves as unseen letters are typed; Esc
    and Enter end it."""
    for how in ("Escape", "Enter"):
        edit_item(w, "DOS Security")
        w.key("Enter on DOS Security", "Enter", expect=lambda s: s.contains("Enter NEW DOS PASSWORD"))
        w.text("typing a password", "pw")
        w.key("%s in the password prompt" % how, how)
        S.leave_to_menu(w, "the password prompt")


def list_box(w):
    """A list box: a letter moves the highlight, Esc leaves, Enter chooses."""
    edit_item(w, "Edit Page")
    w.key("Enter on Edit Page", "Enter", expect=lambda s: s.contains("Work"))
    row, highlighted = M.highlighted_item(w.screen())
    w.text("typing the letter of the page not highlighted", "M" if highlighted == "Work" else "W")
    w.key("Esc in the page list", "Escape")
    S.leave_to_menu(w, "the page list")
    edit_item(w, "Edit Page")
    w.key("Enter on Edit Page", "Enter", expect=lambda s: s.contains("Work"))
    w.key("Enter in the page list", "Enter", expect=lambda s: s.contains("EDIT PAGE NAME:"))
    S.leave_to_menu(w, "the page name")


def colour_picker(w):
    """The colour picker: an arrow moves the mark, Esc and Enter end it;
    then H on the hot-key line."""
    for how in ("Escape", "Enter"):
        S.open_menu(w, 4)
        S.highlight(w, 0)
        s = w.key("Enter on Video", "Enter", expect=lambda s: s.contains("Monochrome"))
        row, item = M.highlighted_item(w.screen(), 3, 4, 41, 54)
        if item != "Color":
            w.key("Down to Color", "Down")
        w.key("Enter on Color", "Enter", expect=lambda s: s.contains("Background color"))
        w.key("Right in the colour picker", "Right")
        w.key("%s in the colour picker" % how, how, expect=lambda s: s.contains("Change HOTKEY color"))
        w.text("typing H on the hot-key line", "h")
        w.key("Enter on the hot-key line", "Enter", expect=S.at_menu)


def confirmation_box(w):
    """A confirmation box: its letter, Esc and Enter."""
    w.key("Esc at the menus", "Escape", expect=lambda s: s.contains("Exit to DOS?"))
    w.text("typing n in the question", "n", expect=S.at_menu)
    w.key("Esc at the menus", "Escape", expect=lambda s: s.contains("Exit to DOS?"))
    w.key("Esc in the question", "Escape", expect=S.at_menu)
    w.key("Esc at the menus", "Escape", expect=lambda s: s.contains("Exit to DOS?"))
    w.key("Enter in the question", "Enter", expect=lambda s: s.contains("and then press"))


def locator_keys(w):
    """karvo0's keys, each answered at once: the arrows in the list and
    across its columns and pages, Enter on a directory, Esc."""
    S.open_menu(w, 3)
    S.highlight(w, 0)
    w.key("Enter on Add Application", "Enter", expect=lambda s: s.contains("NEW application:"))
    w.text("typing a name", "Loc")
    w.key("Enter in the name box", "Enter", expect=lambda s: s.contains("D01"))
    for k in ("Down", "Down", "Right", "Up", "Left", "Right", "Right", "Right", "Up"):
        w.key("%s in the File Location Service" % k, k)
    w.key("Left to the first column", "Left")
    # The list laid out again for the rows of a window made larger and back.
    for cols, rows in ((100, 40), (80, 25)):
        w.step("a resize to %dx%d in the File Location Service" % (cols, rows), lambda: w.pane.resize(cols, rows),
               expect=lambda s, rows=rows: s.text(rows).startswith(" Esc=Exit \u2502"))
    w.key("Enter on a directory", "Enter", expect=lambda s: s.contains("<parent>"))
    w.key("Esc in the File Location Service", "Escape")
    S.leave_to_menu(w, "the File Location Service")


def resizes(w):
    """The terminal made larger, smaller and too small while the menu waits."""
    for cols, rows in ((100, 40), (80, 24), (70, 20), (80, 25)):
        w.step("a resize to %dx%d" % (cols, rows), lambda: w.pane.resize(cols, rows))
    w.pane.wait(S.at_menu, 5, "the menus at 80x25")


def scenario_sweep(ctx):
    """Every item of every menu by its hot key, by Enter and by a click; each
    kind of box; karvo0's keys; a resize: every input, sent to an idle
    program, changes the screen within one frame time."""
    cases = []
    for way in ("hot", "enter", "click"):
        parts = 1 if way == "hot" else 3  # the Edit menu in parts, at once (few of its items have hot keys)
        for part in range(parts):
            cases.append(sweep_case(ctx, "Edit by %s, part %d" % (way, part + 1),
                                    lambda w, way=way, part=part, parts=parts: S.sweep_menu(w, 3, way, part=(part, parts))))

        def title_and_entries(w, way=way):
            S.sweep_menu(w, 0, way)
            S.sweep_menu(w, 1, way)

        def pages_and_options(w, way=way):
            S.sweep_menu(w, 2, way, order=[1, 0])  # another page each time
            S.sweep_menu(w, 4, way)
        cases.append(sweep_case(ctx, "About and the entries by %s" % way, title_and_entries))
        cases.append(sweep_case(ctx, "Page and Options by %s" % way, pages_and_options))
    for box in (message_box, line_editor, password_prompt, list_box, colour_picker, confirmation_box):
        cases.append(sweep_case(ctx, box.__name__.replace("_", " "), box))
    cases.append(sweep_case(ctx, "karvo0", locator_keys, directories=60))
    cases.append(sweep_case(ctx, "resizes", resizes))
    failures = S.run_parallel(cases)
    check(not failures, "\n".join(failures))


def scenario_bad_input(ctx):
    """Resize storms with keys among them, Esc held down, Alt in every form:
    never a frozen screen, a crash or a lost key."""
    menu, pane = sweep_menu_dir(ctx)
    w = S.Watch(pane, "bad input")
    karvo = harness.wait_pid(menu.exe("karvo"), menu.dir)

    # A hundred resizes between 80x24 and 200x60, a Right among every ten:
    # ten Rights from Applications leave Applications open again.
    for n in range(100):
        harness.tmux("resize-window", "-t", pane.name, "-x", "200" if n % 2 else "80", "-y", "60" if n % 2 else "24")
        if n % 10 == 5:
            harness.tmux("send-keys", "-t", pane.name, "Right")
    pane.resize(80, 25)
    s = pane.wait(lambda s: S.at_menu(s) and M.open_title(s) == 1, 10, "the menus after the storm, Applications open")
    L.check_desktop_row(s, 24)
    check(harness.wait_pid(menu.exe("karvo"), menu.dir) == karvo, "the menu program did not live through the storm")
    w.key("Right after the storm", "Right", expect=lambda s: M.open_title(s) == 2)

    # A hundred more, down to 70x20 and back: what is typed while too small
    # is dropped, and the menu comes back whole.
    for n in range(100):
        harness.tmux("resize-window", "-t", pane.name, "-x", "70" if n % 2 else "80", "-y", "20" if n % 2 else "25")
    pane.resize(80, 25)
    pane.wait(S.at_menu, 10, "the menus after the storm below 80x24")
    w.key("Right after the second storm", "Right", expect=lambda s: M.open_title(s) == 3)

    # Esc held down: forty Escapes at the terminal's repeat rate, and forty
    # in one read. Each is one Esc: the question opens and closes twenty
    # times, and the menus are there at the end.
    for burst in (False, True):
        if burst:
            pane.raw(b"\x1b" * 40, pause=0)
        else:
            for _ in range(40):
                pane.raw(b"\x1b", pause=0.03)
        pane.wait(lambda s: S.at_menu(s) and not s.contains("Exit to DOS?"), 10,
                  "the menus after Esc held%s" % (" in one read" if burst else ""))
        w.key("Left after Esc held", "Left", expect=lambda s: M.open_title(s) is not None)
    w.key("Right to Page", "Right", expect=lambda s: M.open_title(s) == 2)

    # Alt in every form: an Escape prefix, xterm's modifier forms, rxvt's
    # Escape before a sequence, and the 8-bit form of a terminal without
    # the escape-prefix mode (a character, taken as one).
    w.step("Alt+O as an Escape prefix", lambda: pane.raw(b"\x1bo", pause=0), expect=lambda s: M.open_title(s) == 4)
    w.step("Alt+P as an Escape prefix", lambda: pane.raw(b"\x1bP", pause=0), expect=lambda s: M.open_title(s) == 2)
    w.step("Alt+O again", lambda: pane.raw(b"\x1bo", pause=0), expect=lambda s: M.open_title(s) == 4)
    for form in (b"\x1b[1;3A", b"\x1b[1;3B", b"\x1b\x1b[B", b"\x1b[6;3~", b"\xc3\xa5", b"\xe5", b"\x1b1"):
        pane.raw(form, pause=0.05)
    w.step("Alt+E after them", lambda: pane.raw(b"\x1be", pause=0), expect=lambda s: M.open_title(s) == 3)
    check(harness.wait_pid(menu.exe("karvo"), menu.dir) == karvo, "the menu program did not live through the Alt forms")
    M.exit_to_dos(pane)
    pane.wait_text("and then press", 5)


def scenario_window_made_smaller(ctx):
    """Started in a plain bash at 100x40, the window made 80x24: the menu
    laid out for 24 rows at once, then a launch and the return at 80x24."""
    menu = ctx.menu()
    marks = with_mark(menu)
    M.first_run(menu, menu.pane())
    mark_entry(menu)
    pane = shell_pane(menu, 100, 40)
    pane.run("karvo")
    M.wait_menu(pane, row=40, timeout=10)
    M.open_menu(pane, 3)
    pane.resize(80, 24)
    s = pane.wait(lambda s: L.status_shown(s, row=24) and M.open_title(s) == 3, 5, "the Edit menu at 80x24")
    check_main_screen_rows(s, 24)
    M.launch_entry(pane, "Mark", marks, 1)
    s = M.wait_menu(pane, row=24, timeout=15)
    check_main_screen_rows(s, 24)
    M.exit_to_dos(pane)
    pane.wait_text("Type karvo and then press", 5)
    check_back_in_shell(menu, pane, "the exit at 80x24")


def check_main_screen_rows(s, rows):
    L.check_desktop_row(s, rows - 1)
    L.check_status_line(s, "Main Menu", rows)

"""First run, the main screen, the five menus, the exit question, the mouse
and the clock, and the same screen under other terminal types and sizes."""

import datetime
import re
import time

from harness import Failure, check, expect
import layouts as L
import menu_ops as M


def check_main_screen(s, rows=25, desktop=23):
    L.check_title_bar(s)
    for r in (6, rows // 2, rows - 1):
        L.check_desktop_row(s, r, desktop)
    L.check_status_line(s, "Main Menu", rows)


CLOCK = r"(\d\d)-(\d\d)-(\d\d)  ?(\d?\d):(\d\d)([ap])\s*$"


def check_clock(s):
    m = re.search(CLOCK, s.text(1))
    check(m, "no clock on the bar: %r" % s.text(1))
    now = datetime.datetime.now()
    shown = [int(x) for x in m.groups()[:5]]
    hour = shown[3] % 12 + (12 if m.group(6) == "p" else 0)
    check((shown[0], shown[1], shown[2]) == (now.month, now.day, now.year % 100),
          "clock date %s-%s-%s is not today" % tuple(m.groups()[:3]))
    minutes = abs((hour * 60 + shown[4]) - (now.hour * 60 + now.minute))
    check(minutes <= 1 or minutes >= 1439, "clock shows %s:%s, now is %s" % (m.group(4), m.group(5), now))
    return m.group(0)


def scenario_first_run_and_menus(ctx):
    menu = ctx.menu()
    pane = menu.pane()

    # First run: 1.BAT and the settings, then the ClosingScreen above the prompt.
    M.first_run(menu, pane)
    L.check_page_batch(menu, 1)
    L.check_first_run_settings(menu)
    check(not menu.exists("karvogo.bat"), "the first run wrote karvogo.bat")
    s = pane.screen()
    L.check_closing_screen(s)
    check(s.cursor[0] == 22, "prompt after the first run on row %d, not 22" % s.cursor[0])
    check(s.text(22).startswith("$"), "no prompt on row 22: %r" % s.text(22))
    L.check_terminal_restored(menu, pane, "the first run")

    # The menu through the page batch.
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    L.check_start_files(menu)
    L.check_idle_launch(menu)
    s = pane.wait(lambda s: re.search(CLOCK, s.text(1)), 2, "the clock on the bar")
    check_main_screen(s)
    check(M.open_title(s) == 1, "the menus do not open on Applications")
    check(s.text(3).find("your application here") >= 0, "Applications box lacks the entry:\n" + s.dump())
    check_clock(s)

    # Right through all five menus and round again.
    expected = {2: "Main Menu", 3: "Add Application", 4: "Video", 0: "About kARVO v4.50...", 1: "your application here"}
    for m in (2, 3, 4, 0, 1):
        pane.keys("Right")
        s = pane.wait(lambda s: M.open_title(s) == m, 3, "menu %d" % m)
        check(expected[m] in s.text(3), "menu %d shows %r on row 3" % (m, s.text(3)))
        L.check_status_line(s, "Main Menu")
    check("Calculator" not in pane.screen().text(4), "Calculator offered without NUMRO")

    # Alt+E: the Edit box at columns 34-57, rows 2-16, shadow to 59 and row 17.
    pane.keys("M-e")
    try:
        s = pane.wait(lambda s: M.open_title(s) == 3, 3, "Edit by Alt+E")
    except Failure:
        expect(False, "Alt+E does not open the Edit menu")
        pane.keys("e")
        s = pane.wait(lambda s: M.open_title(s) == 3, 3, "Edit by the letter e")
    check(s.cell(2, 34).ch == "\u250c" and s.cell(2, 57).ch == "\u2510", "Edit box top frame not at 34-57")
    check(s.cell(16, 34).ch == "\u2514" and s.cell(16, 57).ch == "\u2518", "Edit box bottom frame not on row 16")
    check(s.text(15, 36, 50) == "System Security", "row 15 reads %r" % s.text(15))
    check(s.cell(7, 34).ch == "\u251c", "separator not drawn on row 7")
    shadow = [(r, c) for r in range(3, 18) for c in (58, 59) if s.attr(r, c) != 8]
    shadow += [(17, c) for c in range(36, 60) if s.attr(17, c) != 8]
    check(not shadow, "Edit box shadow cells not in attribute 8: %s" % shadow[:5])
    L.check_desktop_row(s, 10, first=60, last=80)
    L.check_desktop_row(s, 18)
    pane.keys("Down", "Down")
    s = pane.screen()
    row, item = M.highlighted_item(s)
    check(item == "Delete Application", "Down twice highlights %r" % item)

    # Esc: the exit question; NO returns to the same menu and item.
    pane.keys("Escape")
    s = pane.wait_text("Exit to DOS?", 3)
    check(s.find("Exit to DOS?") == (8, 24), "question at %s" % (s.find("Exit to DOS?"),))
    check(s.text(15, 27, 36) == "   YES    " and s.attr(15, 28) == 15, "YES button not selected")
    check(s.text(15, 43, 52) == "    NO    " and s.attr(15, 44) == 112, "NO button wrong")
    pane.keys("n")
    s = pane.wait(lambda s: not s.contains("Exit to DOS?") and M.open_title(s) == 3, 3, "the Edit menu after NO")
    row, item = M.highlighted_item(s)
    check(item == "Delete Application", "after NO the highlight is on %r" % item)
    L.check_status_line(s, "Main Menu")
    for r in (6, 17, 18):
        L.check_desktop_row(s, r, first=1, last=33)

    # A click on a title opens that menu; a click on Page too.
    pane.click(1, 30)
    s = pane.wait(lambda s: M.open_title(s) == 2, 3, "the Page menu by a click")
    pane.click(1, 43)
    s = pane.wait(lambda s: M.open_title(s) == 4, 3, "the Options menu by a click")
    check(pane.info("#{mouse_any_flag}") == "1", "mouse reporting is off while the menu runs")
    # The clock is written on the driver's next pass after a redraw.
    s = pane.wait(lambda s: re.search(CLOCK, s.text(1)), 2, "the clock on the bar")
    check_clock(s)

    # A click on the program-title menu, then on its item, opens the About
    # box; a click closes it again.
    pane.click(1, 5)
    s = pane.wait(lambda s: M.open_title(s) == 0, 3, "the system menu by a click")
    pane.click(3, 20)
    s = pane.wait(lambda s: s.contains("is an Application Menu System"), 3, "the About box by a click on its item")
    pane.click(20, 40)
    s = pane.wait(lambda s: not s.contains("is an Application Menu System") and M.open_title(s) == 0, 3,
                  "the About box closed by a click and the menu back")
    L.check_status_line(s, "Main Menu")

    # Esc, YES: the ClosingScreen with the prompt on row 22, idle launch batch.
    M.exit_to_dos(pane)
    status = menu.status(rc)
    check(status == 0, "karvosh /C 1 ended with %d" % status)
    s = pane.screen()
    L.check_closing_screen(s)
    check(s.cursor[0] == 22, "prompt on row %d after the exit, not 22" % s.cursor[0])
    L.check_idle_launch(menu)
    L.check_terminal_restored(menu, pane, "leaving to DOS")


def terminal_variant(ctx, term, cols, rows, lines=None, lang="C.UTF-8"):
    menu = ctx.menu()
    pane = menu.pane(cols=cols, rows=rows, term=term, extra_env={"LANG": lang})
    M.first_run(menu, pane)
    if lines is not None:
        data = bytearray(menu.read("KARVO.CNF"))
        data[26:28] = lines.to_bytes(2, "little")
        with open(menu.path("KARVO.CNF"), "wb") as f:
            f.write(data)
    pane.run("clear")
    want_rows = rows  # the terminal's, whatever line count is stored
    rc = menu.run_and_wait(pane, "%s /C 1" % menu.exe("karvosh"))
    try:
        M.wait_menu(pane, row=want_rows)
    except Failure:
        s = pane.screen()
        at = [r for r in range(1, rows + 1) if s.text(r).startswith(L.STATUS_PREFIX)]
        raise Failure("status line on row(s) %s, want row %d" % (at, want_rows))
    s = pane.screen()
    check_main_screen(s, want_rows)
    pane.keys("Right", "Right")
    s = pane.wait(lambda s: M.open_title(s) == 3, 3, "Edit after two Right keys (%s)" % term)
    pane.keys("Down", "End", "Up")
    s = pane.screen()
    row, item = M.highlighted_item(s)
    check(item in ("DOS Security", "Delete Application", "Edit Application"),
          "keys decoded wrongly under %s: highlight on %r" % (term, item))
    pane.keys("o")
    pane.wait(lambda s: M.open_title(s) == 4, 3, "Options by its letter under %s" % term)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status under %s" % term)
    L.check_terminal_restored(menu, pane, "the exit under %s" % term)


def scenario_terminals(ctx):
    variants = [("TERM=tmux-256color", "tmux-256color", 80, 25, None),
                ("TERM=screen-256color", "screen-256color", 80, 25, None),
                ("TERM=linux", "linux", 80, 25, None),
                ("80x50, line count 25", "xterm-256color", 80, 50, None),
                ("80x50, line count 50", "xterm-256color", 80, 50, 50),
                ("80x50, line count 0 (the terminal's)", "xterm-256color", 80, 50, 0)]
    for label, term, cols, rows, lines in variants:
        try:
            terminal_variant(ctx, term, cols, rows, lines)
        except Failure as e:
            expect(False, "%s: %s" % (label, str(e).split("\n")[0]))


def scenario_stored_line_count(ctx):
    """A line count the terminal cannot be switched to: the menu shows the
    terminal's 25 rows, ends normally, and KARVO.CNF keeps the count."""
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    data = bytearray(menu.read("KARVO.CNF"))
    data[26:28] = (50).to_bytes(2, "little")
    with open(menu.path("KARVO.CNF"), "wb") as f:
        f.write(data)
    pane.run("clear")
    rc = menu.run_and_wait(pane, "%s /C KARVO 1" % menu.exe("karvosh"))
    s = M.wait_menu(pane, row=25)
    check_main_screen(s)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "a stored line count of 50 on 25 rows ended with status %d" % menu.status(rc))
    check(menu.read("KARVO.CNF") == bytes(data), "KARVO.CNF changed")
    L.check_terminal_restored(menu, pane, "a stored line count of 50")

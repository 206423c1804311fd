"""Options: the colour scheme with a background from the picker, the hot-key
colour, both kept across a restart; the calculator as a child program."""

import os
import shutil
import time

from harness import Skip, check, expect
import layouts as L
import menu_ops as M


def scenario_options(ctx):
    menu = ctx.menu()
    calc_marker = os.path.join(menu.root, "numro-ran")
    M.write_exe(menu.path("numro"), "echo calculator > %s\n" % calc_marker)
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)

    # Video, Color, one step right in the picker: grey on green (39).
    M.open_menu(pane, 4)
    M.move_to_item(pane, "Video")
    pane.keys("Enter")
    pane.wait_text("Identify your video type...", 5)
    s = pane.screen()
    row, item = M.highlighted_item(s, first_row=2)
    check(item == "Color", "the video list opens on %r with the colour preset in use" % item)
    pane.keys("Enter")
    pane.wait_text("Choose your Background color", 5)
    pane.keys("Right")
    pane.keys("Enter")
    s = pane.wait_text("Change HOTKEY color", 5)
    for r in (2, 20, 24):
        L.check_desktop_row(s, r, colour=39)
    pane.keys("h")
    s = pane.screen()
    check(s.text(10, 69, 72).strip() == "1", "hot-key number after H from 15 reads %r" % s.text(10, 69, 72))
    pane.keys("Enter")
    M.wait_menu(pane)
    st = L.Settings(menu.read("KARVO.CNF"))
    check(st.colours == (39, 112, 27, 79, 48, 1), "CNF colours after Video: %r" % (st.colours,))

    # Calculator runs NUMRO and the menu comes back.
    M.open_menu(pane, 4)
    M.move_to_item(pane, "Calculator")
    pane.keys("Enter")
    end = time.time() + 10
    while not os.path.exists(calc_marker):
        check(time.time() < end, "NUMRO never ran:\n" + pane.screen().dump())
        time.sleep(0.1)
    s = M.wait_menu(pane)
    L.check_desktop_row(s, 20, colour=39)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    L.check_terminal_restored(menu, pane, "the options session")

    # The colours survive a restart: desktop 39, hot letters blue on grey.
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    s = pane.screen()
    for r in (6, 12, 24):
        L.check_desktop_row(s, r, colour=39)
    check(s.attr(1, 29) == 113, "hot letter P of Page in %d, want 113" % s.attr(1, 29))
    L.check_status_line(s, "Main Menu")
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status after the restart")


def scenario_demo_menu(ctx):
    """The demo menu that the README's first command opens, built by
    karvo-demo: its entries are shown, one launches and the menu comes back,
    and its NUMRO calculator runs and returns."""
    menu = ctx.menu()
    if not os.path.exists(menu.exe("karvo-demo")):
        raise Skip("karvo-demo is not built in %s" % ctx.bindir)
    # The demo points at programs in the host's own directories: C: is /.
    shutil.rmtree(menu.dir)
    pane = menu.pane(extra_env={"KARVO_DRIVES": "C=/"})
    pane.run("%s %s" % (menu.exe("karvo-demo"), menu.dir))
    end = time.time() + 10
    while not os.path.exists(menu.path("1.BAT")) and time.time() < end:
        time.sleep(0.1)
    check(os.path.exists(menu.path("1.BAT")), "karvo-demo made no menu")
    pane.run("cd %s && clear" % menu.dir)
    rc = M.start_menu(menu, pane)
    s = pane.screen()
    check(s.contains("Directory listing") and s.contains("Disk usage"), "the demo's entries:\n" + s.dump())

    # Disk usage runs df with a pause; a key brings the menu back.
    M.move_to_item(pane, "Disk usage")
    pane.keys("Enter")
    pane.wait_text("Press any key to continue", 10)
    pane.keys("x")
    M.wait_menu(pane)

    # NUMRO: the demo's calculator around bc.
    M.open_menu(pane, 4)
    M.move_to_item(pane, "Calculator")
    pane.keys("Enter")
    pane.wait_text("NUMRO calculator", 10)
    pane.run("6*7")
    pane.wait(lambda s: any(s.text(r).strip() == "42" for r in range(1, 26)), 5, "bc's answer")
    pane.run("quit")
    M.wait_menu(pane)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    L.check_terminal_restored(menu, pane, "leaving the demo")

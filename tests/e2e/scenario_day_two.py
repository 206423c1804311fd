"""A user's second day: a menu of real programs made in minutes, and no
step that silently goes wrong. Long listings in the File Location Service
jump by typed names and End; Esc there adds nothing; every launch comes
back, a failing one after a pause; Esc in a delete list deletes nothing;
programs from the PATH start at home; karvo N refuses a page that is not
there; names beyond ASCII keep their letters; the desktop's terminal
programs become a menu in one command."""

import os
import shutil
import time

from harness import Skip, check, lines_of
import layouts as L
import menu_ops as M

HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP_FIXTURE = os.path.join(HERE, "..", "menutext", "desktop")


def scenario_typed_names_and_end(ctx):
    """karvo0 on a directory of 2 000 programs: typing "ht" reaches HTOP, the
    hint row shows the name typed, and End reaches the last entry."""
    menu = ctx.menu()
    bin_dir = os.path.join(menu.root, "BIN")
    os.mkdir(bin_dir)
    marks = os.path.join(menu.root, "marks")
    for i in range(2000):
        M.write_exe(os.path.join(bin_dir, "p%04d" % i), "")
    M.write_exe(os.path.join(bin_dir, "htop"), 'echo htop >> %s\n' % marks)
    M.write_exe(os.path.join(bin_dir, "zz-last"), 'echo last >> %s\n' % marks)
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    M.name_new_application(pane, "Top")
    M.locator_choose(pane, ["BIN"])
    pane.wait(lambda s: s.text(1, 43, 48) == "C:\\BIN", 10, "the listing of BIN")
    pane.type("ht")
    s = pane.wait(lambda s: M.locator_on(s, "HTOP.EXE"), 5, "HTOP highlighted")
    check(s.text(25).startswith(" Esc=Exit \u2502 Find: HT"), "the hint row shows %r" % s.text(25))
    # A second later the hint is back.
    pane.wait(lambda s: "Point to the executable" in s.text(25), 5, "the hint row back")
    pane.keys("End")
    pane.wait(lambda s: M.locator_on(s, "ZZ-LAST.EXE"), 5, "the last entry highlighted")
    pane.keys("Home")
    pane.wait(lambda s: M.locator_on(s, "[-C-]"), 5, "the first entry highlighted")
    pane.type("ht")
    pane.wait(lambda s: M.locator_on(s, "HTOP.EXE"), 5, "HTOP highlighted again")
    pane.keys("Enter")
    M.locator_answer(pane, ["", ""])
    M.wait_menu(pane, timeout=10)
    M.launch_entry(pane, "Top", marks, 1)
    M.wait_menu(pane, timeout=15)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")


def scenario_cancel_changes_nothing(ctx):
    """Esc in karvo0 during Add Application leaves the page as it was; Esc
    in Delete Application's list deletes nothing; an entry without return
    lines comes back to the menu."""
    menu = ctx.menu()
    marks = os.path.join(menu.root, "marks")
    M.write_exe(os.path.join(menu.root, "mark"), 'echo "$(pwd)" >> %s\n' % marks)
    pane = menu.pane()
    M.first_run(menu, pane)
    M.fixture(menu, "page", "1", "slot", "1", "name", "Keep me", "command", "C:}CD \\}MARK}echo:}C:}CD \\MENU}1}")
    # Made by Esc in an older version: the drive and directory only.
    M.fixture(menu, "page", "1", "slot", "2", "name", "Only a directory", "command", "C:}CD \\}")
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    before = menu.read("KARVO_.1")

    M.name_new_application(pane, "Never added")
    pane.keys("Escape")
    M.wait_menu(pane, timeout=10)
    check(menu.read("KARVO_.1") == before, "Esc in the File Location Service changed the page")
    M.open_menu(pane, 1)
    check(not pane.screen().contains("Never added"), "the cancelled entry is in the menu")
    pane.keys("Escape")
    pane.wait_text("Exit to DOS?", 5)
    pane.keys("Right", "Enter")
    M.wait_menu(pane)

    M.edit_command(pane, "Delete Application")
    pane.wait(lambda s: s.contains("Only a directory"), 5, "the delete list")
    pane.keys("Down")
    pane.keys("Escape")
    # The list closes and no question comes: the Edit menu is open again.
    s = pane.wait(lambda s: not s.contains("Only a directory") and M.open_title(s) == 3, 5, "the Edit menu again")
    check(not s.contains("Delete this application?"), "Esc in the delete list asked:\n" + s.dump())
    check(menu.read("KARVO_.1") == before, "Esc in the delete list deleted an entry")

    # The entry that only changes directory runs its lines and comes back.
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Only a directory")
    pane.keys("Enter")
    M.wait_menu(pane, timeout=15)
    M.launch_entry(pane, "Keep me", marks, 1)
    M.wait_menu(pane, timeout=15)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")


def scenario_failures_are_seen(ctx):
    """A failing command pauses before the menu returns; a chain that ends
    without the menu says how to get it back."""
    menu = ctx.menu()
    M.first_run(menu, menu.pane())
    pane = menu.pane(extra_env={"COMSPEC": None})  # from a Linux shell
    M.fixture(menu, "page", "1", "slot", "1", "name", "Gone", "command", "C:}CD \\}NOSUCH}echo:}C:}CD \\MENU}1}")
    M.fixture(menu, "page", "1", "slot", "2", "name", "Released", "command", "C:}CD \\MENU}STOP}")
    with open(menu.path("STOP.BAT"), "wb") as f:
        f.write(L.crlf("@echo off", "echo stopped here"))
    pane.run("clear")
    rc = menu.run_and_wait(pane, menu.exe("karvo"))
    M.wait_menu(pane, timeout=10)
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Gone")
    pane.keys("Enter")
    pane.wait(lambda s: s.contains("Bad command or file name") and s.contains("Press any key to continue"), 10,
              "the failure and the pause")
    time.sleep(0.5)
    check(pane.screen().contains("Bad command or file name"), "the menu came back without a key")
    pane.keys("Space")
    M.wait_menu(pane, timeout=15)

    M.open_menu(pane, 1)
    M.move_to_item(pane, "Released")
    pane.keys("Enter")
    s = pane.wait(lambda s: s.contains("The menu has not come back; type karvo to return to it."), 10,
                  "the line that names karvo")
    check(s.contains("stopped here"), "the batch file did not run:\n" + s.dump())
    check(menu.status(rc) == 0, "exit status")


def scenario_path_programs_start_at_home(ctx):
    """The demo's Shell entry starts bash in the home directory, not in
    /usr/bin."""
    menu = ctx.menu()
    if not os.path.exists(menu.exe("karvo-demo")):
        raise Skip("karvo-demo is not built in %s" % ctx.bindir)
    if not shutil.which("bash"):
        raise Skip("no bash")
    shutil.rmtree(menu.dir)
    pane = menu.pane(extra_env={"KARVO_DRIVES": "C=/"})
    pane.run("%s %s" % (menu.exe("karvo-demo"), menu.dir))
    end = time.time() + 10
    while not os.path.exists(menu.path("1.BAT")) and time.time() < end:
        time.sleep(0.1)
    check(os.path.exists(menu.path("1.BAT")), "karvo-demo made no menu")
    pane.run("cd %s && clear" % menu.dir)
    rc = M.start_menu(menu, pane)
    out = os.path.join(menu.root, "where")
    M.move_to_item(pane, "Shell")
    pane.keys("Enter")
    time.sleep(1)
    pane.run("pwd > %s; exit" % out)
    M.wait_menu(pane, timeout=15)
    check(lines_of(out) == [menu.root], "the shell started in %r, not in the home directory" % lines_of(out))
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")


def scenario_missing_page_refused(ctx):
    """karvo 9 on a menu of three pages is refused in one line; nothing is
    written, and every page there is stays listed."""
    menu = ctx.menu()
    M.first_run(menu, menu.pane())
    pane = menu.pane(extra_env={"COMSPEC": None})  # from a Linux shell
    M.fixture(menu, "page", "2", "name", "Two")
    M.fixture(menu, "page", "3", "name", "Three")
    before = sorted(os.listdir(menu.dir))
    directory = menu.read("KARVO_.0")
    err = os.path.join(menu.root, "err")
    rc = menu.run_and_wait(pane, "%s 9 2> %s" % (menu.exe("karvo"), err))
    check(menu.status(rc) == 1, "karvo 9 did not fail")
    got = open(err).read()
    check(got == "karvo: there is no page 9: the menu has pages 1 to 3 (Edit, Add Page adds one)\n",
          "karvo 9 said %r" % got)
    check(sorted(os.listdir(menu.dir)) == before, "karvo 9 wrote files: %r" % sorted(os.listdir(menu.dir)))
    check(menu.read("KARVO_.0") == directory, "karvo 9 changed KARVO_.0")
    listing, _ = M.karvo_menu(menu, "list", menu.dir)
    check("Three" in listing, "karvo-menu list:\n" + listing)


def scenario_names_beyond_ascii(ctx):
    """café.sh is CAFÉSH~1.EXE in karvo0, found by typing "caf", named on the
    hint row, and launched from the menu."""
    menu = ctx.menu()
    tools = os.path.join(menu.root, "TOOLS")
    os.mkdir(tools)
    marks = os.path.join(menu.root, "marks")
    M.write_exe(os.path.join(tools, "caf\u00e9.sh"), 'echo cafe >> %s\n' % marks)
    M.write_exe(os.path.join(tools, "\u65e5\u672c\u8a9e\u30c4\u30fc\u30eb"), "")
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    M.name_new_application(pane, "Caf\u00e9")
    M.locator_choose(pane, ["TOOLS"])
    pane.wait(lambda s: s.text(1, 43, 50) == "C:\\TOOLS", 10, "the listing of TOOLS")
    s = pane.screen()
    check(s.contains("CAF\u00c9SH~1.EXE"), "no CAF\u00c9SH~1.EXE in the listing:\n" + s.dump())
    pane.keys("End")
    s = pane.wait(lambda s: "\u65e5\u672c\u8a9e\u30c4\u30fc\u30eb" in s.text(25), 5, "the Japanese name on the hint row")
    pane.type("caf")
    s = pane.wait(lambda s: M.locator_on(s, "CAF\u00c9SH~1.EXE"), 5, "CAF\u00c9SH~1.EXE")
    check("caf\u00e9.sh" in s.text(25), "the hint row shows %r" % s.text(25))
    pane.keys("Enter")
    M.locator_answer(pane, ["", ""])
    M.wait_menu(pane, timeout=10)
    field = L.ApplicationBlock(menu.read("KARVO_.1")).command(2)
    check(field.startswith(b"C:}CD \\TOOLS}CAF\x90SH~1}"), "the entry holds %r" % field)
    M.launch_entry(pane, "Caf\u00e9", marks, 1)
    M.wait_menu(pane, timeout=15)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")


def scenario_import_desktop(ctx):
    """import-desktop on the fixture of desktop entries, then a launch of an
    imported entry."""
    menu = ctx.menu()
    bin_dir = os.path.join(menu.root, "BIN")
    os.mkdir(bin_dir)
    marks = os.path.join(menu.root, "marks")
    for name in ("kt-top", "kt-edit", "kt-echo", "kt-shell"):
        M.write_exe(os.path.join(bin_dir, name), 'echo "%s $*" >> %s\n' % (name, marks))
    pane = menu.pane()
    M.first_run(menu, pane)
    env = {"PATH": bin_dir, "XDG_DATA_HOME": os.path.join(DESKTOP_FIXTURE, "user"),
           "XDG_DATA_DIRS": os.path.join(DESKTOP_FIXTURE, "data") + ":" + os.path.join(DESKTOP_FIXTURE, "system"),
           "LANG": "C.UTF-8", "LC_ALL": "de_DE.UTF-8"}
    out, _ = M.karvo_menu(menu, "import-desktop", menu.dir, env=env)
    for line in ("karvo-menu: added page 1, slot 2: Echo the price (echo.desktop)",
                 "karvo-menu: added page 1, slot 5: Systemmonitor (top.desktop)",
                 "karvo-menu: skipped hidden.desktop: it is Hidden",
                 "karvo-menu: skipped latin1.desktop: line 3 is not UTF-8",
                 "karvo-menu: 4 added in "):
        check(line in out, "import-desktop did not say %r:\n%s" % (line, out))
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    s = pane.screen()
    M.launch_entry(pane, "Echo the price", marks, 1)
    M.wait_menu(pane, timeout=15)
    check(lines_of(marks) == ["kt-echo price $5 %done"], "the entry ran %r" % lines_of(marks))
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")

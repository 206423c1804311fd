"""A new user's first hour: terminals of any size from 80x24, a start
typed at a plain Linux shell, --help, the right button and the box frame,
a new page's placeholder and a program called 1."""

import hashlib
import os
import shutil
import subprocess
import time

from harness import Failure, Skip, check, descendants, expect, lines_of
import layouts as L
import menu_ops as M
from scenario_start import check_main_screen

MENU_BACK_1 = "C:}CD \\MENU}1}"


def with_mark(menu):
    """MARK.EXE in C:\\WORK writes a line to the marks file; returns its path."""
    work = os.path.join(menu.root, "WORK")
    os.mkdir(work)
    marks = os.path.join(menu.root, "marks")
    M.write_exe(os.path.join(work, "mark"), 'echo "MARK-RAN"\necho "$(pwd)" >> %s\n' % marks)
    return marks


def mark_entry(menu, page=1, slot=1, name="Mark"):
    back = "C:}CD \\MENU}%d}" % page
    M.fixture(menu, "page", str(page), "slot", str(slot), "name", name, "command", "C:}CD \\WORK}MARK}echo:}" + back)


def shell_pane(menu, cols=80, rows=25):
    """A plain bash as a user has it: no COMSPEC, the programs on PATH."""
    path = "%s:/usr/local/bin:/usr/bin:/bin" % menu.bindir
    return menu.pane(cols, rows, extra_env={"COMSPEC": None, "PATH": path}, shell="bash --norc --noprofile")


def files_of(directory):
    """Every file below directory with a digest of its bytes and its mtime."""
    out = {}
    for base, _, names in os.walk(directory):
        for n in names:
            p = os.path.join(base, n)
            with open(p, "rb") as f:
                out[os.path.relpath(p, directory)] = (hashlib.sha1(f.read()).hexdigest(), os.stat(p).st_mtime_ns)
    return out


def check_back_in_shell(menu, pane, when):
    """The menu has ended into the user's shell: nothing of KARVO runs."""
    left = [c for c in descendants(pane.shell_pid()) if c[1] in ("karvo", "karvosh", "karvo0")]
    check(not left, "after %s still running: %s" % (when, left))
    L.check_terminal_restored(menu, pane, when)


def scenario_sizes(ctx):
    """80x24 (the default of xterm and ssh) and 100x40: the menus, a launch
    and the return, laid out for the terminal's rows."""
    for cols, rows in ((80, 24), (100, 40)):
        try:
            menu = ctx.menu()
            marks = with_mark(menu)
            pane = menu.pane(cols, rows)
            M.first_run(menu, pane)
            mark_entry(menu)
            pane.run("clear")
            rc = menu.run_and_wait(pane, "%s /C 1" % menu.exe("karvosh"))
            s = M.wait_menu(pane, row=rows)
            check_main_screen(s, rows)
            pane.keys("e")
            s = pane.wait(lambda s: M.open_title(s) == 3, 3, "the Edit menu")
            check(s.cell(2, 34).ch == "\u250c" and s.cell(16, 57).ch == "\u2518", "Edit box misplaced:\n" + s.dump())
            L.check_status_line(s, "Main Menu", rows)
            M.launch_entry(pane, "Mark", marks, 1)
            s = M.wait_menu(pane, row=rows, timeout=15)
            check_main_screen(s, rows)
            M.exit_to_dos(pane)
            check(menu.status(rc) == 0, "exit status at %dx%d" % (cols, rows))
            check(L.Settings(menu.read("KARVO.CNF")).lines == 25, "the stored line count changed")
        except Failure as e:
            expect(False, "%dx%d: %s" % (cols, rows, str(e).split("\n")[0]))


def scenario_small_start(ctx):
    """Started at 70x20: the size notice alone, keys typed meanwhile do
    nothing, and the menu paints once the terminal is 80x24."""
    menu = ctx.menu()
    pane = shell_pane(menu, 70, 20)
    pane.run("karvo")
    text = L.wait_size_notice(pane, 70, 20, 10)
    check(text.endswith("or press Esc to leave."), "the notice does not say what Esc does: %r" % text)
    pane.keys("Right", "Enter")
    time.sleep(0.3)
    pane.resize(80, 24)
    s = M.wait_menu(pane, row=24, timeout=5)
    check_main_screen(s, 24)
    check(M.open_title(s) == 1, "keys typed while too small acted: menu %s open" % M.open_title(s))
    check(not s.contains("Exit to DOS?"), "keys typed while too small asked to exit")
    M.exit_to_dos(pane)
    pane.wait_text("Type karvo and then press", 5)
    check_back_in_shell(menu, pane, "the small start")


def scenario_esc_while_small(ctx):
    """Esc while the size notice shows leaves as Exit to DOS would; with a DOS
    password set the notice says the terminal must be larger, and Esc stays."""
    menu = ctx.menu()
    pane = shell_pane(menu)
    pane.run("karvo")
    M.wait_menu(pane, timeout=10)
    before = files_of(menu.dir)
    M.open_menu(pane, 3)
    pane.keys("Enter")  # Add Application: the name box
    pane.wait_text("NEW application:", 5)
    pane.resize(40, 12)
    text = L.wait_size_notice(pane, 40, 12)
    check(text.endswith("or press Esc to leave."), "the notice does not say what Esc does: %r" % text)
    pane.keys("Escape")
    pane.wait(lambda s: "$ " in s.text(s_last_line(s)), 5, "the shell's prompt after Esc")
    check_back_in_shell(menu, pane, "Esc while too small")
    L.check_idle_launch(menu)
    check(files_of(menu.dir) == before, "leaving from the name box changed the menu's files")

    # A DOS password: Esc while too small does nothing, the notice says so.
    pane.resize(80, 25)
    pane.run("clear; karvo")
    M.wait_menu(pane, timeout=10)
    M.edit_command(pane, "DOS Security")
    pane.wait_text("Enter NEW DOS PASSWORD", 5)
    for _ in range(2):
        M.type_password(pane, "dospw")
    M.wait_menu(pane)
    pane.resize(40, 12)
    text = L.wait_size_notice(pane, 40, 12)
    check(text.endswith("to go on or to leave."), "the notice with a DOS password: %r" % text)
    pane.keys("Escape")
    time.sleep(0.5)
    pane.resize(80, 25)
    s = M.wait_menu(pane, timeout=5)
    check(not s.contains("Exit to DOS?"), "Esc while too small asked to exit")
    M.exit_to_dos(pane, dos_password="dospw")
    check_back_in_shell(menu, pane, "the exit with a DOS password")


def s_last_line(s):
    """The last row of a screen that holds anything."""
    for r in range(len(s.rows), 0, -1):
        if s.text(r).strip():
            return r
    return 1


def scenario_from_shell(ctx):
    """karvo typed in a plain bash in an empty directory: the menu, a launch
    and its return, Esc/YES back to bash; a missing page batch is written."""
    menu = ctx.menu()
    marks = with_mark(menu)
    pane = shell_pane(menu)
    pane.run("karvo")
    s = M.wait_menu(pane, timeout=10)
    check_main_screen(s)
    for name in ("KARVO.CNF", "1.BAT", "KARVO_.0", "KARVO_.1", "karvogo.bat"):
        check(menu.exists(name), "no %s after karvo in an empty directory" % name)
    L.check_page_batch(menu, 1)
    M.exit_to_dos(pane)
    s = pane.wait_text("Type karvo and then press \u25c4\u2518 to return to the menu...", 5)
    # Under it, the line that says the scenario's new name store was made.
    check(any(s.text(r).startswith("$") for r in (22, 23, 24)), "no bash prompt under the notice:\n" + s.dump())
    check_back_in_shell(menu, pane, "the first exit")

    # Again, with an entry and without 1.BAT: a launch comes back to the menu.
    mark_entry(menu)
    os.remove(menu.path("1.BAT"))
    pane.run("clear")
    pane.run("karvo")
    M.wait_menu(pane, timeout=10)
    L.check_page_batch(menu, 1)
    M.launch_entry(pane, "Mark", marks, 1)
    M.wait_menu(pane, timeout=15)
    M.exit_to_dos(pane)
    pane.wait_text("Type karvo and then press", 5)
    check_back_in_shell(menu, pane, "a launch from a shell start")
    check(lines_of(marks) == [os.path.join(menu.root, "WORK")], "MARK ran as %r" % lines_of(marks))

    # karvo N for a page whose batch is missing.
    M.fixture(menu, "page", "2", "name", "Work")
    os.remove(menu.path("2.BAT"))
    pane.run("clear")
    pane.run("karvo 2")
    M.wait_menu(pane, "Work", timeout=10)
    L.check_page_batch(menu, 2)
    M.exit_to_dos(pane)
    pane.wait_text("Type karvo and then press", 5)
    check_back_in_shell(menu, pane, "karvo 2")


def help_case(menu, pane, args, want):
    out = os.path.join(menu.root, "help.out")
    rc = menu.run_and_wait(pane, "karvo %s > %s" % (args, out))
    check(menu.status(rc) == 0, "karvo %s ended with %d" % (args, menu.status(rc)))
    with open(out) as f:
        text = f.read()
    check(text.startswith(want), "karvo %s wrote %r" % (args, text[:60]))
    os.remove(out)


def scenario_help(ctx):
    """--help, -h and --version answer on standard output and write nothing,
    also in a read-only directory; --, -x and --help=x start page 1."""
    menu = ctx.menu()
    pane = shell_pane(menu)
    for args, want in (("--help", "Usage: karvo"), ("-h", "Usage: karvo"), ("--version", "karvo (KARVO) 4.50")):
        help_case(menu, pane, args, want)
        check(os.listdir(menu.dir) == [], "karvo %s wrote %s" % (args, os.listdir(menu.dir)))
    s = pane.screen()
    check(not any(c.attr == 23 for r in s.rows for c in r), "a screen was drawn for --help")

    # A read-only directory (as another user when running as root, whom
    # permissions do not stop).
    nobody = None
    if os.geteuid() == 0 and shutil.which("setpriv"):
        import pwd
        nobody = pwd.getpwnam("nobody")
        probe = subprocess.run(["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
                                "--clear-groups", "test", "-x", menu.exe("karvo")])
        if probe.returncode != 0:
            nobody = None
    if nobody is not None:
        os.chmod(menu.dir, 0o555)
        try:
            ro = menu.pane(extra_env={"COMSPEC": None, "PATH": "%s:/usr/bin:/bin" % menu.bindir},
                           user=(nobody.pw_uid, nobody.pw_gid))
            out = "/tmp/karvo-help-%d" % os.getpid()
            rc = os.path.join("/tmp", "karvo-help-rc-%d" % os.getpid())
            ro.run("karvo --help > %s; echo $? > %s" % (out, rc))
            check(menu.status(rc) == 0, "--help in a read-only directory ended with %d" % menu.status(rc))
            check(open(out).read().startswith("Usage: karvo"), "--help in a read-only directory")
            os.remove(out)
            os.remove(rc)
            ro.close()
        finally:
            os.chmod(menu.dir, 0o755)
        check(os.listdir(menu.dir) == [], "--help in a read-only directory wrote %s" % os.listdir(menu.dir))

    # Arguments that only look like options are the menu's own: page 1.
    for args in ("--", "-x", "--help=x"):
        pane.run("clear")
        pane.run("karvo %s" % args)
        s = M.wait_menu(pane, timeout=10)
        check_main_screen(s)
        M.exit_to_dos(pane)
        pane.wait_text("Type karvo and then press", 5)
        check_back_in_shell(menu, pane, "karvo %s" % args)


def scenario_mouse_mends(ctx):
    """Clicks on the box frame do nothing, the highlighted blank before the
    right frame chooses, and a right button held across three dialogs
    neither cancels the menu nor writes a file."""
    menu = ctx.menu()
    marks = with_mark(menu)
    pane = menu.pane()
    M.first_run(menu, pane)
    mark_entry(menu)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    # Applications: "Mark" in a box of columns 14 to 21, rows 2 to 4.
    s = pane.wait(lambda s: M.open_title(s) == 1 and s.cell(3, 21).ch == "\u2502", 3, "the Applications box")
    for row, col in ((3, 21), (3, 14), (2, 17), (4, 17)):
        pane.click(row, col)
        time.sleep(0.3)
        s = pane.screen()
        check(M.open_title(s) == 1 and not s.contains("Exit to DOS?"),
              "a click on the frame at %d,%d left the menu:\n%s" % (row, col, s.dump()))
    check(lines_of(marks) == [], "a frame click launched")
    pane.click(3, 20)  # highlighted, before the right frame
    M.wait_menu(pane, timeout=15)
    check(lines_of(marks) == [os.path.join(menu.root, "WORK")], "the click on the highlighted blank did not launch")

    before = files_of(menu.dir)
    press, release = "\x1b[<2;40;20M", "\x1b[<2;40;20m"
    # 1: the About box, closed by the right press, which stays held.
    M.open_menu(pane, 0)
    pane.keys("Enter")
    pane.wait_text("is an Application Menu System", 5)
    pane.raw(press.encode())
    s = pane.wait(lambda s: not s.contains("is an Application Menu System"), 5, "the About box to close")
    time.sleep(0.5)
    check(not pane.screen().contains("Exit to DOS?"), "the held right button cancelled the menu")
    # 2: a list box opened while it is held stays open.
    M.edit_command(pane, "Page Security")
    time.sleep(0.6)
    s = pane.screen()
    check(s.contains("Main Menu") and s.cell(5, 20).ch == "\u2554", "the page list did not stay open:\n" + s.dump())
    pane.keys("Escape")
    # 3: the exit question, answered NO.
    pane.keys("Escape")
    pane.wait_text("Exit to DOS?", 5)
    pane.keys("n")
    pane.wait_gone("Exit to DOS?")
    pane.raw(release.encode())
    time.sleep(0.5)
    s = pane.screen()
    check(L.status_shown(s) and not s.contains("Exit to DOS?"), "the release acted:\n" + s.dump())
    check(files_of(menu.dir) == before, "a file was written while the right button was held")
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")


def scenario_new_page_placeholder(ctx):
    """A page added after one with a program: its placeholder runs nothing,
    and launching it brings the menu back on its page."""
    menu = ctx.menu()
    marks = with_mark(menu)
    pane = menu.pane()
    M.first_run(menu, pane)
    mark_entry(menu)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    M.edit_command(pane, "Add Page")
    pane.wait_text("EDIT PAGE NAME:", 5)
    pane.type("Fresh")
    pane.keys("Enter")
    M.wait_menu(pane)
    M.choose(pane, 2, "Fresh")
    M.wait_menu(pane, "Fresh")
    block = L.ApplicationBlock(menu.read("KARVO_.2"))
    check(all(block.command(i) == b"\0" * 120 for i in range(1, 20)), "the new page holds commands")
    M.choose(pane, 1, "your application here")
    M.wait_menu(pane, "Fresh", timeout=10)
    check(lines_of(marks) == [], "the placeholder ran MARK")
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")


def scenario_program_named_1(ctx):
    """A program called 1 keeps its name in the entry; only the restart
    line names the page."""
    menu = ctx.menu()
    bin_dir = os.path.join(menu.root, "BIN")
    os.mkdir(bin_dir)
    marks = os.path.join(menu.root, "marks")
    M.write_exe(os.path.join(bin_dir, "1"), 'echo "$(pwd)" >> %s\n' % marks)
    pane = menu.pane()
    M.first_run(menu, pane)
    M.fixture(menu, "page", "2", "name", "Work")
    pane.run("clear")
    rc = menu.run_and_wait(pane, "%s /C 2" % menu.exe("karvosh"))
    M.wait_menu(pane, "Work")
    M.name_new_application(pane, "One")
    M.locator_choose(pane, ["BIN", "1.EXE"], ["", ""])
    M.wait_menu(pane, "Work", timeout=10)
    field = L.ApplicationBlock(menu.read("KARVO_.2")).command(2)
    check(field == L.padded("C:}CD \\BIN}1}echo:}C:}CD \\MENU}2}", 120), "the entry holds %r" % field)
    M.launch_entry(pane, "One", marks, 1)
    M.wait_menu(pane, "Work", timeout=15)
    check(lines_of(marks) == [bin_dir], "the program 1 ran as %r" % lines_of(marks))
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")


def scenario_resize_everywhere(ctx):
    """Below 80x24 and back during the menus, a dialog, the list box and the
    password prompt, and up to 300x100: nothing acts, nothing is written,
    and each screen comes back as it was."""
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    M.fixture(menu, "page", "2", "name", "Work", "password", "pagepw")
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    before = files_of(menu.dir)

    def shrink_and_back(what, shown):
        for cols, rows in ((70, 20), (80, 24), (300, 100), (80, 25)):
            pane.resize(cols, rows)
            if rows < 24:
                L.wait_size_notice(pane, cols, rows)
                pane.keys("Right")  # dropped while too small
            else:
                pane.wait(lambda s: s.contains(shown) and L.status_shown(s, row=rows), 5,
                          "%s at %dx%d" % (what, cols, rows))
        s = pane.wait(lambda s: s.contains(shown), 5, "%s back at 80x25" % what)
        return s

    M.open_menu(pane, 3)
    shrink_and_back("the Edit menu", "Add Application")
    pane.keys("Escape")
    shrink_and_back("the exit question", "Exit to DOS?")
    pane.keys("n")
    pane.wait_gone("Exit to DOS?")
    M.edit_command(pane, "Edit Page")
    pane.wait(lambda s: s.cell(5, 20).ch == "\u2554", 5, "the page list")
    shrink_and_back("the page list", "Work")
    pane.keys("Escape")
    M.wait_menu(pane)
    after_list = files_of(menu.dir)  # Edit Page saves the names on Esc, unchanged
    M.choose(pane, 2, "Work")
    shrink_and_back("the password prompt", "Enter Password:")
    pane.keys("Escape")
    pane.wait_gone("Enter Password:")
    M.wait_menu(pane)
    now = files_of(menu.dir)
    check(sorted(now) == sorted(before), "files appeared or went: %s" % sorted(set(now) ^ set(before)))
    check(now == after_list, "a file was written while resizing")
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")

"""Input that arrives unevenly and a terminal that goes away: an escape
sequence split over a slow link, a double click whose reports come in one
read, keys typed while a launched program runs, a pane closed under
programs that ignore hang-ups, a File Location Service whose menu
program dies, and a menu whose command processor is killed."""

import os
import signal
import time

from harness import Failure, check, descendants, expect, lines_of, parent_of, pids_of, wait_pid
import layouts as L
import menu_ops as M

SLEEPY = "C:}CD \\WORK}SLEEPY}C:}CD \\MENU}1}"


def prepare(ctx):
    menu = ctx.menu()
    work = os.path.join(menu.root, "WORK")
    os.mkdir(work)
    marks = os.path.join(menu.root, "marks")
    # sleepy: a line in the marks file, then a pause the user types through.
    M.write_exe(os.path.join(work, "sleepy"), "echo ran >> %s\nsleep 1\n" % marks)
    pane = menu.pane()
    M.first_run(menu, pane)
    M.fixture(menu, "page", "1", "slot", "2", "name", "Sleepy", "command", SLEEPY)
    pane.run("clear")
    return menu, pane, marks


def gone(menu, exe, timeout):
    """True once no process runs program exe in the menu directory."""
    end = time.time() + timeout
    while pids_of(menu.exe(exe), menu.dir):
        if time.time() > end:
            return False
        time.sleep(0.05)
    return True


def scenario_uneven_input(ctx):
    menu, pane, marks = prepare(ctx)
    rc = M.start_menu(menu, pane)
    M.open_menu(pane, 1)

    # "ESC [" and, a tenth of a second later, "D": Left, not Alt+[ and a D.
    pane.raw(b"\x1b[", pause=0.1)
    pane.raw(b"D")
    pane.wait(lambda s: M.open_title(s) == 0, 3, "Left to open the title menu after a split sequence")
    # The same with the SS3 form of Right.
    pane.raw(b"\x1bO", pause=0.1)
    pane.raw(b"C")
    pane.wait(lambda s: M.open_title(s) == 1, 3, "Right to open Applications after a split sequence")

    # A double click whose four reports arrive in one read chooses the entry.
    M.edit_command(pane, "Edit Application")
    s = pane.wait_text("Sleepy", 5)
    row, col = s.find("Sleepy")
    report = "\x1b[<0;%d;%dM\x1b[<0;%d;%dm" % (col + 1, row, col + 1, row)
    pane.raw((report + report).encode())
    pane.wait_text("EDIT APPLICATION NAME:", 5)
    pane.keys("Enter")
    pane.wait_text("Relocate this application?", 5)
    pane.keys("n")
    M.wait_menu(pane)

    # Keys typed while a launched program runs reach the restarted menu,
    # once: Right opens Page, not Applications (lost) nor Edit (doubled).
    M.launch_entry(pane, "Sleepy", marks, 1)
    pane.keys("Right")
    s = M.wait_menu(pane, timeout=15)
    time.sleep(0.5)
    s = pane.screen()
    check(M.open_title(s) == 2, "a key typed during the launch opened menu %s, not Page" % M.open_title(s))
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    L.check_terminal_restored(menu, pane, "the uneven input")


def hang_up_case(ctx, in_locator):
    """The pane is closed while its programs ignore hang-ups: none stays."""
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    pane.run("trap '' HUP")
    M.start_menu(menu, pane)
    if in_locator:
        M.name_new_application(pane, "Victim")
        wait_pid(menu.exe("karvo0"), menu.dir)
    pane.close()
    where = "in the File Location Service" if in_locator else "in the menu"
    for exe in ("karvo0", "karvo"):
        expect(gone(menu, exe, 3), "%s still runs a while after its pane was closed %s" % (exe, where))
    for pid in pids_of(menu.exe("karvo0"), menu.dir) + pids_of(menu.exe("karvo"), menu.dir):
        os.kill(pid, signal.SIGKILL)


def scenario_terminal_loss(ctx):
    for in_locator in (False, True):
        try:
            hang_up_case(ctx, in_locator)
        except Failure as e:
            expect(False, "closed pane, locator %s: %s" % (in_locator, str(e).split("\n")[0]))

    # The menu program dies while the File Location Service runs: the
    # service ends too, and the terminal comes back to the shell.
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    M.name_new_application(pane, "Orphan")
    wait_pid(menu.exe("karvo0"), menu.dir)
    os.kill(wait_pid(menu.exe("karvo"), menu.dir), signal.SIGKILL)
    check(gone(menu, "karvo0", 5), "karvo0 still runs after its menu program died")
    menu.status(rc, 15)
    L.check_terminal_restored(menu, pane, "the menu died under the File Location Service")
    check(not menu.exists("KARVO.$$$"), "the orphaned File Location Service wrote an answer")


def ours_running(menu):
    """(pid, name) of the system's programs still running over the menu's drive."""
    out = []
    for name in ("karvo", "karvo0", "karvosh"):
        real = os.path.realpath(menu.exe(name))
        for p in os.listdir("/proc"):
            if not p.isdigit():
                continue
            try:
                if os.path.realpath("/proc/%s/exe" % p) == real and \
                        os.path.realpath("/proc/%s/cwd" % p).startswith(os.path.realpath(menu.root)):
                    out.append((int(p), name))
            except OSError:
                pass
    return sorted(out)


def processor_killed_case(ctx, in_locator, shell):
    """SIGKILL of the command processor that runs the menu's chain: the menu
    (and the File Location Service it runs) end at once, give the terminal
    back and draw nothing more; the shell's prompt works."""
    menu = ctx.menu()
    pane = menu.pane(shell=shell)
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    if in_locator:
        M.name_new_application(pane, "Orphan")
        wait_pid(menu.exe("karvo0"), menu.dir)
    shell = pane.shell_pid()
    top = [pid for pid, name in descendants(shell) if name == "karvosh" and parent_of(pid) == shell]
    check(len(top) == 1, "no one command processor under the pane's shell: %s" % descendants(shell))
    os.kill(top[0], signal.SIGKILL)
    check(menu.status(rc, 10) == 128 + signal.SIGKILL, "the shell did not see its command processor killed")
    end = time.time() + 5
    while ours_running(menu) and time.time() < end:
        time.sleep(0.05)
    check(not ours_running(menu), "left running after the command processor was killed: %s" % ours_running(menu))
    L.check_terminal_restored(menu, pane, "the command processor was killed")
    pane.keys("x", "Enter")  # a key for an orphan to wake on, were there one
    time.sleep(0.5)
    s = pane.screen()
    for text in ("Type 1 and then press", "karvo:", "karvo0:"):
        check(not s.contains(text), "%r was drawn into the shell:\n%s" % (text, s.dump()))


def scenario_processor_killed(ctx):
    # sh reads the terminal as it finds it; bash sets its own modes back
    # after a job a signal ended.
    shells = ["/bin/sh"] + (["/bin/bash --norc --noprofile -i"] if os.access("/bin/bash", os.X_OK) else [])
    for shell in shells:
        for in_locator in (False, True):
            try:
                processor_killed_case(ctx, in_locator, shell)
            except Failure as e:
                expect(False, "%s, %s: %s" % (shell.split()[0], "in the File Location Service" if in_locator
                                              else "in the menu", str(e).split("\n")[0]))
            for pid, _ in ours_running(ctx.menus[-1]):
                os.kill(pid, signal.SIGKILL)

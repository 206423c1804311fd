"""Faults: signals in every state, a terminal made too small, a menu
directory that cannot be written, a hand-back file left from an earlier run."""

import os
import pwd
import shutil
import signal
import subprocess
import time

from harness import Failure, Skip, check, expect, pids_of, wait_pid
import layouts as L
import menu_ops as M

SIGNALS = [("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP), ("SIGINT", signal.SIGINT)]


def with_readable_dos_password(menu, text="PW"):
    """A DOS password field holding a readable PasswordText is honoured."""
    data = bytearray(menu.read("KARVO.CNF"))
    data[123:168] = (text.ljust(16) + " " * 29).encode()
    with open(menu.path("KARVO.CNF"), "wb") as f:
        f.write(data)


def signal_case(ctx, state, signame, signum):
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    if state == "password prompt":
        with_readable_dos_password(menu)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    karvo = wait_pid(menu.exe("karvo"), menu.dir)
    target = karvo
    if state == "dialog":
        pane.keys("Escape")
        pane.wait_text("Exit to DOS?", 5)
    elif state == "password prompt":
        pane.keys("Escape")
        pane.wait_text("Exit to DOS?", 5)
        pane.keys("Enter")
        pane.wait_text("Enter Password:", 5)
    elif state == "locator":
        M.name_new_application(pane, "Victim")
        target = wait_pid(menu.exe("karvo0"), menu.dir)
    os.kill(target, signum)
    if state == "locator":
        # The menu takes the terminal back, repaints and says that no
        # answer came; a key (which still reaches it in raw mode) goes on.
        pane.wait_text("(KARVO0) could not", 10)
        check(pane.info("#{mouse_any_flag}") == "1", "menu lost mouse reporting after karvo0 died")
        pane.keys("x")
        M.wait_menu(pane, timeout=10)
        ab = L.ApplicationBlock(menu.read("KARVO_.1"))
        check(ab.name(2) == L.padded("", 35), "an entry without a command was saved: %r" % ab.name(2))
        check(ab.command(2).strip(b"\0 ") == b"", "a killed locator left a command %r" % ab.command(2))
        M.exit_to_dos(pane)
    menu.status(rc, 15)
    end = time.time() + 5
    while pids_of(menu.exe("karvo"), menu.dir) and time.time() < end:
        time.sleep(0.05)
    check(not pids_of(menu.exe("karvo"), menu.dir), "karvo still runs after %s" % signame)
    if state != "locator":
        # The shell's prompt on a fresh last line, not over the old screen.
        pane.wait(lambda s: s.cursor[0] == 25 and s.text(25).startswith("$"), 5,
                  "the prompt on the last row after %s" % signame)
    L.check_terminal_restored(menu, pane, "%s %s" % (signame, state))
    menu.cleanup()
    ctx.menus.remove(menu)


def pause_signal_case(ctx, signame, signum):
    """The command processor ended while PAUSE waits gives the terminal back."""
    menu = ctx.menu()
    pane = menu.pane()
    with open(menu.path("P.BAT"), "wb") as f:
        f.write(L.crlf("@echo off", "pause"))
    menu.run_and_wait(pane, "%s /C P" % menu.exe("karvosh"))
    pane.wait_text("Press any key to continue", 5)
    os.kill(wait_pid(menu.exe("karvosh"), menu.dir), signum)
    # The shell drops the rest of its line after a child's SIGINT, so the
    # end is seen in the process list rather than in a status file.
    end = time.time() + 10
    while pids_of(menu.exe("karvosh"), menu.dir):
        check(time.time() < end, "karvosh still runs after %s at PAUSE" % signame)
        time.sleep(0.05)
    L.check_terminal_restored(menu, pane, "%s at PAUSE" % signame)
    menu.cleanup()
    ctx.menus.remove(menu)


def scenario_signals(ctx):
    for state in ("menu", "dialog", "password prompt", "locator", "karvosh pause"):
        for signame, signum in SIGNALS:
            try:
                if state == "karvosh pause":
                    pause_signal_case(ctx, signame, signum)
                else:
                    signal_case(ctx, state, signame, signum)
            except Failure as e:
                expect(False, "%s at the %s: %s" % (signame, state, str(e).split("\n")[0]))


def scenario_resize(ctx):
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    pane.keys("Right")
    pane.wait(lambda s: M.open_title(s) == 2, 3, "the Page menu")
    # Below 80x24: the notice alone, and a key typed meanwhile does nothing.
    pane.resize(70, 20)
    L.wait_size_notice(pane, 70, 20)
    pane.keys("Right")
    # 80x24 is large enough: the open menu laid out for 24 rows.
    pane.resize(80, 24)
    s = pane.wait(lambda s: L.status_shown(s, row=24), 5, "the menu at 80x24")
    check(M.open_title(s) == 2, "a key typed while too small acted: menu %s open" % M.open_title(s))
    L.check_desktop_row(s, 23)
    pane.resize(80, 25)
    s = pane.wait(lambda s: L.status_shown(s, row=25), 5, "the menu at 80x25")
    check(M.open_title(s) == 2, "after the resize the open menu changed to %s" % M.open_title(s))
    L.check_desktop_row(s, 12)
    L.check_desktop_row(s, 24)
    L.check_status_line(s, "Main Menu")
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    L.check_terminal_restored(menu, pane, "the resize")


def scenario_read_only(ctx):
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        raise Skip("needs root and setpriv to run the menu as another user")
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        raise Skip("no user nobody")
    bindir = ctx.bindir
    probe = subprocess.run(["setpriv", "--reuid=nobody", "--regid=%d" % nobody.pw_gid, "--clear-groups",
                            "test", "-x", os.path.join(bindir, "karvo")])
    if probe.returncode != 0:
        raise Skip("user nobody cannot run the programs in %s" % bindir)
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("exit")
    time.sleep(0.3)
    out = os.path.join(menu.root, "out")
    os.mkdir(out)
    os.chmod(out, 0o777)
    menu.outdir = out
    os.chmod(menu.dir, 0o555)
    for name in os.listdir(menu.dir):
        os.chmod(menu.path(name), 0o444)
    try:
        pane = menu.pane(user=(nobody.pw_uid, nobody.pw_gid))
        status_file = os.path.join(out, "rc")
        pane.run("%s /C KARVO 1 2> %s/err; echo $? > %s" % (menu.exe("karvosh"), out, status_file))
        status = menu.status(status_file)
        check(status != 0, "karvo in a read-only menu directory ended with status 0")
        s = pane.screen()
        check(s.contains("Type 1 and then press"), "no ClosingScreen in a read-only directory:\n" + s.dump())
        err = open(os.path.join(out, "err"), "rb").read().decode(errors="replace")
        shown = err + "\n".join(s.text(r) for r in range(1, 26))
        check("karvogo" in shown.lower() or "KARVO_" in shown or "denied" in shown.lower(),
              "the failure line does not name the file: %r" % err)
        L.check_terminal_restored(menu, pane, "the read-only failure")
    finally:
        os.chmod(menu.dir, 0o755)


def scenario_full_disk(ctx):
    """A file-size limit stands for a full disk: writing a new page file
    fails, the program ends through the ClosingScreen with a line naming
    the file, and the files it could not write are left as they were."""
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    rc = M.start_menu(menu, pane)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    # Page 2 is named, but its file is not there yet: the start makes it.
    directory = bytearray(menu.read("KARVO_.0"))
    directory[35:70] = b"Two".ljust(35)
    with open(menu.path("KARVO_.0"), "wb") as f:
        f.write(directory)
    before = {name: menu.read(name) for name in ("KARVO.CNF", "KARVO_.0", "KARVO_.1")}
    out = os.path.join(menu.root, "full")
    pane.run("clear")
    # 1 KiB: karvogo.bat fits, a 3686-byte page file does not.
    pane.run("(ulimit -f 1; %s /C KARVO 2 2> %s.err; echo $? > %s)" % (menu.exe("karvosh"), out, out))
    status = menu.status(out)
    check(status != 0, "karvo ended with status 0 on a full disk")
    s = pane.screen()
    check(s.contains("Type 1 and then press"), "no ClosingScreen on a full disk:\n" + s.dump())
    err = open(out + ".err", "rb").read().decode(errors="replace")
    check("KARVO_.2" in err and "too large" in err.lower(), "the failure line is %r" % err)
    for name, data in before.items():
        check(menu.read(name) == data, "%s changed on a full disk" % name)
    # Nothing half written is left: no page file 2, no temporary file.
    left = sorted(os.listdir(menu.dir))
    check("KARVO_.2" not in left and not any(n.endswith(".tmp") for n in left),
          "a full disk left %r" % left)
    L.check_terminal_restored(menu, pane, "the full disk")


def scenario_karvosh_prompt(ctx):
    """Ctrl+C at the command processor's prompt drops the line being typed
    and gives a new prompt; karvosh goes on until EXIT."""
    menu = ctx.menu()
    pane = menu.pane()
    out = os.path.join(menu.root, "prompt")
    pane.run("%s; echo $? > %s" % (menu.exe("karvosh"), out))
    pane.wait_text("C:\\MENU>", 5)
    pane.type("echo dropped")
    pane.keys("C-c")
    pane.run("echo kept")
    s = pane.wait(lambda s: s.contains("kept") and s.text(s.cursor[0]).startswith("C:\\MENU>"), 5,
                  "a new prompt after Ctrl+C")
    check(not any(s.text(r).strip() == "dropped" for r in range(1, 26)), "the dropped line ran")
    # A batch that loops for ever stops at Ctrl+C between its lines.
    with open(menu.path("LOOP.BAT"), "wb") as f:
        f.write(L.crlf("@echo off", ":top", "echo looping", "goto top"))
    pane.run("loop")
    pane.wait_text("looping", 5)
    pane.keys("C-c")
    pane.run("echo stopped")
    pane.wait(lambda s: s.contains("stopped") and s.text(s.cursor[0]).startswith("C:\\MENU>")
              and not s.text(s.cursor[0] - 2).startswith("looping"), 5, "a new prompt after Ctrl+C in the batch")
    pane.run("exit")
    check(menu.status(out) == 0, "karvosh did not end with EXIT")


def scenario_stale_hand_back(ctx):
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    stale = L.crlf("C:", "CD \\STALE", "STALE", "echo:", "C:", "CD \\MENU", "1")
    pane.run("clear")
    rc = M.start_menu(menu, pane)

    # Esc at the first listing: the new answer (root of C:, no program) is
    # written, and taken as a cancel: nothing is added, the stale answer
    # not taken either.
    with open(menu.path("KARVO.$$$"), "wb") as f:
        f.write(stale)
    before = menu.read("KARVO_.1")
    M.name_new_application(pane, "Fresh")
    pane.keys("Escape")
    M.wait_menu(pane)
    check(menu.read("KARVO.$$$") == L.crlf("C:", "CD \\"), "KARVO.$$$ after Esc is %r" % menu.read("KARVO.$$$"))
    check(menu.read("KARVO_.1") == before, "Esc in the File Location Service changed the page")

    # A locator that dies before answering: the stale file is not taken.
    with open(menu.path("KARVO.$$$"), "wb") as f:
        f.write(stale)
    M.name_new_application(pane, "Orphan")
    os.kill(wait_pid(menu.exe("karvo0"), menu.dir), signal.SIGKILL)
    pane.wait_text("(KARVO0) could not", 10)
    pane.keys("Enter")
    M.wait_menu(pane, timeout=10)
    ab = L.ApplicationBlock(menu.read("KARVO_.1"))
    check(b"STALE" not in ab.command(2), "a stale KARVO.$$$ was taken as the answer: %r" % ab.command(2))
    check(ab.name(2) == L.padded("", 35), "the entry without an answer was saved: %r" % ab.name(2))
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    L.check_terminal_restored(menu, pane, "the stale hand-back")

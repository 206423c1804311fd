"""Start-up safety and the menu's files: a restart that fails never runs the
last application again, the menu writes only plain files of its own
directory, one menu program at a time on a directory, and a zero-filled
password field locks nobody out."""

import os
import pwd
import shutil
import signal
import subprocess
import time

from harness import Skip, check, lines_of, pids_of, tmux, wait_pid
import layouts as L
import menu_ops as M

IDLE = L.crlf("cd \\")
IN_USE = "This menu is in use by another kARVO."


def snapshot(menu):
    """Every entry of the menu directory: its kind, bytes and change time."""
    out = {}
    for name in sorted(os.listdir(menu.dir)):
        path = menu.path(name)
        st = os.lstat(path)
        data = open(path, "rb").read() if os.path.isfile(path) and not os.path.islink(path) else b""
        out[name] = (st.st_mode, data, st.st_mtime_ns)
    return out


def with_app(menu, pane, body):
    """A first run, then entry 1 of page 1 runs APP (C:\\WORK\\APP.EXE),
    which writes a line to the marks file and then runs body."""
    work = os.path.join(menu.root, "WORK")
    os.mkdir(work)
    marks = os.path.join(menu.root, "marks")
    M.write_exe(os.path.join(work, "app"), 'echo ran >> %s\n%s\n' % (marks, body))
    M.first_run(menu, pane)
    M.fixture(menu, "page", "1", "slot", "1", "name", "The app", "command",
              "C:}CD \\WORK}APP}echo:}C:}CD \\MENU}1}")
    pane.run("clear")
    return marks


def scenario_relaunch_without_terminal(ctx):
    """The menu launches APP, which ends the chain the hard way (its command
    processor killed), so karvogo.bat keeps its launch form. The chain run
    again without a terminal runs APP once more; the restarted menu cannot
    start, but puts karvogo.bat back to its idle form, and the chain ends."""
    menu = ctx.menu()
    pane = menu.pane()
    flag = os.path.join(menu.root, "kill-once")
    marks = with_app(menu, pane, '[ -e %s ] && rm %s && kill -KILL $PPID\nexit 0' % (flag, flag))
    open(flag, "w").close()
    rc = M.start_menu(menu, pane)
    M.launch_entry(pane, "The app", marks, 1)
    end = time.time() + 10
    while pids_of(menu.exe("karvosh"), menu.dir):
        check(time.time() < end, "the command processor outlived APP's kill")
        time.sleep(0.05)
    launch_form = menu.read("karvogo.bat")
    check(launch_form.startswith(L.crlf("@echo off")) and b"APP" in launch_form,
          "karvogo.bat after the launch is %r" % launch_form)

    log = os.path.join(menu.root, "no-terminal.log")
    env = {"PATH": "/usr/bin:/bin", "HOME": menu.root, "LANG": "C.UTF-8"}
    env.update(menu.env())
    with open(log, "wb") as out:
        chain = subprocess.Popen([menu.exe("karvosh"), "/C", "KARVOGO"], cwd=menu.dir, env=env,
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                 start_new_session=True)
        try:
            chain.wait(20)
        except subprocess.TimeoutExpired:
            os.killpg(chain.pid, signal.SIGKILL)
            chain.wait()
            check(False, "the chain without a terminal never ended: APP ran %d times" % len(lines_of(marks)))
    said = open(log, "rb").read().decode(errors="replace")
    check(len(lines_of(marks)) == 2, "APP ran %d times, not once more" % len(lines_of(marks)))
    check("karvo: no terminal" in said, "the start without a terminal said %r" % said)
    L.check_idle_launch(menu)
    del rc


def scenario_relaunch_after_failing_start(ctx):
    """APP replaces KARVO.CNF by a FIFO: the restart after the launch fails
    at once with a line that names it (never waiting on the FIFO), and the
    chain ends at the prompt; APP ran once."""
    menu = ctx.menu()
    pane = menu.pane()
    cnf = menu.path("KARVO.CNF")
    marks = with_app(menu, pane, "rm %s && mkfifo %s" % (cnf, cnf))
    rc = M.start_menu(menu, pane)
    M.launch_entry(pane, "The app", marks, 1)
    menu.status(rc, 20)  # the chain has ended
    s = pane.wait_text("Type 1 and then press", 5)
    check(s.contains("cannot read KARVO.CNF: not a regular file but a FIFO"),
          "no line names the FIFO:\n" + s.dump())
    time.sleep(0.5)
    check(len(lines_of(marks)) == 1, "APP ran %d times" % len(lines_of(marks)))
    check(os.path.exists(cnf) and not os.path.isfile(cnf), "the FIFO was replaced")
    L.check_idle_launch(menu)
    L.check_terminal_restored(menu, pane, "the failed restart")


def add_page(pane, name):
    M.edit_command(pane, "Add Page")
    pane.wait_text("EDIT PAGE NAME:", 5)
    pane.type(name)
    pane.keys("Enter")


def scenario_files_that_are_not_the_menus(ctx):
    """Add Page's 2.BAT is a link to a file outside: the save fails with a
    line that names it and the target is untouched. Then KARVO_.0 without
    write permission in a writable directory: the save fails and the file
    keeps its bytes and mode."""
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    outside = os.path.join(menu.root, "outside.bat")
    with open(outside, "wb") as f:
        f.write(L.crlf("echo not the menu's"))
    os.symlink(outside, menu.path("2.BAT"))
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    add_page(pane, "Two")
    menu.status(rc)  # the chain has ended
    s = pane.wait_text("Type 1 and then press", 5)
    check(s.contains("cannot write 2.BAT: not a regular file but a symbolic link"),
          "no line names 2.BAT:\n" + s.dump())
    check(open(outside, "rb").read() == L.crlf("echo not the menu's"), "the link's target was written")
    check(os.path.islink(menu.path("2.BAT")), "2.BAT is no longer the link")
    L.check_idle_launch(menu)

    os.unlink(menu.path("2.BAT"))
    before = menu.read("KARVO_.0")
    os.chmod(menu.path("KARVO_.0"), 0o444)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    add_page(pane, "Three")
    menu.status(rc)  # the chain has ended
    s = pane.wait_text("Type 1 and then press", 5)
    check(s.contains("cannot write KARVO_.0: Permission denied"), "no line names KARVO_.0:\n" + s.dump())
    check(menu.read("KARVO_.0") == before, "the read-only KARVO_.0 was changed")
    check(os.stat(menu.path("KARVO_.0")).st_mode & 0o777 == 0o444, "KARVO_.0 lost its mode")


def scenario_two_menus(ctx):
    """A second menu on the directory says so and writes nothing; the first
    goes on. Two started at the same moment: one menu, one refusal. A menu
    killed with SIGKILL leaves no lock behind."""
    menu = ctx.menu()
    first = menu.pane()
    second = menu.pane()
    M.first_run(menu, first)
    first.run("clear")
    rc = M.start_menu(menu, first)
    before = snapshot(menu)
    second.run("clear")
    rc2 = menu.run_and_wait(second, "%s /C 1" % menu.exe("karvosh"))
    menu.status(rc2)  # the chain has ended
    s = second.wait_text(IN_USE, 5)
    check(not s.contains("Esc=Exit to DOS"), "the second menu showed the menu:\n" + s.dump())
    check(snapshot(menu) == before, "the second menu changed the directory")
    M.wait_menu(first)
    M.exit_to_dos(first)
    check(menu.status(rc) == 0, "the first menu's exit status")

    # Both at once: the lines typed, then Enter in one go to both panes.
    first.run("clear")
    second.run("clear")
    menu.n += 1
    rcs = [os.path.join(menu.root, "at-once.%d.%d" % (menu.n, i)) for i in (1, 2)]
    for pane, path in zip((first, second), rcs):
        pane.type("%s /C 1; echo $? > %s" % (menu.exe("karvosh"), path), pause=0.05)
    tmux("send-keys", "-t", first.name, "Enter", ";", "send-keys", "-t", second.name, "Enter")
    end = time.time() + 10
    shown = []
    while time.time() < end:
        shown = [(L.status_shown(p.screen()), p.screen().contains(IN_USE)) for p in (first, second)]
        if sorted(shown) == [(False, True), (True, False)]:
            break
        time.sleep(0.1)
    check(sorted(shown) == [(False, True), (True, False)], "two menus at once showed %s" % shown)
    running = first if shown[0][0] else second
    M.exit_to_dos(running)

    # A menu killed outright: its lock goes with it. (The killed one's
    # terminal is left raw; the next menu starts in a pane of its own.)
    running.run("clear")
    rc = M.start_menu(menu, running)
    os.kill(wait_pid(menu.exe("karvo"), menu.dir), signal.SIGKILL)
    menu.status(rc)  # the chain has ended
    after = menu.pane()
    rc = M.start_menu(menu, after)
    M.exit_to_dos(after)
    check(menu.status(rc) == 0, "the menu after a killed one")


def scenario_zero_filled_passwords(ctx):
    """KARVO.CNF with zero bytes in the system and DOS password fields: the
    Edit commands are open and Esc, YES leaves without a password prompt."""
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    data = bytearray(menu.read("KARVO.CNF"))
    data[78:168] = bytes(90)
    with open(menu.path("KARVO.CNF"), "wb") as f:
        f.write(data)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    pane.keys("e")
    s = pane.wait(lambda s: M.open_title(s) == 3, 5, "the Edit menu")
    check(s.attr(3, 41) != 120, "Add Application is locked by a zero-filled system password")
    M.exit_to_dos(pane)  # its Esc closes the Edit menu
    check(menu.status(rc) == 0, "leaving asked for a password")
    check(not pane.screen().contains("Enter Password:"), "a password prompt was shown")


def mounted(cmd):
    return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def scenario_read_only_mount_and_full_disk(ctx):
    """On a read-only mount the start fails with a line naming karvogo.bat
    and the chain ends; on a full disk (64 KiB) the same, nothing half
    written is left, and the lock needs no space."""
    if os.geteuid() != 0:
        raise Skip("needs root to mount")
    menu = ctx.menu()
    if not mounted(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", menu.dir]):
        raise Skip("cannot mount a tmpfs here")
    try:
        pane = menu.pane()
        M.first_run(menu, pane)
        pane.run("clear")
        rc = M.start_menu(menu, pane)
        M.exit_to_dos(pane)
        check(menu.status(rc) == 0, "exit status")
        before = snapshot(menu)

        check(mounted(["mount", "-o", "remount,ro", menu.dir]), "cannot make the tmpfs read-only")
        pane.run("clear")
        rc = menu.run_and_wait(pane, "%s /C 1" % menu.exe("karvosh"))
        menu.status(rc)  # the chain has ended
        s = pane.wait_text("cannot write karvogo.bat: Read-only file system", 5)
        check(s.contains("Type 1 and then press"), "no ClosingScreen on a read-only mount:\n" + s.dump())
        check(snapshot(menu) == before, "files changed on a read-only mount")
        check(mounted(["mount", "-o", "remount,rw", menu.dir]), "cannot make the tmpfs writable again")

        filler = menu.path(".filler")
        try:
            with open(filler, "wb", buffering=0) as f:
                while True:
                    f.write(b"\0" * 4096)
        except OSError:
            pass  # the disk is full
        pane.run("clear")
        rc = menu.run_and_wait(pane, "%s /C 1" % menu.exe("karvosh"))
        menu.status(rc)  # the chain has ended
        s = pane.wait_text("cannot write karvogo.bat: No space left on device", 5)
        left = sorted(n for n in os.listdir(menu.dir) if n.endswith(".tmp"))
        check(not left, "a full disk left %s" % left)
        check(not menu.exists("karvogo.bat") or menu.read("karvogo.bat") == IDLE,
              "karvogo.bat on a full disk is %r" % menu.read("karvogo.bat"))
        for name in ("KARVO.CNF", "KARVO_.0", "KARVO_.1", "1.BAT"):
            check(menu.read(name) == before[name][1], "%s changed on a full disk" % name)
        os.unlink(filler)
        pane.run("clear")
        rc = M.start_menu(menu, pane)
        M.exit_to_dos(pane)
        check(menu.status(rc) == 0, "exit status once there is room")
        L.check_idle_launch(menu)
    finally:
        for p in menu.panes:
            p.close()
        menu.panes = []
        subprocess.run(["umount", "-l", menu.dir], stderr=subprocess.DEVNULL)


def as_menu_user(ctx, menu):
    """The user the menu runs as where mode bits must count: root passes
    every permission check, so as root it is nobody (the menu's folders
    given to that user); else the user running the tests. None, with the
    reason, where that cannot be."""
    if os.geteuid() != 0:
        return None, None
    if not shutil.which("setpriv"):
        return None, "needs setpriv to run the menu as another user"
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        return None, "no user nobody"
    probe = subprocess.run(["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
                            "--clear-groups", "test", "-x", menu.exe("karvo")])
    if probe.returncode != 0:
        return None, "user nobody cannot run the programs in %s" % ctx.bindir
    user = (nobody.pw_uid, nobody.pw_gid)
    give_to(menu, user)
    return user, None


def give_to(menu, user):
    """Everything of the menu's drive and name store to user (a uid, gid)."""
    for top in (menu.root, menu.names):
        for where, dirs, files in os.walk(top):
            for name in [where] + [os.path.join(where, n) for n in dirs + files]:
                os.lchown(name, user[0], user[1])


def launch_onto_read_only(menu, pane, marks):
    """Launches entry 1, whose program turns the menu's disk read-only, and
    waits for the chain to end; the number of times the program ran."""
    rc = M.start_menu(menu, pane)
    M.launch_entry(pane, "The app", marks, 1)
    end = time.time() + 20
    while not os.path.exists(rc) and len(lines_of(marks)) < 2 and time.time() < end:
        time.sleep(0.05)
    time.sleep(0.5)  # a relaunch that was to come has come by now
    runs = len(lines_of(marks))
    check(runs == 1, "the program was launched %d times on a read-only disk, not once" % runs)
    status = menu.status(rc, 5)
    check(status != 0, "the chain ended with status 0 after a failed start")
    return status


def scenario_relaunch_on_read_only_disk(ctx):
    """While a launched program runs, the menu directory turns read-only:
    mode 555 with karvogo.bat 444, and a read-only remount. The menu's
    restart cannot put karvogo.bat back to its idle form, and fails; the
    chain ends there, so the program was launched once, not again and
    again. The menu's files keep their bytes and nothing is left running."""
    skipped = []

    menu = ctx.menu()
    user, why = as_menu_user(ctx, menu)
    if why:
        skipped.append("the permission case " + why)
    else:
        pane = menu.pane(user=user)
        marks = with_app(menu, pane, "chmod 444 %s\nchmod 555 %s" % (menu.path("karvogo.bat"), menu.dir))
        if user:
            give_to(menu, user)  # the files the fixture made as root
        try:
            before = snapshot(menu)
            launch_onto_read_only(menu, pane, marks)
            pane.wait_text("cannot write karvogo.bat: Permission denied", 5)
            after = snapshot(menu)
            changed = sorted(n for n in set(before) | set(after)
                             if n != "karvogo.bat" and (before.get(n) or (0, None))[1] != (after.get(n) or (0, None))[1])
            check(not changed, "the menu's files changed on a read-only directory: %s" % changed)
            check(not pids_of(menu.exe("karvo"), menu.dir), "a menu program is left running")
            L.check_terminal_restored(menu, pane, "the read-only directory")
        finally:
            for p in menu.panes:
                p.close()
            menu.panes = []
            os.chmod(menu.dir, 0o755)

    menu = ctx.menu()
    if os.geteuid() != 0:
        skipped.append("the remount case needs root to mount")
    elif not mounted(["mount", "--bind", menu.dir, menu.dir]):
        skipped.append("the remount case cannot bind-mount here")
    else:
        try:
            pane = menu.pane()
            marks = with_app(menu, pane, "mount -o remount,ro,bind %s" % menu.dir)
            before = snapshot(menu)
            launch_onto_read_only(menu, pane, marks)
            pane.wait_text("cannot write karvogo.bat: Read-only file system", 5)
            check(all(menu.read(n) == before[n][1] for n in before if n != "karvogo.bat"),
                  "the menu's files changed on a read-only mount")
            check(not pids_of(menu.exe("karvo"), menu.dir), "a menu program is left running")
            L.check_terminal_restored(menu, pane, "the read-only remount")
        finally:
            for p in menu.panes:
                p.close()
            menu.panes = []
            subprocess.run(["umount", "-l", menu.dir], stderr=subprocess.DEVNULL)
    if len(skipped) == 2:
        raise Skip("; ".join(skipped))
    for why in skipped:
        print("     (%s: skipped)" % why)

"""One menu, one meaning: an entry runs the program it was made for with
another name store, without one, for another user, with the menu's own
drive map, in a copy of its directory and after export and import; a
shell launched from the menu starts a menu of its own; a menu directory
another user can write is refused."""

import grp
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from harness import Pane, Skip, check, lines_of, log_text_of, pids_of
import menu_ops as M


def install(path, word, marks):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    M.write_exe(path, "echo %s >> %s\n" % (word, marks))


def make_photo_menu(ctx):
    """An entry for apps/photo-viewer-new/run made through the File Location
    Service; then photo-eraser-tool is installed beside it."""
    menu = ctx.menu()
    marks = os.path.join(menu.root, "marks")
    with open(marks, "w"):
        pass
    os.chmod(marks, 0o666)
    install(os.path.join(menu.root, "apps/photo-viewer-new/run"), "VIEWER", marks)
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    M.name_new_application(pane, "Photo")
    M.locator_choose(pane, ["APPS", "PHOTO-~1", "RUN.EXE"], ["", ""])
    M.wait_menu(pane)
    M.launch_entry(pane, "Photo", marks, 1)
    M.wait_menu(pane, timeout=15)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status after making the entry")
    pane.close()
    install(os.path.join(menu.root, "apps/photo-eraser-tool/run"), "ERASER", marks)
    return menu, marks


def launch_photo(menu, marks, pane, what):
    """Starts the menu in the pane's directory, launches Photo, leaves."""
    before = len(lines_of(marks))
    rc = menu.run_and_wait(pane, "%s /C 1" % menu.exe("karvosh"))
    M.wait_menu(pane, timeout=15)
    M.launch_entry(pane, "Photo", marks, before + 1)
    M.wait_menu(pane, timeout=15)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "%s: exit status" % what)
    got = lines_of(marks)[before:]
    check(got == ["VIEWER"], "%s: the entry ran %r" % (what, got))


def scenario_photo_viewer(ctx):
    menu, marks = make_photo_menu(ctx)

    # Another name store: PHOTO-~1 is photo-eraser-tool's there.
    other = tempfile.mkdtemp(prefix="karvo-e2e-store-")
    try:
        pane = menu.pane(extra_env={"KARVO_NAMES": os.path.join(other, "names.db")})
        launch_photo(menu, marks, pane, "a second name store")
    finally:
        shutil.rmtree(other, ignore_errors=True)

    # The store deleted: said in one line, and the entry still runs its program.
    os.remove(os.path.join(menu.names, "names.db"))
    log = os.path.join(menu.root, "terminal.log")
    pane = menu.pane()
    pane.pipe_output(log)
    launch_photo(menu, marks, pane, "a deleted store")
    pane.stop_pipe()
    check("was not there" in log_text_of(log), "nothing said of the deleted store:\n" + log_text_of(log))

    # Another user, with a copy of the menu and a store of its own.
    if os.geteuid() != 0 or not shutil.which("useradd"):
        return
    user = "karvoe2e%d" % os.getpid()
    home = os.path.join(menu.root, "home-" + user)
    if subprocess.run(["useradd", "-M", "-d", home, "-s", "/bin/sh", user], stderr=subprocess.DEVNULL).returncode != 0:
        return
    p = None
    try:
        os.mkdir(home)
        copy = os.path.join(home, "MENU")
        subprocess.run(["cp", "-a", menu.dir, copy], check=True)
        pw = pwd.getpwnam(user)
        subprocess.run(["chown", "-R", "%d:%d" % (pw.pw_uid, pw.pw_gid), home], check=True)
        env = menu.env({"HOME": home, "KARVO_NAMES": None})
        p = Pane(copy, env, user=(pw.pw_uid, pw.pw_gid))
        before = len(lines_of(marks))
        rc = os.path.join(home, "rc")
        p.run("%s; echo $? > %s" % (menu.exe("karvo"), rc))  # from a shell, as a user starts it
        M.wait_menu(p, timeout=15)
        M.launch_entry(p, "Photo", marks, before + 1)
        M.wait_menu(p, timeout=15)
        check(pids_of(menu.exe("karvo"), copy), "the menu did not come back in the copy")
        M.exit_to_dos(p)
        check(menu.status(rc) == 0, "another user: exit status")
        got = lines_of(marks)[before:]
        check(got == ["VIEWER"], "another user: the entry ran %r" % got)
    finally:
        # The user's shell ends first: userdel refuses a user that runs.
        if p is not None:
            p.close()
        for _ in range(50):
            if subprocess.run(["userdel", user], stderr=subprocess.DEVNULL).returncode != 8:
                break  # 8: a process of the user still runs
            time.sleep(0.1)


def scenario_drive_map(ctx):
    """An entry made with H: mapped to a home directory runs that home's
    bin/ls with KARVO_DRIVES unset; a KARVO_DRIVES that maps H: elsewhere
    is refused at start in one line."""
    menu = ctx.menu()
    marks = os.path.join(menu.root, "marks")
    home = os.path.join(menu.root, "home")
    install(os.path.join(home, "bin/ls"), "RIGHT", marks)
    install(os.path.join(menu.root, "bin/ls"), "WRONG", marks)
    drives = "C=%s;H=%s" % (menu.root, home)
    pane = menu.pane(extra_env={"KARVO_DRIVES": drives})
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    M.name_new_application(pane, "List")
    M.locator_choose(pane, ["[-H-]", "BIN", "LS.EXE"], ["", ""])
    M.wait_menu(pane)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status after making the entry")

    # Unset, in a plain bash: the menu's own map.
    path = "%s:/usr/local/bin:/usr/bin:/bin" % menu.bindir
    bash = menu.pane(extra_env={"KARVO_DRIVES": None, "COMSPEC": None, "PATH": path},
                     shell="bash --norc --noprofile")
    bash.run("karvo; echo status=$?")
    M.wait_menu(bash, timeout=15)
    M.launch_entry(bash, "List", marks, 1)
    M.wait_menu(bash, timeout=15)
    M.exit_to_dos(bash)
    bash.wait_text("status=0", 10)
    check(lines_of(marks) == ["RIGHT"], "with KARVO_DRIVES unset the entry ran %r" % lines_of(marks))

    # Another root for H: one line naming the letter and both roots.
    elsewhere = os.path.join(menu.root, "elsewhere")
    os.mkdir(elsewhere)
    err = os.path.join(menu.root, "err")
    bash.run("clear")
    rc = menu.run_and_wait(bash, "KARVO_DRIVES='C=%s;H=%s' karvo 2> %s" % (menu.root, elsewhere, err))
    check(menu.status(rc) == 2, "a conflicting map ended with status %d" % menu.status(rc))
    said = open(err).read().splitlines()
    check(len(said) == 1 and "H:" in said[0] and elsewhere in said[0] and home in said[0],
          "the conflict was said as %r" % said)
    check(lines_of(marks) == ["RIGHT"], "a refused start ran %r" % lines_of(marks)[1:])


def scenario_copied_menu(ctx):
    """Exported and imported into another directory, and copied with cp -a:
    the entry runs its program and the menu comes back in the new directory."""
    menu = ctx.menu()
    marks = os.path.join(menu.root, "marks")
    install(os.path.join(menu.root, "apps/tool-box/run"), "TOOL", marks)
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    M.name_new_application(pane, "Tool")
    M.locator_choose(pane, ["APPS", "TOOL-BOX", "RUN.EXE"], ["", ""])
    M.wait_menu(pane)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status after making the entry")

    text, _ = M.karvo_menu(menu, "export", menu.dir)
    check("program = " in text and "/apps/tool-box/run" in text, "the export names no program:\n" + text)
    imported = os.path.join(menu.root, "IMPORTED")
    os.mkdir(imported)
    M.karvo_menu(menu, "import", imported, stdin=text.encode())
    copied = os.path.join(menu.root, "COPIED")
    subprocess.run(["cp", "-a", menu.dir, copied], check=True)

    for n, where in enumerate((imported, copied), start=1):
        p = Pane(where, menu.env())
        menu.panes.append(p)
        rc = menu.run_and_wait(p, menu.exe("karvo"))  # from a shell, as a user starts it
        M.wait_menu(p, timeout=15)
        M.launch_entry(p, "Tool", marks, n)
        M.wait_menu(p, timeout=15)
        check(pids_of(menu.exe("karvo"), where) and not pids_of(menu.exe("karvo"), menu.dir),
              "after the launch the menu runs in %s, not in %s" % (menu.dir, where))
        M.exit_to_dos(p)
        check(menu.status(rc) == 0, "exit status in %s" % where)
    check(lines_of(marks) == ["TOOL", "TOOL"], "the copies ran %r" % lines_of(marks))


def scenario_nested_menu(ctx):
    """karvo typed in the shell the Shell entry starts: a menu of its own,
    which returns to that shell, which returns to the first menu; in the
    first menu's own directory it is refused."""
    menu = ctx.menu()
    other = os.path.join(menu.root, "OTHER")
    os.mkdir(other)
    path = "%s:/usr/local/bin:/usr/bin:/bin" % menu.bindir
    pane = menu.pane(extra_env={"PATH": path})
    M.first_run(menu, pane)
    M.fixture(menu, "page", "1", "slot", "2", "name", "Shell",
              "command", "C:}CD \\}BASH --norc --noprofile}echo:}C:}CD \\MENU}1}")
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Shell")
    pane.keys("Enter")
    pane.wait_gone("Applications", 10)
    pane.run("echo IN-THE-SHELL")
    pane.wait_text("IN-THE-SHELL", 10)

    # In the first menu's directory: one line, and the shell goes on.
    pane.run("clear; cd %s && karvo; echo refused=$?" % menu.dir)
    s = pane.wait_text("refused=", 10)
    check(s.contains("refused=2") and s.contains("waits for the program"),
          "a menu in the waiting menu's directory:\n" + s.dump())

    pane.run("clear; cd %s && karvo; echo nested=$?" % other)
    M.wait_menu(pane, timeout=15)
    check(pids_of(menu.exe("karvo"), other), "no menu runs in %s" % other)
    M.exit_to_dos(pane)
    pane.wait_text("nested=0", 10)
    pane.run("exit")
    M.wait_menu(pane, timeout=15)
    check(pids_of(menu.exe("karvo"), menu.dir), "the first menu did not come back")
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status of the first menu")


def scenario_writable_by_others(ctx):
    """A menu directory or file that another user can write is refused at
    start in one line; a group of the user alone is fine."""
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)

    def start(what, refused_naming):
        pane.run("clear")
        err = os.path.join(menu.root, "err")
        rc = menu.run_and_wait(pane, "%s /C KARVO 1 2> %s" % (menu.exe("karvosh"), err))
        if refused_naming is None:
            M.wait_menu(pane, timeout=15)
            M.exit_to_dos(pane)
            check(menu.status(rc) == 0, "%s: exit status %d" % (what, menu.status(rc)))
            return
        check(menu.status(rc) == 2, "%s: status %d, not 2" % (what, menu.status(rc)))
        said = open(err).read().splitlines()
        check(len(said) == 1 and refused_naming in said[0], "%s was said as %r" % (what, said))

    os.chmod(menu.path("KARVO.CNF"), 0o666)
    start("a menu file everyone can write", menu.path("KARVO.CNF"))
    os.chmod(menu.path("KARVO.CNF"), 0o600)
    os.chmod(menu.dir, 0o777)
    start("a menu directory everyone can write", menu.dir)
    os.chmod(menu.dir, 0o755)

    if os.geteuid() != 0 or not shutil.which("groupadd"):
        raise Skip("group cases need root")
    tag = "ke2e%d" % os.getpid()
    shared, alone, member = tag + "s", tag + "a", tag + "m"
    try:
        for cmd in (["groupadd", shared], ["groupadd", alone],
                    ["useradd", "-M", "-N", "-G", shared, "-s", "/bin/sh", member]):
            if subprocess.run(cmd, stderr=subprocess.DEVNULL).returncode != 0:
                raise Skip("cannot add users and groups here")
        os.chown(menu.dir, 0, grp.getgrnam(shared).gr_gid)
        os.chmod(menu.dir, 0o775)
        start("a menu directory a shared group can write", "group " + shared)
        os.chown(menu.dir, 0, grp.getgrnam(alone).gr_gid)
        start("a menu directory of a group of one", None)
    finally:
        os.chown(menu.dir, 0, 0)
        os.chmod(menu.dir, 0o755)
        subprocess.run(["userdel", member], stderr=subprocess.DEVNULL)
        for g in (shared, alone):
            subprocess.run(["groupdel", g], stderr=subprocess.DEVNULL)

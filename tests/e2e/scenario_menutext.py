"""Menus as text: a hand-written menu file imported and launched, an entry
added from the command line launched, the imports that must change
nothing (a read-only menu directory, a full disk), and a damaged password
cleared."""

import os
import pwd
import shutil
import signal
import subprocess
import time

from harness import Skip, check, lines_of, pids_of
import menu_ops as M

HAND_WRITTEN = r"""
# Written by hand: one entry by its command lines, one by its program.
[settings]
lines = 25

[[page]]
name = "Main Menu"

[[page.application]]
name = "Hand-written mark"
commands = ["C:", "CD \\WORK", "MARK hand", "echo:", "C:", "CD \\MENU", "1"]

[[page.application]]
name = "Mark by program"
program = "../WORK/mark"
arguments = "program"
pause = true

[[page]]
name = "Second"
password = "two"

[[page.application]]
name = "Nothing here"
"""


def prepare(ctx, extra_env=None):
    menu = ctx.menu()
    work = os.path.join(menu.root, "WORK")
    os.mkdir(work)
    marks = os.path.join(menu.root, "marks")
    # mark (MARK.EXE in C:\WORK): its arguments, the environment's
    # KARVO_MARK and where it ran, one line in the marks file.
    M.write_exe(os.path.join(work, "mark"), 'echo "$* ${KARVO_MARK:-} $(pwd)" >> %s\n' % marks)
    return menu, work, marks


def wait_marks(marks, count, pane):
    end = time.time() + 15
    while len(lines_of(marks)) < count:
        check(time.time() < end, "the program never ran:\n" + pane.screen().dump())
        time.sleep(0.05)


def scenario_import_and_launch(ctx):
    menu, work, marks = prepare(ctx)
    out, _ = M.import_menu(menu, HAND_WRITTEN)
    check("7 files written" in out, "import said %r" % out)
    for name in ("KARVO.CNF", "KARVO_.0", "KARVO_.1", "KARVO_.2", "1.BAT", "2.BAT", "KARVO.REC"):
        check(menu.exists(name), "the import wrote no %s" % name)
    listing, _ = M.karvo_menu(menu, "list", menu.dir)
    check("Mark by program" in listing and "C: ; CD \\WORK ; MARK program ; echo: ; pause" in listing,
          "karvo-menu list:\n" + listing)

    pane = menu.pane()
    rc = M.start_menu(menu, pane)
    s = M.open_menu(pane, 1)
    check(s.contains("Hand-written mark") and s.contains("Mark by program"), "the imported entries:\n" + s.dump())
    M.launch_entry(pane, "Hand-written mark", marks, 1)
    M.wait_menu(pane)
    check(lines_of(marks) == ["hand  %s" % work], "the hand-written entry ran as %r" % lines_of(marks))

    M.open_menu(pane, 1)
    M.move_to_item(pane, "Mark by program")
    pane.keys("Enter")
    pane.wait_text("Press any key to continue", 15)
    pane.keys("x")
    M.wait_menu(pane)
    check(lines_of(marks)[-1] == "program  %s" % work, "the program entry ran as %r" % lines_of(marks))

    # The exported menu imports over it without a change.
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    text, _ = M.karvo_menu(menu, "export", menu.dir)
    check("password_digest" in text and "two" not in text, "the export shows the page password:\n" + text)
    out, _ = M.import_menu(menu, text)
    check("0 files written, 0 removed" in out, "importing the export changed files: %r" % out)


def scenario_add_env(ctx):
    """karvo-menu add of /usr/bin/env with arguments; the entry launches
    through the menu, and env starts a program with its variable and the
    arguments as they were given (blanks, "%" and quotes kept)."""
    menu, work, marks = prepare(ctx)
    drives = {"KARVO_DRIVES": "C=%s;U=/usr" % menu.root}
    M.import_menu(menu, "[[page]]\nname = \"Main Menu\"\n[[page.application]]\nname = \"First\"\n", env=drives)
    before = {n: menu.read(n) for n in os.listdir(menu.dir)}

    # Outside every drive of the default map: refused, nothing changed.
    _, err = M.karvo_menu(menu, "add", menu.dir, "--page", "1", "--", "/usr/bin/env", status=1)
    check("outside every drive" in err, "add outside the drives said %r" % err)
    check({n: menu.read(n) for n in os.listdir(menu.dir)} == before, "a refused add changed the menu")

    # argv: each argument in brackets, then KARVO_MARK and where it ran.
    M.write_exe(os.path.join(work, "argv"), 'printf "[%%s]" "$@" >> %s\necho " $KARVO_MARK $(pwd)" >> %s\n'
                % (marks, marks))
    out, _ = M.karvo_menu(menu, "add", menu.dir, "--page", "1", "--name", "Env mark", "--", "/usr/bin/env",
                          "KARVO_MARK=from-env", os.path.join(work, "argv"), "two words", "100%", 'say "hi"',
                          env=drives)
    check("page 1, slot 2" in out, "add said %r" % out)
    listing, _ = M.karvo_menu(menu, "list", menu.dir, env=drives)
    check("U: ; CD \\BIN ; ENV KARVO_MARK=from-env" in listing, "karvo-menu list:\n" + listing)

    pane = menu.pane(extra_env=drives)
    rc = M.start_menu(menu, pane)
    M.launch_entry(pane, "Env mark", marks, 1)
    M.wait_menu(pane)
    # env is a program of the PATH: it starts at home.
    check(lines_of(marks) == ['[two words][100%%][say "hi"] from-env %s' % menu.root],
          "env ran argv as %r" % lines_of(marks))
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")


def snapshot(directory):
    return {n: open(os.path.join(directory, n), "rb").read() for n in sorted(os.listdir(directory))}


def read_only_import(ctx):
    """As a user who may not write the menu directory: refused, nothing changed."""
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        return "needs root and setpriv"
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        return "no user nobody"
    menu, _, _ = prepare(ctx)
    as_nobody = ["setpriv", "--reuid=nobody", "--regid=%d" % nobody.pw_gid, "--clear-groups"]
    if subprocess.run(as_nobody + ["test", "-x", menu.exe("karvo-menu")]).returncode != 0:
        return "user nobody cannot run the programs"
    M.import_menu(menu, HAND_WRITTEN.replace("../WORK/mark", "/bin/sh"), env={"KARVO_DRIVES": "C=/"})
    before = snapshot(menu.dir)
    # Readable for everyone (the records are made the owner's alone), and
    # nothing in the directory writable.
    for name in os.listdir(menu.dir):
        os.chmod(menu.path(name), 0o444)
    os.chmod(menu.dir, 0o555)
    try:
        env = dict(os.environ, **menu.env({"KARVO_DRIVES": "C=/"}))
        r = subprocess.run(as_nobody + [menu.exe("karvo-menu"), "import", menu.dir],
                           input=HAND_WRITTEN.replace("Second", "Changed").replace("../WORK/mark", "/bin/sh").encode(),
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        err = r.stderr.decode(errors="replace")
        check(r.returncode == 1, "import into a read-only directory ended with %d: %s" % (r.returncode, err))
        check("denied" in err.lower() and "no menu file was changed" in err, "the refusal said %r" % err)
    finally:
        os.chmod(menu.dir, 0o755)
    check(snapshot(menu.dir) == before, "a refused import changed the menu directory")
    return None


def full_disk_import(ctx):
    """On a full disk: the staged files do not fit, nothing is changed, and
    nothing is left behind."""
    menu = ctx.menu()
    disk = os.path.join(menu.root, "DISK")
    os.mkdir(disk)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", disk],
                      stderr=subprocess.DEVNULL).returncode != 0:
        return "cannot mount a small file system here"
    try:
        menu.dir = os.path.join(disk, "MENU")
        os.mkdir(menu.dir)
        M.import_menu(menu, "[[page]]\nname = \"Main Menu\"\n[[page.application]]\nname = \"First\"\n")
        before = snapshot(menu.dir)
        try:
            with open(os.path.join(disk, "filler"), "wb") as f:
                while True:
                    f.write(b"\0" * 4096)
                    f.flush()
        except OSError:
            pass
        changed = "".join("[[page]]\nname = \"Page %d\"\n[[page.application]]\nname = \"Entry\"\n" % n
                          for n in range(1, 20))
        _, err = M.karvo_menu(menu, "import", menu.dir, stdin=changed.encode(), status=1)
        check("no menu file was changed" in err, "the refusal on a full disk said %r" % err)
        check(snapshot(menu.dir) == before, "an import on a full disk changed the menu directory")
    finally:
        menu.dir = os.path.join(menu.root, "MENU")
        subprocess.run(["umount", disk])
    return None


def scenario_refusals(ctx):
    skipped = [why for why in (read_only_import(ctx), full_disk_import(ctx)) if why]
    if len(skipped) == 2:
        raise Skip("; ".join(skipped))


def scenario_damaged_password(ctx):
    """A DOS password field of 45 "Z" matches nothing: the start names it in
    one line, no answer lets the menu be left, and karvo-menu passwords
    refuses to clear it while the menu runs. Ended from outside, the field
    cleared, Esc and YES leave without a prompt."""
    menu = ctx.menu()
    pane = menu.pane()
    M.first_run(menu, pane)
    data = bytearray(menu.read("KARVO.CNF"))
    data[123:168] = b"Z" * 45
    with open(menu.path("KARVO.CNF"), "wb") as f:
        f.write(data)
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    s = pane.wait_text("Damaged DOS password (KARVO.CNF): see Forgotten passwords in karvo(1)", 5)
    check(s.find("Damaged DOS password")[0] == 24, "the notice is not on the row above the status line")
    for answer in ("Z" * 15, "ZZZ"):  # a 16th character would end the answer itself
        M.exit_to_dos(pane, dos_password=answer)
        time.sleep(1.5)  # a wrong answer costs a second
        M.wait_menu(pane)
    _, err = M.karvo_menu(menu, "passwords", menu.dir, "--clear", "dos", status=1)
    check("is in use by a menu program; nothing was written" in err, "the refusal said %r" % err)
    check(menu.read("KARVO.CNF") == bytes(data), "KARVO.CNF changed while the menu ran")
    karvo = [p for p in pids_of(menu.exe("karvo"), menu.dir)]
    for pid in karvo:
        os.kill(pid, signal.SIGTERM)
    menu.status(rc)
    out, _ = M.karvo_menu(menu, "passwords", menu.dir, "--clear", "dos")
    check("the DOS password of C:\\MENU is cleared (KARVO.CNF)" in out, "passwords said %r" % out)
    check(menu.read("KARVO.CNF")[123:168] == b" " * 45, "the DOS password field is not blank")
    pane.run("clear")
    rc = M.start_menu(menu, pane)
    check(not pane.screen().contains("Damaged"), "the notice is shown for a cleared field")
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "leaving after the clear")
    check(not pane.screen().contains("Enter Password:"), "a password was asked after the clear")

"""Launching through the batch chain: a program in its own directory, the
return to the page it was launched from, a chain that never grows, the
application and page passwords, and where the idle chain leaves the command
processor."""

import os
import re
import time

from harness import check, descendants, expect, lines_of, pids_of, wait_file
import layouts as L
import menu_ops as M

MENU_BACK = "C:}CD \\MENU}2}"
PAUSED = "C:}CD \\WORK}MARK}echo:}pause}" + MENU_BACK
QUICK = "C:}CD \\WORK}MARK}echo:}" + MENU_BACK
PASSWORDS = ("pagepw", "nopass", "secret", "wrongpw")

# Control sequences of the terminal output, for reading its text.
SEQUENCE = re.compile(r"\x1b(\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|[()][0-9A-Za-z]|.)")


def snapshot(directory):
    out = {}
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        with open(path, "rb") as f:
            out[name] = (f.read(), os.stat(path).st_mtime_ns)
    return out


def terminal_text(log, launches, timeout=5):
    """The text of the logged terminal output, once it holds MARK's lines of
    all launches."""
    end = time.time() + timeout
    while True:
        raw = wait_file(log, timeout, "the terminal log")
        text = SEQUENCE.sub("", raw.decode("utf-8", errors="replace"))
        if text.count("MARK-RAN") >= launches:
            return text
        check(time.time() < end, "the terminal log shows %d of %d launches" % (text.count("MARK-RAN"), launches))
        time.sleep(0.1)


def menu_pid(menu):
    pids = pids_of(menu.exe("karvo"), menu.dir)
    check(len(pids) == 1, "not one karvo running in the menu directory: %s" % pids)
    return pids[0]


def choose_page(pane, name, password):
    M.open_menu(pane, 2)
    M.move_to_item(pane, name)
    pane.keys("Enter")
    M.type_password(pane, password)
    pane.wait_gone("Enter Password:")


def launch(menu, pane, item, marks, password=None):
    """Launches item of page Work; returns once the menu is back on Work."""
    M.launch_entry(pane, item, marks, len(lines_of(marks)) + 1, password)
    s = M.wait_menu(pane, "Work", timeout=15)
    check(not s.contains("Enter Password:"), "the restart on page 2 asks a password:\n" + s.dump())
    return s


def prepare(ctx):
    menu = ctx.menu()
    work = os.path.join(menu.root, "WORK")
    os.mkdir(work)
    marks = os.path.join(menu.root, "marks")
    # mark (MARK.EXE in C:\WORK): a line on the terminal, one in the marks file.
    M.write_exe(os.path.join(work, "mark"), 'echo "MARK-RAN in $(pwd)"\necho "$(pwd)" >> %s\n' % marks)
    pane = menu.pane()
    M.first_run(menu, pane)

    M.fixture(menu, "page", "2", "name", "Work", "password", "pagepw")
    M.fixture(menu, "page", "2", "slot", "1", "name", "Mark and pause", "command", PAUSED)
    M.fixture(menu, "page", "2", "slot", "2", "name", "Mark quick", "command", QUICK)
    M.fixture(menu, "page", "2", "slot", "3", "name", "Mark guarded", "command", QUICK, "password", "secret")
    L.check_page_batch(menu, 2)
    pd = L.PageDirectory(menu.read("KARVO_.0"))
    check(pd.name(2) == L.padded("Work", 35) and pd.password(2).strip() != b"",
          "page 2 in KARVO_.0: %r, password %r" % (pd.name(2), pd.password(2)))
    ab = L.ApplicationBlock(menu.read("KARVO_.2"))
    for slot, field, pause in ((1, PAUSED, ord("1")), (2, QUICK, 0), (3, QUICK, 0)):
        check(ab.command(slot) == L.padded(field, 120) and ab.pause(slot) == pause,
              "slot %d of page 2: %r, pause %r" % (slot, ab.command(slot), ab.pause(slot)))
    check(ab.password(2) == b" " * 16 and ab.password(3).strip() != b"",
          "page 2 passwords: %r, %r" % (ab.password(2), ab.password(3)))
    pane.run("clear")
    return menu, pane, marks, work


def scenario_launch_chain(ctx):
    menu, pane, marks, work = prepare(ctx)
    log = os.path.join(menu.root, "terminal.log")
    pane.pipe_output(log)
    rc = M.start_menu(menu, pane)

    # The page password guards the switch from the Page menu.
    choose_page(pane, "Work", "nopass")
    M.wait_menu(pane, "Main Menu")
    s = M.open_menu(pane, 1)
    check(s.text(3).find("your application here") >= 0, "a wrong page password left page 1:\n" + s.dump())
    choose_page(pane, "Work", "PAGEPW")
    s = M.wait_menu(pane, "Work")
    check(s.text(3).find("Mark and pause") >= 0, "page Work does not show its entries:\n" + s.dump())

    # A launch with a pause: MARK runs in C:\WORK, the pause waits for a key,
    # and the menu comes back on page 2 as KARVO 2.
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Mark and pause")
    pane.keys("Enter")
    s = pane.wait_text("Press any key to continue", 15)
    check(s.contains("MARK-RAN in %s" % work), "MARK's line is not on the screen:\n" + s.dump())
    check(lines_of(marks) == [work], "MARK ran as %r" % lines_of(marks))
    pane.keys("x")
    s = M.wait_menu(pane, "Work", timeout=15)
    check(not s.contains("Enter Password:"), "the restart on page 2 asks a password:\n" + s.dump())
    with open("/proc/%d/cmdline" % menu_pid(menu), "rb") as f:
        args = f.read().split(b"\0")[1:-1]
    check(args == [b"2"], "the menu restarted with the arguments %r" % args)
    L.check_idle_launch(menu)

    # Twenty launches in a row: the chain of processes never grows.
    shell = pane.shell_pid()
    tree = descendants(shell)
    for _ in range(20):
        launch(menu, pane, "Mark quick", marks)
    after = descendants(shell)
    check(sorted(c for _, c in after) == sorted(c for _, c in tree),
          "the process chain changed from %s to %s" % (tree, after))
    got = lines_of(marks)
    check(got == [work] * 21, "after twenty launches the marks file holds %d lines: %r" % (len(got), got[-3:]))

    # An application password: a wrong one changes nothing, in any file.
    files = snapshot(menu.dir)
    pid = menu_pid(menu)
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Mark guarded")
    pane.keys("Enter")
    M.type_password(pane, "wrongpw")
    pane.wait_gone("Enter Password:")
    M.wait_menu(pane, "Work")
    check(menu_pid(menu) == pid, "a wrong application password ended the menu")
    check(len(lines_of(marks)) == 21, "a wrong application password ran MARK")
    now = snapshot(menu.dir)
    changed = sorted(n for n in set(files) | set(now) if files.get(n) != now.get(n))
    check(not changed, "a wrong application password changed %s" % changed)
    launch(menu, pane, "Mark guarded", marks, password="SeCrEt")
    check(len(lines_of(marks)) == 22, "the right application password did not run MARK once")

    # What the terminal was sent while the passwords were typed.
    pane.stop_pipe()
    text = terminal_text(log, 22)
    check("Enter Password:" in text, "the terminal log holds no password prompt")
    for p in PASSWORDS:
        expect(p not in text.lower(), "the terminal was sent the typed password %r" % p)

    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status after the launches")
    L.check_idle_launch(menu)
    L.check_terminal_restored(menu, pane, "the launches")

    # The idle chain leaves the command processor in the root directory:
    # at its prompt ...
    pane.run("clear")
    rc = menu.run_and_wait(pane, menu.exe("karvosh"))
    pane.wait_text("C:\\MENU>", 5)
    pane.run("1")
    M.wait_menu(pane)
    M.exit_to_dos(pane)
    pane.wait(lambda s: s.text(s.cursor[0]).rstrip() == "C:\\>", 10, "the prompt C:\\> after leaving the menu")
    pane.run("EXIT")
    check(menu.status(rc) == 0, "karvosh did not end with EXIT")
    L.check_terminal_restored(menu, pane, "the menu from the karvosh prompt")

    # ... and in a batch that called the PageBatch.
    with open(menu.path("W.BAT"), "wb") as f:
        f.write(L.crlf("@echo off", "CALL 1", "CD"))
    pane.run("clear")
    rc = menu.run_and_wait(pane, "%s /C W" % menu.exe("karvosh"))
    M.wait_menu(pane)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "karvosh /C W ended with an error")
    s = pane.screen()
    check(any(s.text(r).rstrip() == "C:\\" for r in range(1, 26)),
          "CD after CALL 1 did not print C:\\:\n" + s.dump())
    L.check_terminal_restored(menu, pane, "karvosh /C W")

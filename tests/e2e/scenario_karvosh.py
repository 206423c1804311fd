"""The command processor on a real Linux terminal: text in the locale's
encoding and quoted arguments, a sane terminal for every program, the
prompt after the menu is killed, the end when the terminal goes away with
SIGHUP ignored, bounded CALL nesting, and Ctrl+Z that cannot reach the
shell above."""

import os
import signal
import time

from harness import check, lines_of, pids_of, wait_file, wait_pid
import layouts as L
import menu_ops as M

BACK = "echo:}C:}CD \\MENU}1}"


def wait_prompt(pane, prompt, timeout=10):
    """The command processor's prompt at the start of the cursor's line, the
    cursor after it (what an ended program left beside it may stay)."""
    return pane.wait(lambda s: s.text(s.cursor[0]).startswith(prompt) and s.cursor[1] == len(prompt) + 1,
                     timeout, "the prompt %s" % prompt)


def karvosh_gone(menu, timeout=5):
    end = time.time() + timeout
    while pids_of(menu.exe("karvosh"), menu.dir):
        if time.time() > end:
            return False
        time.sleep(0.05)
    return True


def prepare(ctx):
    menu = ctx.menu()
    work = os.path.join(menu.root, "WORK")
    os.mkdir(work)
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    return menu, pane, work


def scenario_text_and_quotes(ctx):
    """An argument typed in the File Location Service as "café" reaches the
    program as UTF-8, a quoted stretch as one argument; ECHO in a batch file
    shows box characters."""
    menu, pane, work = prepare(ctx)
    out = os.path.join(menu.root, "args.out")
    M.write_exe(os.path.join(work, "args"), 'for a in "$@"; do printf "%%s\\n" "$a"; done > %s\n' % out)
    rc = M.start_menu(menu, pane)
    M.name_new_application(pane, "Arguments")
    M.locator_choose(pane, ["WORK", "ARGS.EXE"], ['café "a b"', ""])
    M.wait_menu(pane)
    ab = L.ApplicationBlock(menu.read("KARVO_.1"))
    check(b'ARGS caf\x82 "a b"}' in ab.command(2), "the entry holds %r, not CP437" % ab.command(2))
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Arguments")
    pane.keys("Enter")
    got = wait_file(out, 15, "the program's arguments")
    check(got == "café\na b\n".encode("utf-8"), "the program received %r" % got)
    M.wait_menu(pane, timeout=15)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")

    with open(menu.path("BOX.BAT"), "wb") as f:
        f.write(L.crlf("@echo off", "echo ╔═╗ café ╚═╝"))
    pane.run("clear")
    rc = menu.run_and_wait(pane, "%s /C BOX" % menu.exe("karvosh"))
    check(menu.status(rc) == 0, "karvosh /C BOX failed")
    pane.wait_text("╔═╗ café ╚═╝", 5)


def scenario_sane_terminal(ctx):
    """A program that ends with the terminal raw: the next launched program
    reads a line with echo, and the shell after Esc/YES is in normal mode."""
    menu, pane, work = prepare(ctx)
    marks = os.path.join(menu.root, "marks")
    answers = os.path.join(menu.root, "answers")
    M.write_exe(os.path.join(work, "rawexit"),
                "stty raw -echo\nprintf '\\033[?1000h\\033[?1049h\\033[?25l'\necho raw >> %s\nexit 1\n" % marks)
    M.write_exe(os.path.join(work, "askline"),
                "printf 'your name? '\nread x\necho \"$x\" >> %s\necho ask >> %s\n" % (answers, marks))
    M.fixture(menu, "page", "1", "slot", "2", "name", "Leaves it raw", "command", "C:}CD \\WORK}RAWEXIT}" + BACK)
    M.fixture(menu, "page", "1", "slot", "3", "name", "Asks a line", "command", "C:}CD \\WORK}ASKLINE}" + BACK)
    rc = M.start_menu(menu, pane)
    M.launch_entry(pane, "Leaves it raw", marks, 1)
    M.wait_menu(pane, timeout=15)
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Asks a line")
    pane.keys("Enter")
    pane.wait_text("your name?", 15)
    pane.type("fred")
    pane.wait_text("your name? fred", 5)  # echoed as typed: line mode with echo
    pane.keys("Enter")
    check(wait_file(answers, 10, "the answer") == b"fred\n", "the program read %r" % lines_of(answers))
    M.wait_menu(pane, timeout=15)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    L.check_terminal_restored(menu, pane, "a program that left the terminal raw")


def scenario_menu_killed(ctx):
    """SIGKILL of the menu under karvosh: the chain ends there, and the
    prompt comes back in the menu directory in its modes (mouse reporting
    off, cursor shown) and echoes what is typed."""
    menu, pane, work = prepare(ctx)
    rc = menu.run_and_wait(pane, menu.exe("karvosh"))
    wait_prompt(pane, "C:\\MENU>")
    pane.run("1")
    M.wait_menu(pane)
    check(pane.info("#{mouse_any_flag}") == "1", "the menu has no mouse reporting on")
    os.kill(wait_pid(menu.exe("karvo"), menu.dir), signal.SIGKILL)
    wait_prompt(pane, "C:\\MENU>")  # the chain ended at the killed menu's line
    modes = pane.info("#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag} #{cursor_flag}")
    check(modes == "000 1", "after the menu was killed: mouse flags and cursor %s" % modes)
    pane.type("echo alive")
    pane.wait_text("C:\\MENU>echo alive", 5)
    pane.keys("Enter")
    pane.wait(lambda s: s.text(s.cursor[0] - 2).startswith("alive"), 5, "the echo's output")
    pane.run("exit")
    status = menu.status(rc)  # EXIT ends with the last program's status, the killed menu's
    check(status == 128 + signal.SIGKILL, "karvosh ended with status %d" % status)
    L.check_terminal_restored(menu, pane, "the menu killed under karvosh")


def scenario_hang_up_ignored(ctx):
    """A pane killed while karvosh waits at its prompt, or at a PAUSE in a
    loop, with SIGHUP ignored: karvosh ends."""
    menu = ctx.menu()
    with open(menu.path("LOOP.BAT"), "wb") as f:
        f.write(L.crlf("@echo off", ":top", "pause", "goto top"))
    for line, ready in (("", "C:\\MENU>"), (" /C LOOP", "Press any key")):
        pane = menu.pane()
        pane.run("trap '' HUP; %s%s" % (menu.exe("karvosh"), line))
        pane.wait_text(ready, 5)
        wait_pid(menu.exe("karvosh"), menu.dir)
        pane.close()
        check(karvosh_gone(menu), "karvosh%s still runs after its terminal went away" % line)


def scenario_self_call(ctx):
    """A batch file that calls itself ends with a message."""
    menu = ctx.menu()
    pane = menu.pane()
    with open(menu.path("SELF.BAT"), "wb") as f:
        f.write(L.crlf("@echo off", "echo deeper", "call self"))
    rc = menu.run_and_wait(pane, "%s /C SELF" % menu.exe("karvosh"))
    check(menu.status(rc) == 1, "the self-calling batch did not end with status 1")
    pane.wait_text("CALL nesting too deep", 5)


def scenario_ctrl_z(ctx):
    """Ctrl+Z in a launched program, and at karvosh's own prompt, stops
    nothing: the outer shell never gets the terminal back."""
    menu, pane, work = prepare(ctx)
    marks = os.path.join(menu.root, "marks")
    M.write_exe(os.path.join(work, "waiter"), "echo WAITING\nread x\necho \"$x\" >> %s\n" % marks)
    M.fixture(menu, "page", "1", "slot", "2", "name", "Waits for a line", "command",
              "C:}CD \\WORK}WAITER}" + BACK)
    rc = M.start_menu(menu, pane)
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Waits for a line")
    pane.keys("Enter")
    pane.wait_text("WAITING", 15)
    pane.keys("C-z")
    time.sleep(0.5)
    s = pane.screen()
    check(not s.contains("Stopped"), "Ctrl+Z stopped the chain:\n" + s.dump())
    pane.run("resumed")
    check(wait_file(marks, 10, "the program to go on") == b"resumed\n", "the program read %r" % lines_of(marks))
    M.wait_menu(pane, timeout=15)
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")

    rc = menu.run_and_wait(pane, menu.exe("karvosh"))
    wait_prompt(pane, "C:\\MENU>")
    pane.keys("C-z")
    pane.run("echo still here")
    pane.wait(lambda s: s.text(s.cursor[0] - 2).rstrip() == "still here", 5, "karvosh after Ctrl+Z at its prompt")
    check(not pane.screen().contains("Stopped"), "Ctrl+Z at the prompt stopped karvosh")
    pane.run("exit")
    check(menu.status(rc) == 0, "karvosh did not end with EXIT")

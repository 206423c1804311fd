"""Never a frozen or stuck screen: the terminals people use, the sizes they
have, and what the programs do when a terminal cannot show them."""

import os
import shutil
import subprocess
import time

from harness import Skip, check, expect
import layouts as L
import menu_ops as M
from scenario_first_hour import check_back_in_shell, shell_pane


# What the programs send as they take the terminal and draw; the shell
# writes none of these.
DRAWING = [b"\x1b[?1036", b"\x1b[?1000h", b"\x1b[?25l", b"\x1b[2J", b"\x1b[H", b"\x1b[6n"]


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def scenario_terminal_kinds(ctx):
    """TERM=dumb, no TERM, and an entry without cursor addressing: one line
    and status 2, from a shell and under the command processor, and nothing
    drawn. Under xterm the escape-prefix mode is set as the menu takes the
    terminal and put back as it gives it back."""
    menu = ctx.menu()
    terminfo = os.path.join(menu.root, "terminfo")
    source = os.path.join(menu.root, "nocup.src")
    with open(source, "w") as f:
        f.write("nocup|a printing terminal,\n\tcols#80, lines#24, bel=^G, cr=\\r, cud1=\\n,\n")
    subprocess.run(["tic", "-o", terminfo, source], check=True)
    M.first_run(menu, menu.pane())
    pane = shell_pane(menu)
    out = os.path.join(menu.root, "out")
    pane.pipe_output(out)
    cases = [("TERM=dumb", "the terminal (TERM=dumb) cannot place the cursor"),
             ("TERMINFO=%s TERM=nocup" % terminfo, "the terminal (TERM=nocup) cannot place the cursor"),
             ("-u TERM", "TERM is not set")]
    for setting, words in cases:
        for program in ("karvo", "karvosh /C 1", "karvo0"):
            err = os.path.join(menu.root, "err")
            start = len(read_bytes(out)) if os.path.exists(out) else 0
            rc = menu.run_and_wait(pane, "env %s %s 2> %s" % (setting, program, err))
            status = menu.status(rc)
            said = read_bytes(err).decode(errors="replace")
            name = program.split()[0]
            # karvosh goes on with its batch file after the menu's refusal.
            expect(status == 2 or name == "karvosh", "%s %s ended with status %d" % (setting, program, status))
            expect(said.count("\n") == 1 and words in said and said.startswith("karvo"),
                   "%s %s said %r" % (setting, program, said))
            time.sleep(0.2)
            written = read_bytes(out)[start:]
            drawn = [seq for seq in DRAWING if seq in written]
            expect(not drawn, "%s %s drew on the terminal: %r" % (setting, program, drawn))

    # xterm: Alt as an Escape prefix from the take-over to the end.
    pane.run("clear")
    start = len(read_bytes(out))
    rc = menu.run_and_wait(pane, "TERM=xterm karvo")
    M.wait_menu(pane, timeout=10)
    pane.raw(b"\x1be")  # Alt+E as xterm sends it in that mode: Edit opens
    pane.wait(lambda s: M.open_title(s) == 3, 3, "Edit by Alt+E")
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "the exit under TERM=xterm")
    written = read_bytes(out)[start:]
    on, back = written.find(b"\x1b[?1036s\x1b[?1036h"), written.rfind(b"\x1b[?1036r")
    check(on >= 0, "the escape-prefix mode was never set")
    check(back > on, "the escape-prefix mode was not put back at the end")
    check_back_in_shell(menu, pane, "the exit under TERM=xterm")


def scenario_gnu_screen(ctx):
    """Under GNU screen one press of Esc reaches the menu (screen would hold a
    lone Esc back while mouse reports are asked for), and Alt works."""
    if not shutil.which("screen"):
        raise Skip("GNU screen is not installed")
    menu = ctx.menu()
    screendir = os.path.join(menu.root, "screens")
    os.mkdir(screendir, 0o700)
    pane = shell_pane(menu)
    pane.run("SCREENDIR=%s screen -q -c /dev/null" % screendir)
    time.sleep(1)
    pane.run("karvo")
    M.wait_menu(pane, timeout=10)
    pane.keys("Escape")
    pane.wait_text("Exit to DOS?", 5)
    pane.keys("n")
    pane.wait_gone("Exit to DOS?", 5)
    pane.raw(b"\x1bo")  # Alt+O
    pane.wait(lambda s: M.open_title(s) == 4, 5, "Options by Alt+O under screen")
    M.exit_to_dos(pane)
    pane.wait_text("Type karvo and then press", 5)
    pane.run("exit")


def scenario_uninstalled_utf8_locale(ctx):
    """LANG=de_DE.UTF-8 where that locale is not installed (as over ssh): the
    menu draws UTF-8, and karvosh hands a program "café.txt", the name the
    batch line means. In the C locale, where é has no form, karvosh says so
    in one line and runs nothing."""
    menu = ctx.menu()
    M.first_run(menu, menu.pane())
    M.write_exe(menu.path("mkfile"), 'touch "$1"\n')
    with open(menu.path("T.BAT"), "wb") as f:
        f.write(b"@echo off\r\nmkfile caf\x82.txt\r\n")
    pane = menu.pane(extra_env={"LANG": "de_DE.UTF-8"})
    rc = menu.run_and_wait(pane, "%s /C 1" % menu.exe("karvosh"))
    s = M.wait_menu(pane, timeout=10)
    check(s.text(25).startswith(L.STATUS_PREFIX), "the menu does not draw UTF-8 under de_DE.UTF-8:\n" + s.dump())
    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status")
    pane.run("clear")
    rc = menu.run_and_wait(pane, "%s /C T" % menu.exe("karvosh"))
    check(menu.status(rc) == 0, "the batch under de_DE.UTF-8")
    names = sorted(os.listdir(os.fsencode(menu.dir)))
    check(b"caf\xc3\xa9.txt" in names, "no caf\u00e9.txt; the menu directory holds %r" % names)
    os.remove(os.path.join(os.fsencode(menu.dir), b"caf\xc3\xa9.txt"))

    pane = menu.pane(extra_env={"LANG": "C"})
    err = os.path.join(menu.root, "said")
    rc = menu.run_and_wait(pane, "%s /C T > %s" % (menu.exe("karvosh"), err))
    menu.status(rc)
    said = read_bytes(err).decode(errors="replace")
    check(said.count("\n") == 1 and "no form in the locale's encoding (ANSI_X3.4-1968)" in said,
          "karvosh in the C locale said %r" % said)
    left = [n for n in os.listdir(menu.dir) if n.lower().startswith("caf")]
    check(not left, "a file of another name was made: %r" % left)

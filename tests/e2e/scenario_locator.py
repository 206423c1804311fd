"""The File Location Service on a directory of 1500 programs: the last one
is reached, named by its host file on the bottom row, handed back and
launched; --help and --version answer without a screen or a file."""

import os
import subprocess

from harness import check, expect, lines_of, tmux
import layouts as L
import menu_ops as M

PROGRAMS = 1500


def check_answers_without_a_screen(menu):
    before = sorted(os.listdir(menu.dir))
    env = dict(menu.env(), PATH="/usr/bin:/bin")
    for arg, start in (("--help", "Usage: karvo0"), ("-h", "Usage: karvo0"), ("--version", "karvo0 (KARVO) 4.50")):
        r = subprocess.run([menu.exe("karvo0"), arg], cwd=menu.dir, env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
        out = r.stdout.decode(errors="replace")
        expect(r.returncode == 0 and out.startswith(start) and "\x1b" not in out and not r.stderr,
               "karvo0 %s: status %d, %r, %r" % (arg, r.returncode, out[:60], r.stderr[:60]))
    expect(sorted(os.listdir(menu.dir)) == before, "karvo0 --help or --version wrote %s" % os.listdir(menu.dir))


def scenario_long_listing(ctx):
    menu = ctx.menu()
    big = os.path.join(menu.root, "BIG")
    os.mkdir(big)
    marker = os.path.join(menu.root, "marker")
    # tool1000 ... tool2499 (TOOL1000.EXE ...): each notes its own name.
    for i in range(1000, 1000 + PROGRAMS):
        M.write_exe(os.path.join(big, "tool%d" % i), 'echo "$(basename "$0") $*" >> %s\n' % marker)
    check_answers_without_a_screen(menu)

    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    M.start_menu(menu, pane)
    M.name_new_application(pane, "Last Tool")
    # The root lists [-C-], BIG, MENU.
    pane.keys("Down", "Enter")
    pane.wait(lambda s: s.text(1, 43, 48) == "C:\\BIG" and M.locator_on(s, "[-C-]"), 10,
              "the listing of BIG")
    # [-C-], ., .., then 1500 programs: Right moves a column at a time and
    # stops on the last entry.
    tmux("send-keys", "-t", pane.name, "-N", str(PROGRAMS // 23 + 5), "Right")
    s = pane.wait(lambda s: M.locator_on(s, "TOOL2499.EXE"), 10, "TOOL2499.EXE")
    check(s.text(25, 60, 79).rstrip() == "\u2502 tool2499", "the bottom row shows %r" % s.text(25, 60, 80))
    check(s.text(25).startswith(" Esc=Exit \u2502 Point to the executable"), "hint row %r" % s.text(25))
    pane.keys("Enter")
    # No command line, no pause.
    M.locator_answer(pane, ["", ""])
    M.wait_menu(pane)
    got = menu.read("KARVO.$$$")
    want = L.crlf("C:", "CD \\BIG", "TOOL2499", "echo:", "C:", "CD \\MENU", "1")
    check(got == want, "KARVO.$$$ is %r, want %r" % (got, want))

    M.launch_entry(pane, "Last Tool", marker, 1)
    M.wait_menu(pane, timeout=15)
    check(lines_of(marker) == ["tool2499 "], "the entry ran %r" % lines_of(marker))

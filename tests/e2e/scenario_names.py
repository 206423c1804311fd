"""DOS names that never move: a menu entry for ~/bin/hello-world keeps
running hello-world whatever is installed beside it, and never runs another
program once it has gone; and programs started outside every drive end with
one line instead of writing anywhere."""

import os
import re
import shutil
import subprocess
import tempfile
import time

from harness import check, lines_of, wait_file
import layouts as L
import menu_ops as M

SEQUENCE = re.compile(r"\x1b(\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|[()][0-9A-Za-z]|.)")


def tree(root):
    """Every file below root with its content and modification time."""
    out = {}
    for d, _, files in os.walk(root):
        for n in files:
            p = os.path.join(d, n)
            with open(p, "rb") as f:
                out[p] = (f.read(), os.stat(p).st_mtime_ns)
    return out


def log_text(path):
    with open(path, "rb") as f:
        return SEQUENCE.sub("", f.read().decode("utf-8", errors="replace"))


def scenario_stable_names(ctx):
    menu = ctx.menu()
    home_bin = os.path.join(menu.root, "bin")  # ~/bin: HOME is the root of C:
    os.mkdir(home_bin)
    marks = os.path.join(menu.root, "marks")

    def install(name):
        M.write_exe(os.path.join(home_bin, name), "echo %s >> %s\n" % (name, marks))

    install("hello-world")
    pane = menu.pane()
    M.first_run(menu, pane)
    pane.run("clear")
    rc = M.start_menu(menu, pane)

    # The entry is made as a user makes it: through the File Location Service.
    M.name_new_application(pane, "Hello")
    M.locator_choose(pane, ["BIN", "HELLO-~1.EXE"], ["", ""])
    M.wait_menu(pane)
    ab = L.ApplicationBlock(menu.read("KARVO_.1"))
    check(ab.command(2).rstrip(b" ") == b"C:}CD \\BIN}HELLO-~1}echo:}C:}CD \\MENU}1}",
          "the entry's command is %r" % ab.command(2))

    def launch(expect_lines):
        M.launch_entry(pane, "Hello", marks, expect_lines)
        M.wait_menu(pane, timeout=15)
        return lines_of(marks)

    check(launch(1) == ["hello-world"], "the entry ran %r" % lines_of(marks))

    # hello-again sorts first; the entry still runs hello-world.
    install("hello-again")
    got = launch(2)
    check(got[-1] == "hello-world", "with hello-again beside it the entry ran %r" % got[-1])

    # hello-world gone: the menu says so, and runs nothing at all.
    os.remove(os.path.join(home_bin, "hello-world"))
    M.open_menu(pane, 1)
    M.move_to_item(pane, "Hello")
    pane.keys("Enter")
    s = pane.wait_text("no longer", 15)
    check(s.contains("hello-world") and s.contains("Nothing was launched."), "the notice:\n" + s.dump())
    pane.keys("Enter")
    M.wait_menu(pane, timeout=15)
    check(len(lines_of(marks)) == 2, "with hello-world removed the entry ran %r" % lines_of(marks)[2:])

    # Reinstalled, it has its name back.
    install("hello-world")
    got = launch(3)
    check(got[-1] == "hello-world", "after hello-world came back the entry ran %r" % got[-1])

    M.exit_to_dos(pane)
    check(menu.status(rc) == 0, "exit status after the launches")


def scenario_start_outside_drives(ctx):
    menu = ctx.menu()
    outside = tempfile.mkdtemp(prefix="karvo-e2e-outside-")
    try:
        pane = menu.pane()
        M.first_run(menu, pane)
        before = tree(menu.root)
        log = os.path.join(outside + "-log")
        pane.run("clear")
        pane.pipe_output(log)
        # (program and arguments, where, what comes before it, what the line names)
        gone = "KARVO_DRIVES='C=%s;D=%s/gone'" % (menu.root, menu.root)
        cases = [
            ("karvo 1", outside, "", outside),
            ("karvo", outside, "env -u COMSPEC", outside),  # typed in a Linux shell
            ("karvosh /C 1", outside, "", outside),
            ("karvo0", outside, "", outside),
            ("karvo 1", menu.dir, gone, menu.root + "/gone"),
        ]
        for line, where, before_it, named in cases:
            words = line.split()
            rc = menu.run_and_wait(pane, "cd %s && %s %s %s" % (where, before_it, menu.exe(words[0]),
                                                                 " ".join(words[1:])))
            status = menu.status(rc)
            check(status != 0, "%s in %s ended with status 0" % (line, where))
        time.sleep(0.3)
        pane.stop_pipe()
        text = log_text(log)
        for line, where, before_it, named in cases:
            said = [l for l in text.splitlines() if named in l and l.startswith(line.split()[0] + ":")]
            check(len(said) >= 1, "%s in %s said nothing naming %s:\n%s" % (line, where, named, text))
        check(os.listdir(outside) == [], "files written outside the drives: %s" % os.listdir(outside))
        after = tree(menu.root)
        changed = sorted(p for p in set(before) | set(after)
                         if before.get(p) != after.get(p) and not os.path.basename(p).startswith("rc."))
        check(not changed, "files written on drive C: %s" % changed)
    finally:
        shutil.rmtree(outside, ignore_errors=True)
        if os.path.exists(outside + "-log"):
            os.remove(outside + "-log")

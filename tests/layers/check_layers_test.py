#!/usr/bin/env python3
"""The layer check on small source trees: each case is one file with one
include, and whether the check must refuse it."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

# (file, the include line, refused)
CASES = [
    ("menu/src/a.cpp", '#include "pulldown/pulldown.h"', False),
    ("menu/src/a.cpp", '#include "host/dosfs.h"', False),
    ("menu/src/a.cpp", '#include "locator/locator.h"', True),
    ("pulldown/src/a.cpp", '#include "dialogs/dialogs.h"', False),
    ("pulldown/src/a.cpp", '#include "host/platform.h"', True),
    ("dialogs/src/a.cpp", '#include "pulldown/pulldown.h"', True),
    ("console/include/console/a.h", '#include "menu/state.h"', True),
    ("karvosh/src/a.cpp", '#include "host/process.h"', False),
    ("karvosh/src/a.cpp", '#include "console/console.h"', True),
    ("host/src/a.cpp", '#include "console/console.h"', True),
    ("host/src/a.cpp", '#include "karvosh/interpreter.h"', True),
    # a plain name found in another layer's include folder
    ("host/src/a.cpp", '#include "interpreter.h"', True),
    # a program's entry picks the real terminal
    ("locator/main.cpp", '#include "host/terminal.h"', False),
    ("locator/src/a.cpp", '#include "host/terminal.h"', True),
    # system headers: host/ and the free folders only
    ("host/src/a.cpp", "#include <sys/wait.h>", False),
    ("tests/x/a.cpp", "#include <termios.h>", False),
    ("tools/a.cpp", '#include "locator/locator.h"', False),
    ("console/src/a.cpp", "#include <sys/stat.h>", True),
    ("karvosh/src/a.cpp", "#include <unistd.h>", True),
    ("menu/src/a.cpp", "  #  include <signal.h>", True),
    ("dialogs/src/a.cpp", "#include <csignal>", False),
]


def run_case(path, line):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "karvosh/include"))
        with open(os.path.join(root, "karvosh/include/interpreter.h"), "w") as f:
            f.write("#pragma once\n")
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("// a file\n" + line + "\n")
        r = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return r.returncode, r.stdout


def main():
    failed = 0
    for path, line, refused in CASES:
        code, out = run_case(path, line)
        if code != (1 if refused else 0) or (refused and f"{path}:2:" not in out):
            failed += 1
            print(f"FAIL {path}: {line!r}: exit {code}, expected {'refusal' if refused else 'pass'}\n{out}")
    print(f"{len(CASES)} cases, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

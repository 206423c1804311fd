#!/usr/bin/env python3
"""The layer check on a small source tree that holds one header of each
library: each case adds one file with one include, and says whether the
check must refuse it."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

# The headers of the tree, each in its library's include folder.
HEADERS = [
    "host/text/include/host/cp437.h",
    "host/sys/include/host/spawn.h",
    "host/dosview/include/host/dosfs.h",
    "host/dosview/include/host/process.h",
    "host/platform/include/host/platform.h",
    "host/terminal/include/host/terminal.h",
    "karvosh/host/include/host/textcodec.h",
    "karvosh/include/karvosh/interpreter.h",
    "karvosh/include/interpreter.h",
    "menufiles/include/menufiles/records.h",
    "console/include/console/console.h",
    "dialogs/include/dialogs/dialogs.h",
    "pulldown/include/pulldown/pulldown.h",
    "menu/include/menu/state.h",
    "locator/include/locator/locator.h",
]

# (file, the include line, refused)
CASES = [
    ("menu/src/a.cpp", '#include "pulldown/pulldown.h"', False),
    ("menu/src/a.cpp", '#include "menufiles/records.h"', False),
    # the menu reaches the DOS view through the console and its files only
    ("menu/src/a.cpp", '#include "host/dosfs.h"', True),
    ("menu/src/a.cpp", '#include "host/platform.h"', True),
    ("menu/src/a.cpp", '#include "locator/locator.h"', True),
    ("pulldown/src/a.cpp", '#include "dialogs/dialogs.h"', False),
    ("pulldown/src/a.cpp", '#include "host/platform.h"', True),
    ("dialogs/src/a.cpp", '#include "pulldown/pulldown.h"', True),
    ("console/include/console/a.h", '#include "menu/state.h"', True),
    ("console/src/a.cpp", '#include "host/platform.h"', False),
    ("console/src/a.cpp", '#include "host/terminal.h"', True),
    # the menu's files take a DosFs& and nothing else
    ("menufiles/src/a.cpp", '#include "host/dosfs.h"', False),
    ("menufiles/src/a.cpp", '#include "host/platform.h"', True),
    ("menufiles/src/a.cpp", '#include "console/console.h"', True),
    # the tools: the menu's files and the DOS view, no platform
    ("tools/a.cpp", '#include "menufiles/records.h"', False),
    ("tools/a.cpp", '#include "host/dosfs.h"', False),
    ("tools/a.cpp", '#include "host/platform.h"', True),
    ("tools/a.cpp", '#include "console/console.h"', True),
    ("tools/a.cpp", '#include "locator/locator.h"', True),
    ("karvosh/src/a.cpp", '#include "host/process.h"', False),
    ("karvosh/src/a.cpp", '#include "host/textcodec.h"', False),
    ("karvosh/src/a.cpp", '#include "host/platform.h"', True),
    ("karvosh/src/a.cpp", '#include "console/console.h"', True),
    ("karvosh/host/src/a.cpp", '#include "host/spawn.h"', False),
    ("karvosh/host/src/a.cpp", '#include "host/dosfs.h"', True),
    # the host libraries, each over those below it
    ("host/dosview/src/a.cpp", '#include "host/spawn.h"', False),
    ("host/dosview/src/a.cpp", '#include "host/platform.h"', True),
    ("host/sys/src/a.cpp", '#include "host/dosfs.h"', True),
    ("host/text/src/a.cpp", '#include "host/spawn.h"', True),
    ("host/platform/src/a.cpp", '#include "host/terminal.h"', True),
    ("host/terminal/src/a.cpp", '#include "host/platform.h"', False),
    ("host/dosview/src/a.cpp", '#include "console/console.h"', True),
    ("host/dosview/src/a.cpp", '#include "karvosh/interpreter.h"', True),
    ("host/dosview/src/a.cpp", '#include "host/textcodec.h"', True),
    # a plain name found in another library's include folder
    ("host/dosview/src/a.cpp", '#include "interpreter.h"', True),
    # a program's entry picks the real terminal
    ("locator/main.cpp", '#include "host/terminal.h"', False),
    ("locator/src/a.cpp", '#include "host/terminal.h"', True),
    ("menu/main.cpp", '#include "host/terminal.h"', False),
    ("menu/main.cpp", '#include "host/dosfs.h"', True),
    ("tests/x/a.cpp", '#include "locator/locator.h"', False),
    # system headers: the host libraries, karvosh/host and the programs' free folders only
    ("host/dosview/src/a.cpp", "#include <sys/wait.h>", False),
    ("karvosh/host/src/a.cpp", "#include <termios.h>", False),
    ("tests/x/a.cpp", "#include <termios.h>", False),
    ("tools/a.cpp", "#include <unistd.h>", False),
    ("console/src/a.cpp", "#include <sys/stat.h>", True),
    ("karvosh/src/a.cpp", "#include <unistd.h>", True),
    ("menufiles/src/a.cpp", "#include <fcntl.h>", True),
    ("menu/src/a.cpp", "  #  include <signal.h>", True),
    ("dialogs/src/a.cpp", "#include <csignal>", False),
]


def run_case(path, line):
    with tempfile.TemporaryDirectory() as root:
        for header in HEADERS:
            full = os.path.join(root, header)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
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

#!/usr/bin/env python3
"""Fails when a source file includes a header of a library it must not reach.

Each library is a folder; a header belongs to the library whose include/
folder (or, for a plain name, whose own folder) holds it, so the host
libraries' headers, all named "host/...", are told apart by where they are.
The libraries, as CMake links them, and what each may include besides
itself:

    host/text       nothing of the project
    host/sys        nothing of the project
    host/dosview    host/text, host/sys
    host/platform   host/dosview, host/text, host/sys
    host/terminal   host/platform, host/dosview, host/text, host/sys
    karvosh/host    host/sys, host/text           (karvosh's own terminal glue)
    karvosh         karvosh/host, host/dosview, host/text, host/sys
    menufiles       host/dosview, host/text       (the menu's files on a DosFs&)
    console         host/platform, host/dosview, host/text
    dialogs         console
    pulldown        dialogs, console
    menu            pulldown, dialogs, console, menufiles
    locator         console
    tools           menufiles, host/dosview, host/text, host/sys
    tests, bench    anything

A program's entry file (menu/main.cpp, locator/main.cpp) may also include
host/terminal, since it picks the real terminal platform under the layers,
and host/sys, for the end of the program's standard output.
Terminal and system headers (unistd.h, termios.h, sys/..., fcntl.h,
dirent.h, poll.h, signal.h ...) are for the host libraries and karvosh/host
alone; tools/, tests/ and bench/ may use them too.

Usage: check-layers.py [ROOT]   (ROOT: the source tree, by default the one
this script is in). Prints one line per crossing and exits 1 when there is
any, 0 otherwise.
"""
import os
import re
import sys

HOST_BELOW = {"host/text", "host/sys"}
ALLOWED = {
    "host/text": set(),
    "host/sys": set(),
    "host/dosview": HOST_BELOW,
    "host/platform": {"host/dosview"} | HOST_BELOW,
    "host/terminal": {"host/platform", "host/dosview"} | HOST_BELOW,
    "karvosh/host": HOST_BELOW,
    "karvosh": {"karvosh/host", "host/dosview"} | HOST_BELOW,
    "menufiles": {"host/dosview", "host/text"},
    "console": {"host/platform", "host/dosview", "host/text"},
    "dialogs": {"console"},
    "pulldown": {"dialogs", "console"},
    "menu": {"pulldown", "dialogs", "console", "menufiles"},
    "locator": {"console"},
    "tools": {"menufiles", "host/dosview", "host/text", "host/sys"},
}
FREE = {"tests", "bench"}
ENTRY_FILES = {"menu/main.cpp": {"host/terminal", "host/sys"}, "locator/main.cpp": {"host/terminal", "host/sys"}}
# Where terminal and system headers may be included.
SYSTEM_ALLOWED = {"host/text", "host/sys", "host/dosview", "host/platform", "host/terminal", "karvosh/host",
                  "tools"} | FREE
LIBRARIES = set(ALLOWED) | FREE

# Includes that cross a line today and are still to be removed: (file,
# header). A listed crossing that has gone is reported, so the list only
# shrinks.
KNOWN_CROSSINGS = set()

SYSTEM_HEADERS = re.compile(
    r"^(unistd|termios|fcntl|dirent|poll|signal|pwd|grp|spawn|pty|utmp|iconv|langinfo|dlfcn|pthread|"
    r"sched|semaphore|glob|fnmatch|libgen|wordexp|ftw|syslog|utime|strings|aio|mqueue|netdb|wait|"
    r"term|curses|ncurses|termcap)\.h$|^(sys|arpa|netinet|net|linux|asm)/"
)
SOURCE = re.compile(r"\.(c|cc|cpp|cxx|h|hh|hpp|inc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def library_of(rel):
    """The library a file of the tree (a path relative to the root) is part of."""
    best = None
    for lib in LIBRARIES:
        if rel.startswith(lib + "/") and (best is None or len(lib) > len(best)):
            best = lib
    return best


def library_of_header(root, src_rel, header):
    """The library a header belongs to, or None for one outside the project
    (or one the build makes)."""
    here = os.path.dirname(os.path.join(root, src_rel))
    if os.path.isfile(os.path.join(here, header)):
        return library_of(os.path.relpath(os.path.join(here, header), root).replace(os.sep, "/"))
    for lib in sorted(LIBRARIES):
        if lib in FREE:
            continue
        if os.path.isfile(os.path.join(root, lib, "include", header)):
            return lib
    return None


def check(root):
    problems = []
    seen_known = set()
    for top in sorted({lib.split("/", 1)[0] for lib in LIBRARIES}):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not SOURCE.search(name):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                lib = library_of(rel)
                if lib is None or lib in FREE:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
                for number, line in enumerate(lines, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = m.group(2)
                    where = f"{rel}:{number}: {line.strip()}"
                    if m.group(1) == "<" and SYSTEM_HEADERS.search(header):
                        if lib not in SYSTEM_ALLOWED:
                            problems.append(f"{where}: a terminal or system header outside host/ and karvosh/host/")
                        continue
                    target = library_of_header(root, rel, header)
                    if target is None or target == lib or target in ALLOWED[lib]:
                        continue
                    if target in ENTRY_FILES.get(rel, set()):
                        continue
                    if (rel, header) in KNOWN_CROSSINGS:
                        seen_known.add((rel, header))
                        continue
                    problems.append(f"{where}: {lib}/ may not include {target}/")
    for rel, header in sorted(KNOWN_CROSSINGS - seen_known):
        print(f"check-layers: {rel} no longer includes {header}: take it off KNOWN_CROSSINGS")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check-layers: {len(problems)} include(s) cross a layer")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it must not reach.

The layers and what each may include besides itself:

    menu      pulldown, dialogs, console, host
    pulldown  dialogs, console
    dialogs   console
    locator   console
    karvosh   host
    console   host
    host      nothing of the project
    tools, tests, bench   anything

A program's entry file (<layer>/main.cpp) may also include host/: it picks
the real terminal platform under the layers. Terminal and system headers
(unistd.h, termios.h, sys/..., fcntl.h, dirent.h, poll.h, signal.h ...) are
for host/ alone; tools/, tests/ and bench/ may use them too.

Usage: check-layers.py [ROOT]   (ROOT: the source tree, by default the one
this script is in). Prints one line per crossing and exits 1 when there is
any, 0 otherwise.
"""
import os
import re
import sys

ALLOWED = {
    "menu": {"pulldown", "dialogs", "console", "host"},
    "pulldown": {"dialogs", "console"},
    "dialogs": {"console"},
    "locator": {"console"},
    "karvosh": {"host"},
    "console": {"host"},
    "host": set(),
}
FREE = {"tools", "tests", "bench"}
LAYERS = set(ALLOWED) | FREE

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


def layer_of_header(root, src_rel, header):
    """The layer a header belongs to, or None for one outside the project."""
    first = header.split("/", 1)[0]
    if "/" in header and first in LAYERS and first not in FREE:
        return first
    here = os.path.dirname(os.path.join(root, src_rel))
    if os.path.isfile(os.path.join(here, header)):
        return src_rel.split("/", 1)[0]
    for layer in ALLOWED:
        if os.path.isfile(os.path.join(root, layer, "include", header)):
            return layer
    return None


def check(root):
    problems = []
    seen_known = set()
    for top in sorted(LAYERS):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not SOURCE.search(name):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
                for number, line in enumerate(lines, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = m.group(2)
                    where = f"{rel}:{number}: {line.strip()}"
                    if top in FREE:
                        continue
                    if m.group(1) == "<" and SYSTEM_HEADERS.search(header) and top != "host":
                        problems.append(f"{where}: a terminal or system header outside host/")
                        continue
                    target = layer_of_header(root, rel, header)
                    if target is None or target == top or target in ALLOWED[top]:
                        continue
                    if target == "host" and rel == f"{top}/main.cpp":
                        continue
                    if (rel, header) in KNOWN_CROSSINGS:
                        seen_known.add((rel, header))
                        continue
                    problems.append(f"{where}: {top}/ may not include {target}/")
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

"""The menu's files byte by byte, and the checks shared by the scenarios."""

import os
import re
import struct
import time

from harness import Failure, check, wait_file

CNF_SIZE, DIR_SIZE, PAGE_SIZE = 288, 969, 3686
COLOUR_PRESET = (23, 112, 27, 79, 48, 15)

DESKTOP_CHAR = "\u2591"  # CP437 176
STATUS_PREFIX = " Esc=Exit to DOS \u2502"


def word(data, offset):
    return struct.unpack_from("<h", data, offset)[0]


def crlf(*lines):
    return b"".join(l.encode("cp437") + b"\r\n" for l in lines)


class Settings:
    def __init__(self, data):
        check(len(data) == CNF_SIZE, "KARVO.CNF is %d bytes, not %d" % (len(data), CNF_SIZE))
        self.data = data
        self.title = data[0:14]
        self.colours = tuple(word(data, 14 + 2 * i) for i in range(6))
        self.lines = word(data, 26)
        self.system = data[78:123]
        self.dos = data[123:168]


class PageDirectory:
    def __init__(self, data):
        check(len(data) == DIR_SIZE, "KARVO_.0 is %d bytes, not %d" % (len(data), DIR_SIZE))
        self.data = data

    def name(self, n):
        return self.data[35 * (n - 1):35 * n]

    def password(self, n):
        return self.data[665 + 16 * (n - 1):665 + 16 * n]


class ApplicationBlock:
    def __init__(self, data):
        check(len(data) == PAGE_SIZE, "page file is %d bytes, not %d" % (len(data), PAGE_SIZE))
        self.data = data

    def name(self, i):
        return self.data[35 * (i - 1):35 * i]

    def command(self, i):
        return self.data[665 + 120 * (i - 1):665 + 120 * i]

    def pause(self, i):
        return self.data[2945 + i - 1]

    def password(self, i):
        return self.data[2964 + 16 * (i - 1):2964 + 16 * i]


def padded(text, width):
    b = text.encode("cp437")
    return b + b" " * (width - len(b))


def check_password_field(field, what, plain=()):
    """A set field holds a digest in printable characters after the letter a,
    never the readable text."""
    if field.strip(b" ") == b"":
        return
    check(re.fullmatch(rb"a[./0-9A-Za-z]+", field) is not None, "%s is set but is not a digest: %r" % (what, field))
    for p in plain:
        check(p.upper().encode() not in field and p.encode() not in field,
              "%s holds the password %r in clear" % (what, p))


def check_first_run_settings(menu):
    s = Settings(menu.read("KARVO.CNF"))
    check(s.title == b"kARVO v4.50   ", "CNF title %r" % s.title)
    check(s.colours == COLOUR_PRESET, "CNF colours %r, want the colour preset" % (s.colours,))
    check(s.lines == 25, "CNF screen lines %d" % s.lines)
    d = s.data
    check(word(d, 28) == 1 and word(d, 70) == 1 and word(d, 72) == 1, "CNF reserved words 28/70/72 not 1")
    check(d[30:70] == b"ED" + b" " * 38, "CNF offset 30 %r" % d[30:70])
    check(d[74:78] == b"\0" * 4 and d[168:288] == b"\0" * 120, "CNF reserved zero bytes changed")
    check(s.system == b" " * 45 and s.dos == b" " * 45, "CNF passwords not blank")
    return s


def check_page_batch(menu, n, menu_path="\\MENU"):
    want = crlf("@echo off", "C:", "cd " + menu_path, "KARVO %d" % n, "KARVOGO")
    got = menu.read("%d.BAT" % n)
    check(got == want, "%d.BAT is %r, want %r" % (n, got, want))


def check_idle_launch(menu):
    got = menu.read("karvogo.bat")
    check(got == crlf("cd \\"), "karvogo.bat is %r, want the idle form" % got)


def check_start_files(menu):
    pd = PageDirectory(menu.read("KARVO_.0"))
    check(pd.name(1) == padded("Main Menu", 35), "page 1 name %r" % pd.name(1))
    for n in range(2, 20):
        check(pd.name(n) == b" " * 35, "page %d name %r" % (n, pd.name(n)))
    check(pd.password(1) == b" " * 16, "page 1 password %r" % pd.password(1))
    ab = ApplicationBlock(menu.read("KARVO_.1"))
    check(ab.name(1) == padded("your application here", 35), "slot 1 name %r" % ab.name(1))
    check(ab.password(1) == b" " * 16, "slot 1 password %r" % ab.password(1))
    for i in range(2, 20):
        check(ab.name(i).strip(b" \0") == b"", "slot %d name %r" % (i, ab.name(i)))


# ---------------------------------------------------------------- screens --

def check_title_bar(s, title_colour=79):
    check(s.text(1, 2, 12) == "kARVO v4.50", "title bar row 1 reads %r" % s.text(1))
    bad = [c for c in range(2, 13) if s.attr(1, c) != title_colour]
    check(not bad, "title cells %s not in TitleColour %d (got %s)" %
          (bad, title_colour, [s.attr(1, c) for c in bad]))


def check_desktop_row(s, row, colour=23, first=1, last=80):
    """Desktop cells: the shade in DesktopColour; one cell may hold the pointer."""
    odd = []
    for c in range(first, last + 1):
        cell = s.cell(row, c)
        if cell.ch == DESKTOP_CHAR and cell.attr == colour:
            continue
        odd.append((c, cell.ch, cell.attr))
    pointer = [o for o in odd if o[1] == DESKTOP_CHAR and o[2] == ((colour & 0x77) ^ 0x77)]
    check(len(odd) - len(pointer) == 0 and len(pointer) <= 1,
          "desktop row %d has cells not %r in %d: %s" % (row, DESKTOP_CHAR, colour, odd[:5]))


def check_status_line(s, page_name, row=None, colour=112):
    row = row or len(s.rows)
    text = s.text(row)
    check(text.startswith(STATUS_PREFIX), "status line row %d reads %r" % (row, text))
    check(text[19:19 + len(page_name)] == page_name and text[61] == "\u2502",
          "status line does not name %r at column 20: %r" % (page_name, text))
    bad = [c for c in range(1, 81) if not shows_in(s.cell(row, c), colour)]
    check(not bad, "status line cells %s not in BoxColour %d" % (bad[:6], colour))


def shows_in(cell, colour):
    """A cell looks as attribute colour: a blank shows only its background
    (a terminal may erase cells in the background colour alone)."""
    if cell.ch == " ":
        return (cell.attr & 0xF0) == (colour & 0xF0)
    return cell.attr == colour


def status_shown(s, page_name="Main Menu", row=None):
    row = row or len(s.rows)
    t = s.text(row)
    return t.startswith(STATUS_PREFIX) and t[19:19 + len(page_name)] == page_name


def check_closing_screen(s):
    n = s.find("Type 1 and then press \u25c4\u2518 to return to the menu...")
    check(n is not None and n[0] == 13, "ClosingScreen notice not on row 13:\n" + s.dump())
    # The notice box (row 12, width 49: columns 14 to 66) in NoticeColour 48.
    check(s.cell(12, 14).ch == "\u250c" and s.cell(14, 66).ch == "\u2518", "notice frame misplaced")
    check(s.attr(13, 30) == 48, "notice box not in NoticeColour 48 (got %d)" % s.attr(13, 30))
    # The About box (row 4, width 67: columns 5 to 75) in BoxColour.
    check(s.cell(4, 5).ch == "\u250c" and s.cell(4, 75).ch == "\u2510", "About box frame misplaced:\n" + s.dump())
    check(s.attr(5, 40) == 112, "About box not in BoxColour")
    check_title_bar(s)


def terminal_state(menu, pane):
    """stty settings and tmux's view of the modes after a program ended."""
    menu.n += 1
    out = os.path.join(getattr(menu, "outdir", menu.root), "stty.%d" % menu.n)
    pane.run("stty -a > %s 2>&1" % out)
    text = wait_file(out, 5, "stty").decode(errors="replace")
    flags = set(text.replace(";", " ").split())
    modes = pane.info("#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag} "
                      "#{cursor_flag} #{alternate_on}").split()
    return flags, modes


def check_terminal_restored(menu, pane, when):
    flags, modes = terminal_state(menu, pane)
    for f in ("icanon", "echo", "isig", "icrnl", "opost"):
        check(f in flags, "after %s the terminal lacks %s (stty: %s)" % (when, f, sorted(flags)[:40]))
    check("-icanon" not in flags and "-echo" not in flags, "after %s the terminal is still raw" % when)
    check(modes[0] == "0000", "after %s mouse reporting is still on (flags %s)" % (when, modes[0]))
    check(modes[1] == "1", "after %s the cursor is hidden" % when)
    check(modes[2] == "0", "after %s the alternate screen is on" % when)


def size_notice(s, cols, rows):
    """The notice of a terminal too small for the programs, as one text, when
    it is shown alone, wrapped within the width: else None."""
    lines = [s.text(r).rstrip() for r in range(1, s_rows(s) + 1)]
    while lines and not lines[-1]:
        lines.pop()
    if not lines or any(not l for l in lines) or any(len(l) > cols - 1 for l in lines):
        return None
    text = " ".join(lines)
    if not text.startswith("Please make the terminal at least 80 x 24 (it is %d x %d)" % (cols, rows)):
        return None
    return text


def s_rows(s):
    return len(s.rows)


def wait_size_notice(pane, cols, rows, timeout=5):
    """Waits for the size notice alone on a cols x rows pane; returns its text."""
    found = []
    pane.wait(lambda s: found.append(size_notice(s, cols, rows)) or found[-1], timeout,
              "the size notice alone at %dx%d" % (cols, rows))
    return found[-1]

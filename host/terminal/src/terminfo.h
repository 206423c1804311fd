// What the terminal's terminfo entry says: whether the terminal can place
// the cursor at all (cup), the capabilities a full repaint can use:
// repeating a character (rep), erasing characters (ech) and erasing in
// the current background colour (bce), and the sequences its keys send.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/keytable.h"

namespace host::term {

struct RepaintCapabilities {
    bool repeat = false;           // rep, as "character ESC [ n-1 b"
    bool erase = false;            // ech, as "ESC [ n X"
    bool backgroundErase = false;  // bce
};

struct TerminfoEntry {
    bool found = false;             // TERM names an entry this system has
    bool cursorAddressing = false;  // cup
    RepaintCapabilities repaint;
    // The cursor and editing keys, F1 to F12 and Shift+Tab, with the
    // shifted forms the entry names (kLFT, kRIT, ...).
    std::vector<std::pair<std::string, KeyMeaning>> keys;
};

// Reads the entry named by TERM. A repaint capability counts only when the
// entry declares it in the form above, which is the form the renderer
// sends; an unknown terminal, or a capability in another form, counts as
// absent.
TerminfoEntry ReadTerminfo(int fd);

// Why a full-screen program cannot run in a terminal of this kind (term:
// the value of TERM, or null): TERM unset or empty, "dumb", or an entry
// without cursor addressing. Empty when it can; an entry this system does
// not have is taken for a terminal like xterm.
std::string KindProblem(const TerminfoEntry& entry, const char* term);

}  // namespace host::term

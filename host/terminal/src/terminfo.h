// What the terminal's terminfo entry says about the capabilities a full
// repaint can use: repeating a character (rep), erasing characters (ech)
// and erasing in the current background colour (bce).
#pragma once

namespace host::term {

struct RepaintCapabilities {
    bool repeat = false;           // rep, as "character ESC [ n-1 b"
    bool erase = false;            // ech, as "ESC [ n X"
    bool backgroundErase = false;  // bce
};

// Reads the entry named by TERM. A capability counts only when the entry
// declares it in the form above, which is the form the renderer sends; an
// unknown terminal, or a capability in another form, counts as absent.
RepaintCapabilities ReadRepaintCapabilities(int fd);

}  // namespace host::term

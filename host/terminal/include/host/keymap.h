// What the key decoder hands on, and the mapping that makes it: a token the
// decoder recognised in the terminal's bytes (a named key with modifiers, a
// character, a mouse report, an answer of the terminal) becomes a key as
// the BIOS delivers it, a mouse report or a cursor report.
//
// Keys come out as the BIOS delivers them: an ordinary key is its CP437
// code (Backspace and DEL both 8, Enter 13, control bytes as their codes,
// NUL as extended 3), an extended key is code 0 and the scan code:
//   Up 72  Down 80  Left 75  Right 77  Home 71  End 79  PgUp 73  PgDn 81
//   Ins 82  Del 83  F1..F10 59..68  F11 133  F12 134  Shift+Tab 15
//   Shift+F1..F10 84..93, Ctrl+F1..F10 94..103, Alt+F1..F10 104..113,
//   Shift/Ctrl/Alt+F11 135/137/139, +F12 136/138/140,
//   Ctrl+Left 115 Right 116 Home 119 End 117 PgUp 132 PgDn 118 Up 141
//   Down 145 Ins 146 Del 147; Alt with a cursor key keeps its plain code.
// A character typed with Alt (after an Escape) gives, for a letter, its
// key's scan code (Q 16 ... M 50) and for a digit 1..9, 0 the codes
// 120..129, each with alt set; any other character its own code with alt
// set. A character without a CP437 form, or whose CP437 code would read as
// a control key (the glyphs of 1..31 and 127), gives no key but an
// Untypable event, so that the user hears it was not taken.
#pragma once

#include <vector>

#include "host/keytable.h"
#include "host/platform.h"

namespace host {

// A mouse report: the pointer cell (1-based) and the buttons down after
// the event (MouseDriver::kLeft, kRight, kMiddle bits).
struct MouseReport {
    int row = 1;
    int col = 1;
    int buttons = 0;
};

// A cursor position report, the terminal's answer to "ESC [ 6 n". Only
// answers for row 2 and below are told from keys: "ESC [ 1 ; m R" is also
// F3 with modifiers m.
struct CursorReport {
    int row = 0;
    int col = 0;
};

struct InputEvent {
    // Untypable: a character was typed that has no CP437 code. Status: the
    // terminal's answer to a status request ("ESC [ 5 n").
    enum class Kind { Key, Mouse, Cursor, Untypable, Status };
    Kind kind = Kind::Key;
    KeyEvent key{};
    MouseReport mouse{};
    CursorReport cursor{};
};

// One thing the decoder recognised.
struct KeyToken {
    enum class Kind {
        Key,     // key: a named key (or a keypad key that types key.ch)
        Char,    // ch: a character of the text, a control byte as itself
        Mouse,   // an SGR report (release set for its "m" form) or a legacy one
        Cursor,  // row, col
        Status,  // the answer to a status request
    };
    Kind kind = Kind::Char;
    KeyMeaning key;
    char32_t ch = 0;
    bool alt = false;  // an Escape came before it
    int code = 0, col = 0, row = 0;  // a mouse report's button code and cell, as sent
    bool release = false, sgr = false;
};

// Follows the mouse buttons from report to report, so it is one per
// terminal.
class KeyMapper {
public:
    void map(const KeyToken& token, std::vector<InputEvent>& out);
    // The buttons down as the reports have told them.
    int buttons() const { return buttons_; }
    void reset() { buttons_ = 0; }

private:
    void mouse(const KeyToken& token, std::vector<InputEvent>& out);
    int buttons_ = 0;
};

}  // namespace host

// Turns the bytes a terminal sends into BIOS-style keys and mouse reports.
//
// The decoder knows the key sequences of xterm and its relatives (CSI and
// SS3 forms, with the ";modifier" forms), VT220, rxvt, screen/tmux and the
// Linux console, SGR mouse reports (and the legacy ESC [ M form), UTF-8
// text (converted to CP437; a character without a CP437 form, or whose
// code would read as a control key, gives no key but an Untypable event,
// so that the user hears it was not taken) or, when told the terminal
// is not UTF-8, Latin-1 text.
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
// Escape followed at once by another key is that key with Alt: a letter
// gives its key's scan code (Q 16 ... M 50), a digit 1..9, 0 gives 120..129,
// anything else its own code, each with alt set; Escape before a whole
// sequence gives that key with alt set.
//
// Timing: an Escape alone becomes the Esc key (27) once nothing more has
// come for the escape timeout. Bytes that could still start a longer form
// are held back, never given out early. A sequence that has begun (its
// introducer "ESC [" or "ESC O", parameters, a mouse report, part of a
// UTF-8 character) waits for its rest for the much longer sequence
// timeout, since a slow link may deliver it in pieces: "ESC [" and, a
// tenth of a second later, "D" is Left. Once that wait is over, "ESC ["
// alone is Alt+'[' and "ESC O" alone is Alt+O (exactly what typing those
// gives); anything longer is dropped. Its pieces never come out as keys.
//
// Every byte ends up in a key, a mouse report or nowhere; the decoder
// holds at most a few dozen bytes and never fails on any input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Untypable: a character was typed that has no CP437 code.
    enum class Kind { Key, Mouse, Cursor, Untypable };
    Kind kind = Kind::Key;
    KeyEvent key{};
    MouseReport mouse{};
    CursorReport cursor{};
};

class KeyDecoder {
public:
    static constexpr int kDefaultEscapeTimeoutMs = 25;
    // How long a begun sequence waits for its rest.
    static constexpr int kSequenceTimeoutMs = 500;

    void setEscapeTimeout(int ms) { escapeTimeoutMs_ = ms < 0 ? 0 : ms; }
    int escapeTimeout() const { return escapeTimeoutMs_; }
    // True (the default) for a UTF-8 terminal; false reads bytes from 0xA0
    // up as Latin-1 and drops 0x80..0x9F.
    void setUtf8(bool utf8) { utf8_ = utf8; }

    // Decodes bytes that arrived at nowMs (any monotonic millisecond
    // clock). Bytes held back from an earlier call that have timed out by
    // nowMs are settled first.
    std::vector<InputEvent> feed(std::string_view bytes, std::int64_t nowMs);
    // Settles held-back bytes when the escape timeout has passed.
    std::vector<InputEvent> flushTimeout(std::int64_t nowMs);

    // True while bytes are held back waiting for the rest of a sequence.
    bool pending() const { return !held_.empty(); }
    // How many bytes are held back (never more than a few dozen).
    std::size_t heldBytes() const { return held_.size(); }
    // Milliseconds from nowMs until the held-back bytes time out (0 when
    // already due), or -1 when nothing is held back.
    int msUntilTimeout(std::int64_t nowMs) const;

    // Buttons down as the decoder has followed them from the reports.
    int buttons() const { return buttons_; }
    // Forgets held-back bytes and the button state (after a child program
    // had the terminal).
    void reset();

private:
    enum class Step { Done, NeedMore };
    Step decodeOne(std::string_view in, bool timedOut, std::size_t& used, std::vector<InputEvent>& out);
    Step decodeEscape(std::string_view in, bool timedOut, std::size_t& used, std::vector<InputEvent>& out);
    Step decodeCsi(std::string_view in, std::size_t start, bool alt, bool timedOut, std::size_t& used,
                   std::vector<InputEvent>& out);
    Step decodeSs3(std::string_view in, std::size_t start, bool alt, bool timedOut, std::size_t& used,
                   std::vector<InputEvent>& out);
    Step decodeText(std::string_view in, std::size_t start, bool alt, bool timedOut, std::size_t& used,
                    std::vector<InputEvent>& out);
    // A begun sequence that the input has not finished: wait for its rest,
    // or drop it once the wait is over.
    Step unfinished(std::string_view in, bool timedOut, std::size_t& used);
    // Finds the final byte of the CSI sequence at start (finalAt); a Step
    // when the sequence is unfinished, too long or broken instead.
    std::optional<Step> scanCsi(std::string_view in, std::size_t start, bool timedOut, std::size_t& used,
                                std::size_t& finalAt);
    // The key, mouse report or cursor report of a complete CSI sequence
    // with plain parameters, by its final byte.
    void csiEvent(std::uint8_t final, const std::vector<int>& params, bool alt, std::vector<InputEvent>& out);
    void run(bool timedOut, std::vector<InputEvent>& out);
    int holdLimit() const { return waitingForRest_ ? kSequenceTimeoutMs : escapeTimeoutMs_; }
    void sgrMouse(const std::vector<int>& params, bool release, std::vector<InputEvent>& out);
    void legacyMouse(int code, int col, int row, std::vector<InputEvent>& out);

    std::string held_;
    std::int64_t heldSince_ = 0;
    std::int64_t lastInput_ = 0;
    int escapeTimeoutMs_ = kDefaultEscapeTimeoutMs;
    bool utf8_ = true;
    bool skippingCsi_ = false;  // inside an overlong sequence: drop to its end
    bool waitingForRest_ = false;  // the held bytes are a begun sequence
    int buttons_ = 0;
};

}  // namespace host

// Turns the bytes a terminal sends into BIOS-style keys and mouse reports.
//
// Recognising and mapping are apart: the decoder finds in the bytes a key
// sequence of its table (host/keytable.h: the fixed forms of xterm and its
// relatives, VT220, rxvt, screen/tmux and the Linux console, and the keys of
// the terminal's terminfo entry), a mouse report (SGR, urxvt's decimal form
// or the legacy ESC [ M), an answer of the terminal (a cursor position,
// a status report), or text (UTF-8 by the
// one decoder, host/utf8.h, or, when told the terminal is not UTF-8,
// Latin-1); host/keymap.h then makes what the program gets of it.
//
// Escape followed at once by another key is that key with Alt; Escape
// before a whole sequence gives that key with Alt.
//
// Timing: an Escape alone becomes the Esc key (27) once nothing more has
// come for the escape timeout. Bytes that could still start a longer form
// are held back, never given out early. A sequence that has begun (the
// start of a sequence of the table such as "ESC [" or "ESC O", a mouse
// report, part of a UTF-8 character) waits for its rest for the much longer
// sequence timeout, since a slow link may deliver it in pieces: "ESC [" and,
// a tenth of a second later, "D" is Left. Once that wait is over, "ESC ["
// alone is Alt+'[' and "ESC O" alone is Alt+O (exactly what typing those
// gives); anything longer is dropped. Its pieces never come out as keys.
//
// Every byte ends up in a key, a mouse report or nowhere; the decoder
// holds at most a few dozen bytes and never fails on any input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/keymap.h"
#include "host/keytable.h"

namespace host {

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

    // The terminal's own key sequences (its terminfo entry's), over the
    // fixed forms.
    void addKeys(const std::vector<std::pair<std::string, KeyMeaning>>& keys) {
        for (const auto& [bytes, key] : keys) table_.add(bytes, key);
    }

    // Buttons down as the decoder has followed them from the reports.
    int buttons() const { return mapper_.buttons(); }
    // Forgets held-back bytes and the button state (after a child program
    // had the terminal).
    void reset();

private:
    // Where the scan of the held bytes stands: the bytes from the start of
    // the sequence being recognised, the next one to look at, whether an
    // Escape came before it (Alt), whether no more bytes will come for it,
    // and, once it is recognised, how many bytes it took.
    struct Scan {
        std::string_view in;
        std::size_t at = 0;
        bool alt = false;
        bool ended = false;
        std::size_t used = 0;
    };
    enum class Step { Done, NeedMore };
    // Each recognises one sequence at scan.at into tokens.
    Step recognise(Scan& s, std::vector<KeyToken>& out);
    Step afterEscape(Scan& s, std::vector<KeyToken>& out);
    Step tableKey(Scan& s, std::vector<KeyToken>& out);
    Step otherCsi(Scan& s, std::vector<KeyToken>& out);
    Step otherSs3(Scan& s, std::vector<KeyToken>& out);
    Step text(Scan& s, std::vector<KeyToken>& out);
    // A begun sequence that the input has not finished: wait for its rest,
    // or drop it once the wait is over.
    Step unfinished(Scan& s);
    void run(bool timedOut, std::vector<InputEvent>& out);
    int holdLimit() const { return waitingForRest_ ? kSequenceTimeoutMs : escapeTimeoutMs_; }

    KeyTable table_ = KeyTable::Standard();
    KeyMapper mapper_;
    std::string held_;
    std::int64_t heldSince_ = 0;
    std::int64_t lastInput_ = 0;
    int escapeTimeoutMs_ = kDefaultEscapeTimeoutMs;
    bool utf8_ = true;
    bool skippingCsi_ = false;  // inside an overlong sequence: drop to its end
    bool waitingForRest_ = false;  // the held bytes are a begun sequence
};

}  // namespace host

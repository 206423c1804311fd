#include "host/keydecoder.h"

#include <algorithm>
#include <cstdint>

#include "host/utf8.h"

namespace host {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
// Longest CSI or SS3 sequence kept whole; anything longer is skipped.
constexpr std::size_t kMaxSequence = 32;

std::uint8_t ByteAt(std::string_view in, std::size_t at) { return static_cast<std::uint8_t>(in[at]); }

// Parameters of a CSI sequence: numbers split at ';' (sub-parameters after
// ':' ignored); an empty parameter is 0.
std::vector<int> Params(std::string_view text) {
    std::vector<int> out;
    int value = 0;
    bool sub = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (!sub) value = std::min(value * 10 + (c - '0'), 100000);
        } else if (c == ';') {
            out.push_back(value);
            value = 0;
            sub = false;
        } else if (c == ':') {
            sub = true;
        }
    }
    out.push_back(value);
    return out;
}

KeyToken CharToken(char32_t c, bool alt) {
    KeyToken t;
    t.kind = KeyToken::Kind::Char;
    t.ch = c;
    t.alt = alt;
    return t;
}

KeyToken MouseToken(int code, int col, int row, bool sgr, bool release) {
    KeyToken t;
    t.kind = KeyToken::Kind::Mouse;
    t.code = code;
    t.col = col;
    t.row = row;
    t.sgr = sgr;
    t.release = release;
    return t;
}

}  // namespace

std::vector<InputEvent> KeyDecoder::feed(std::string_view bytes, std::int64_t nowMs) {
    std::vector<InputEvent> out = flushTimeout(nowMs);
    if (bytes.empty()) return out;
    held_.append(bytes);
    run(false, out);
    if (!held_.empty()) heldSince_ = nowMs;
    lastInput_ = nowMs;
    return out;
}

std::vector<InputEvent> KeyDecoder::flushTimeout(std::int64_t nowMs) {
    std::vector<InputEvent> out;
    if (skippingCsi_ && nowMs - lastInput_ >= escapeTimeoutMs_) skippingCsi_ = false;
    if (!held_.empty() && nowMs - heldSince_ >= holdLimit()) run(true, out);
    return out;
}

int KeyDecoder::msUntilTimeout(std::int64_t nowMs) const {
    if (held_.empty()) return -1;
    std::int64_t left = heldSince_ + holdLimit() - nowMs;
    return left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, holdLimit()));
}

void KeyDecoder::reset() {
    held_.clear();
    waitingForRest_ = false;
    skippingCsi_ = false;
    mapper_.reset();
}

// Recognises the held bytes sequence by sequence, and maps what each was.
void KeyDecoder::run(bool timedOut, std::vector<InputEvent>& out) {
    std::string_view all(held_);
    std::size_t pos = 0;
    std::vector<KeyToken> tokens;
    while (pos < all.size()) {
        const std::uint8_t b = ByteAt(all, pos);
        if (skippingCsi_) {
            if (b >= 0x20 && b <= 0x3F) { ++pos; continue; }
            skippingCsi_ = false;
            if (b >= 0x40 && b <= 0x7E) { ++pos; continue; }
        }
        Scan s{all.substr(pos), 0, false, timedOut, 0};
        waitingForRest_ = false;
        if (recognise(s, tokens) == Step::NeedMore) break;
        pos += std::max<std::size_t>(s.used, 1);
    }
    held_.erase(0, pos);
    for (const KeyToken& t : tokens) mapper_.map(t, out);
}

KeyDecoder::Step KeyDecoder::unfinished(Scan& s) {
    waitingForRest_ = true;
    if (!s.ended) return Step::NeedMore;
    s.used = s.in.size();
    return Step::Done;
}

KeyDecoder::Step KeyDecoder::recognise(Scan& s, std::vector<KeyToken>& out) {
    if (ByteAt(s.in, 0) != kEsc) return text(s, out);
    if (s.in.size() < 2) {  // a lone Escape: the Esc key once nothing follows
        if (!s.ended) return Step::NeedMore;
        out.push_back(CharToken(27, false));
        s.used = 1;
        return Step::Done;
    }
    s.at = 1;
    return afterEscape(s, out);
}

// What comes after an Escape: a sequence of the table, another sequence,
// an Escape that makes Alt of a whole sequence after it, or a character
// typed with Alt.
KeyDecoder::Step KeyDecoder::afterEscape(Scan& s, std::vector<KeyToken>& out) {
    const Step table = tableKey(s, out);
    if (table == Step::NeedMore || s.used != 0) return table;
    const std::uint8_t next = ByteAt(s.in, s.at);
    if (next == '[') return otherCsi(s, out);
    if (next == 'O') return otherSs3(s, out);
    if (next == kEsc && !s.alt) {
        // ESC ESC and a sequence is Alt with that sequence (rxvt);
        // otherwise the first Escape was the Esc key by itself.
        if (s.in.size() < 3 && !s.ended) return Step::NeedMore;
        if (s.in.size() >= 3 && (s.in[2] == '[' || s.in[2] == 'O')) {
            Scan inner{s.in.substr(1), 1, true, s.ended, 0};
            const Step step = afterEscape(inner, out);
            if (step == Step::NeedMore) return step;
            s.used = inner.used + 1;
            if (s.used > 1) return Step::Done;
        }
        out.push_back(CharToken(27, false));
        s.used = 1;
        return Step::Done;
    }
    s.alt = true;
    return text(s, out);
}

// A sequence of the table at the Escape: the key it names. Waits while the
// bytes are the start of a longer one.
KeyDecoder::Step KeyDecoder::tableKey(Scan& s, std::vector<KeyToken>& out) {
    KeyMeaning key;
    std::size_t length = 0;
    switch (table_.find(s.in.substr(s.at - 1), s.ended, key, length)) {
        case KeyTable::Match::Begun:
            waitingForRest_ = true;
            return Step::NeedMore;
        case KeyTable::Match::Key: {
            KeyToken t;
            t.kind = KeyToken::Kind::Key;
            t.key = key;
            t.alt = s.alt;
            out.push_back(t);
            s.used = s.at - 1 + length;
            return Step::Done;
        }
        case KeyTable::Match::None:
            break;
    }
    return Step::Done;  // nothing used: the caller looks further
}

// A CSI sequence the table does not hold: a mouse report, the answer to a
// cursor position or status request, or one no key sends (dropped). "ESC [" alone,
// once the wait is over, is Alt+'['.
KeyDecoder::Step KeyDecoder::otherCsi(Scan& s, std::vector<KeyToken>& out) {
    const std::size_t start = s.at + 1;
    if (s.in.size() <= start) {
        waitingForRest_ = true;
        if (!s.ended) return Step::NeedMore;
        if (s.alt) out.push_back(CharToken(27, false));
        out.push_back(CharToken('[', true));
        s.used = s.in.size();
        return Step::Done;
    }
    const std::uint8_t first = ByteAt(s.in, start);
    if (first == 'M') {  // the legacy mouse report: ESC [ M and three bytes
        if (s.in.size() < start + 4) return unfinished(s);
        out.push_back(MouseToken(ByteAt(s.in, start + 1) - 32, ByteAt(s.in, start + 2) - 32,
                                 ByteAt(s.in, start + 3) - 32, false, false));
        s.used = start + 4;
        return Step::Done;
    }
    if (first == '[') {  // an unknown Linux console key: ESC [ [ and one byte
        if (s.in.size() < start + 2) return unfinished(s);
        s.used = start + 2;
        return Step::Done;
    }
    // To the final byte (rxvt's Shift forms end at "$").
    std::size_t j = start;
    if (first >= 0x3C && first <= 0x3F) ++j;
    for (;; ++j) {
        if (j >= s.in.size()) return unfinished(s);
        if (j - start >= kMaxSequence) {
            skippingCsi_ = true;
            s.used = j;
            return Step::Done;
        }
        const std::uint8_t c = ByteAt(s.in, j);
        if (c == '$' || (c >= 0x40 && c <= 0x7E)) break;
        if (c < 0x20 || c > 0x7E) {  // not part of a sequence: drop what came so far
            s.used = j;
            return Step::Done;
        }
    }
    s.used = j + 1;
    const char prefix = first >= 0x3C && first <= 0x3F ? static_cast<char>(first) : 0;
    const std::size_t paramsStart = prefix != 0 ? start + 1 : start;
    const std::string_view body = s.in.substr(paramsStart, j - paramsStart);
    if (!std::all_of(body.begin(), body.end(), [](char c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; }))
        return Step::Done;  // intermediate bytes: a sequence no key sends
    const std::vector<int> p = Params(body);
    const std::uint8_t final = ByteAt(s.in, j);
    if (prefix == '<' && (final == 'M' || final == 'm') && p.size() >= 3) {
        out.push_back(MouseToken(p[0], p[1], p[2], true, final == 'm'));
    } else if (prefix == 0 && final == 'M' && p.size() == 3) {  // urxvt's decimal report
        out.push_back(MouseToken(p[0] - 32, p[1], p[2], false, false));
    } else if (prefix == 0 && final == 'R' && p.size() == 2 && p[0] >= 2) {
        KeyToken t;
        t.kind = KeyToken::Kind::Cursor;
        t.row = p[0];
        t.col = p[1];
        out.push_back(t);
    } else if (prefix == 0 && final == 'n' && p.size() <= 1) {
        KeyToken t;
        t.kind = KeyToken::Kind::Status;
        out.push_back(t);
    }
    return Step::Done;
}

// An SS3 sequence the table does not hold is dropped; "ESC O" alone, once
// the wait is over, is Alt+O.
KeyDecoder::Step KeyDecoder::otherSs3(Scan& s, std::vector<KeyToken>& out) {
    const std::size_t start = s.at + 1;
    if (s.in.size() <= start) {
        waitingForRest_ = true;
        if (!s.ended) return Step::NeedMore;
        if (s.alt) out.push_back(CharToken(27, false));
        out.push_back(CharToken('O', true));
        s.used = s.in.size();
        return Step::Done;
    }
    std::size_t j = start;
    while (j < s.in.size() && j - start < 4 && s.in[j] >= '0' && s.in[j] <= '9') ++j;
    if (j >= s.in.size()) return unfinished(s);
    const std::uint8_t final = ByteAt(s.in, j);
    s.used = final >= 0x40 && final <= 0x7E ? j + 1 : j;  // else it was no sequence after all
    return Step::Done;
}

// A character of the text (UTF-8 or Latin-1), or a byte below 0x80.
KeyDecoder::Step KeyDecoder::text(Scan& s, std::vector<KeyToken>& out) {
    const std::uint8_t b = ByteAt(s.in, s.at);
    if (b < 0x80) {
        out.push_back(CharToken(b, s.alt));
        s.used = s.at + 1;
        return Step::Done;
    }
    if (!utf8_) {
        if (b >= 0xA0) out.push_back(CharToken(b, s.alt));  // Latin-1 is the first 256 of Unicode
        s.used = s.at + 1;
        return Step::Done;
    }
    const Utf8Step step = DecodeUtf8(s.in, s.at);
    if (step.kind == Utf8Step::Kind::Incomplete) return unfinished(s);
    s.used = s.at + step.length;
    if (step.kind == Utf8Step::Kind::Char) out.push_back(CharToken(step.c, s.alt));
    return Step::Done;  // bytes that are no character go
}

}  // namespace host

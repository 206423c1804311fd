#include "host/keydecoder.h"

#include <algorithm>

#include "host/cp437.h"
#include "host/mouse.h"
#include "host/scancodes.h"

namespace host {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
// Longest CSI or SS3 sequence kept whole; anything longer is skipped.
constexpr std::size_t kMaxSequence = 32;
constexpr int kMaxCoordinate = 1000;

// Modifier bits of the xterm ";m" parameter (m - 1).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

// Named keys with their BIOS codes: plain, Shift, Ctrl, Alt.
struct KeyCodes {
    std::uint8_t plain, shift, ctrl, alt;
    bool function;  // function keys take the Alt code; cursor keys keep theirs
};

constexpr KeyCodes kUp{kScanUp, kScanUp, kScanCtrlUp, kScanUp, false};
constexpr KeyCodes kDown{kScanDown, kScanDown, kScanCtrlDown, kScanDown, false};
constexpr KeyCodes kLeft{kScanLeft, kScanLeft, kScanCtrlLeft, kScanLeft, false};
constexpr KeyCodes kRight{kScanRight, kScanRight, kScanCtrlRight, kScanRight, false};
constexpr KeyCodes kHome{kScanHome, kScanHome, kScanCtrlHome, kScanHome, false};
constexpr KeyCodes kEnd{kScanEnd, kScanEnd, kScanCtrlEnd, kScanEnd, false};
constexpr KeyCodes kPgUp{kScanPgUp, kScanPgUp, kScanCtrlPgUp, kScanPgUp, false};
constexpr KeyCodes kPgDn{kScanPgDn, kScanPgDn, kScanCtrlPgDn, kScanPgDn, false};
constexpr KeyCodes kIns{kScanIns, kScanIns, kScanCtrlIns, kScanIns, false};
constexpr KeyCodes kDel{kScanDel, kScanDel, kScanCtrlDel, kScanDel, false};

KeyCodes FunctionKey(int n) {  // n = 1..12
    if (n == 11) return KeyCodes{kScanF11, kScanShiftF11, kScanCtrlF11, kScanAltF11, true};
    if (n == 12) return KeyCodes{kScanF12, kScanShiftF12, kScanCtrlF12, kScanAltF12, true};
    auto i = static_cast<std::uint8_t>(n - 1);
    return KeyCodes{static_cast<std::uint8_t>(kScanF1 + i), static_cast<std::uint8_t>(kScanShiftF1 + i),
                    static_cast<std::uint8_t>(kScanCtrlF1 + i), static_cast<std::uint8_t>(kScanAltF1 + i), true};
}

InputEvent Key(std::uint8_t ch, std::uint8_t scan = 0, bool alt = false) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = KeyEvent{ch, scan, alt};
    return e;
}

// A character typed that no key can stand for.
InputEvent Untypable() {
    InputEvent e;
    e.kind = InputEvent::Kind::Untypable;
    return e;
}

InputEvent Extended(const KeyCodes& k, int mods) {
    bool alt = (mods & (kModAlt | kModMeta)) != 0;
    std::uint8_t scan = k.plain;
    if (k.function && alt) scan = k.alt;
    else if (mods & kModCtrl) scan = k.ctrl;
    else if (mods & kModShift) scan = k.shift;
    return Key(0, scan, alt);
}

// A character typed after an Escape: Alt with that key.
InputEvent AltChar(std::uint8_t c) {
    if (const std::uint8_t scan = AltScanOf(static_cast<char>(c))) return Key(0, scan, true);
    return Key(c, 0, true);
}

// An ordinary byte below 0x80 as a key.
InputEvent PlainByte(std::uint8_t b, bool alt) {
    if (b == 0x7F || b == 0x08) return Key(8, 0, alt);
    if (b == 0x00) return Key(0, 3, alt);  // Ctrl+@ as the BIOS gives it
    if (alt && b >= 0x20) return AltChar(b);
    return Key(b, 0, alt);
}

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

int ModifierBits(const std::vector<int>& p, std::size_t index) {
    if (p.size() <= index || p[index] < 2) return 0;
    return (p[index] - 1) & 0xF;
}

// What a CSI sequence stands for, by its final byte; a final byte not in
// kCsiFinals names a key by its letter (FinalLetterKey).
enum class CsiKind { Letter, CursorReport, DecimalMouse, BackTab, Numbered };

struct CsiFinal {
    char final;
    CsiKind kind;
    int mods;  // for a numbered key: the modifiers the final byte adds
};

constexpr CsiFinal kCsiFinals[] = {
    {'R', CsiKind::CursorReport, 0},  // ESC [ row ; col R, where the cursor is (else Shift+F3 "1;2R")
    {'M', CsiKind::DecimalMouse, 0},  // urxvt's decimal mouse form: ESC [ code ; col ; row M
    {'Z', CsiKind::BackTab, 0},       // Shift+Tab
    {'~', CsiKind::Numbered, 0},      // ESC [ n ~ and its modifier forms
    {'$', CsiKind::Numbered, kModShift},  // rxvt: Shift
    {'^', CsiKind::Numbered, kModCtrl},   // rxvt: Ctrl
    {'@', CsiKind::Numbered, kModCtrl | kModShift},  // rxvt: Ctrl+Shift
};

// The key of a "number ~" sequence, or nullptr.
const KeyCodes* TildeKey(int n, KeyCodes& fkey, int& extraMods) {
    switch (n) {
        case 1: case 7: return &kHome;
        case 2: return &kIns;
        case 3: return &kDel;
        case 4: case 8: return &kEnd;
        case 5: return &kPgUp;
        case 6: return &kPgDn;
        default: break;
    }
    static constexpr int kFunction[][2] = {
        {11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 5}, {17, 6}, {18, 7}, {19, 8}, {20, 9}, {21, 10},
        {23, 11}, {24, 12},
    };
    for (const auto& f : kFunction) {
        if (f[0] == n) { fkey = FunctionKey(f[1]); return &fkey; }
    }
    // rxvt and the Linux console: Shift+F3..F10 as F13..F20.
    static constexpr int kShifted[][2] = {
        {25, 3}, {26, 4}, {28, 5}, {29, 6}, {31, 7}, {32, 8}, {33, 9}, {34, 10},
    };
    for (const auto& f : kShifted) {
        if (f[0] == n) { fkey = FunctionKey(f[1]); extraMods |= kModShift; return &fkey; }
    }
    return nullptr;
}

// The key a CSI or SS3 sequence names by its final letter: the cursor keys,
// Home, End and F1-F4, and the lower-case cursor letters of rxvt, which
// carry lowerMods (Shift after CSI, Ctrl after SS3). Null for other letters.
const KeyCodes* FinalLetterKey(char final, int lowerMods, KeyCodes& fkey, int& mods) {
    switch (final) {
        case 'A': return &kUp;
        case 'B': return &kDown;
        case 'C': return &kRight;
        case 'D': return &kLeft;
        case 'H': return &kHome;
        case 'F': return &kEnd;
        case 'P': case 'Q': case 'R': case 'S': fkey = FunctionKey(final - 'P' + 1); return &fkey;
        case 'a': mods |= lowerMods; return &kUp;
        case 'b': mods |= lowerMods; return &kDown;
        case 'c': mods |= lowerMods; return &kRight;
        case 'd': mods |= lowerMods; return &kLeft;
        default: return nullptr;
    }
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
    buttons_ = 0;
}

void KeyDecoder::run(bool timedOut, std::vector<InputEvent>& out) {
    std::string_view all(held_);
    std::size_t pos = 0;
    while (pos < all.size()) {
        auto b = static_cast<std::uint8_t>(all[pos]);
        if (skippingCsi_) {
            if (b >= 0x20 && b <= 0x3F) { ++pos; continue; }
            skippingCsi_ = false;
            if (b >= 0x40 && b <= 0x7E) { ++pos; continue; }
        }
        std::size_t used = 0;
        waitingForRest_ = false;
        if (decodeOne(all.substr(pos), timedOut, used, out) == Step::NeedMore) break;
        pos += std::max<std::size_t>(used, 1);
    }
    held_.erase(0, pos);
}

KeyDecoder::Step KeyDecoder::unfinished(std::string_view in, bool timedOut, std::size_t& used) {
    waitingForRest_ = true;
    if (!timedOut) return Step::NeedMore;
    used = in.size();
    return Step::Done;
}

KeyDecoder::Step KeyDecoder::decodeOne(std::string_view in, bool timedOut, std::size_t& used,
                                       std::vector<InputEvent>& out) {
    if (static_cast<std::uint8_t>(in[0]) == kEsc) return decodeEscape(in, timedOut, used, out);
    return decodeText(in, 0, false, timedOut, used, out);
}

KeyDecoder::Step KeyDecoder::decodeEscape(std::string_view in, bool timedOut, std::size_t& used,
                                          std::vector<InputEvent>& out) {
    if (in.size() < 2) {
        if (!timedOut) return Step::NeedMore;
        out.push_back(Key(27));
        used = 1;
        return Step::Done;
    }
    auto b1 = static_cast<std::uint8_t>(in[1]);
    if (b1 == '[') return decodeCsi(in, 2, false, timedOut, used, out);
    if (b1 == 'O') return decodeSs3(in, 2, false, timedOut, used, out);
    if (b1 == kEsc) {
        // ESC ESC [ ... is Alt with a key sequence (rxvt); otherwise the
        // first Escape was the Esc key by itself.
        if (in.size() < 3 && !timedOut) return Step::NeedMore;
        if (in.size() >= 3) {
            if (in[2] == '[') return decodeCsi(in, 3, true, timedOut, used, out);
            if (in[2] == 'O') return decodeSs3(in, 3, true, timedOut, used, out);
        }
        out.push_back(Key(27));
        used = 1;
        return Step::Done;
    }
    return decodeText(in, 1, true, timedOut, used, out);
}

KeyDecoder::Step KeyDecoder::decodeText(std::string_view in, std::size_t start, bool alt, bool timedOut,
                                        std::size_t& used, std::vector<InputEvent>& out) {
    auto b = static_cast<std::uint8_t>(in[start]);
    if (b < 0x80) {
        out.push_back(PlainByte(b, alt));
        used = start + 1;
        return Step::Done;
    }
    if (!utf8_) {
        int code = b >= 0xA0 ? UnicodeToCp437(b) : -1;
        if (code > 0) out.push_back(Key(static_cast<std::uint8_t>(code), 0, alt));
        else if (b >= 0xA0) out.push_back(Untypable());
        used = start + 1;
        return Step::Done;
    }
    std::size_t length = 0;
    char32_t c = 0;
    if (b >= 0xC2 && b <= 0xDF) { length = 2; c = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) { length = 3; c = b & 0x0F; }
    else if (b >= 0xF0 && b <= 0xF4) { length = 4; c = b & 0x07; }
    if (length == 0) {  // a stray continuation byte or an invalid lead byte
        used = start + 1;
        return Step::Done;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (start + i >= in.size()) {
            return unfinished(in, timedOut, used);
        }
        auto cont = static_cast<std::uint8_t>(in[start + i]);
        if ((cont & 0xC0) != 0x80) {  // broken: drop the lead byte, go on from here
            used = start + i;
            return Step::Done;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    used = start + length;
    bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return Step::Done;
    // Characters whose CP437 codes are control codes (the glyphs of 1..31
    // and 127) would read as control keys: they are dropped like the rest
    // without a CP437 form.
    int code = UnicodeToCp437(c);
    if (code >= 0x20 && code != 0x7F) out.push_back(Key(static_cast<std::uint8_t>(code), 0, alt));
    else out.push_back(Untypable());
    return Step::Done;
}

KeyDecoder::Step KeyDecoder::decodeCsi(std::string_view in, std::size_t start, bool alt, bool timedOut,
                                       std::size_t& used, std::vector<InputEvent>& out) {
    // Nothing after the introducer yet: it begins a sequence far more
    // often than it is typed, so it waits as long as a begun sequence.
    if (in.size() <= start) {
        waitingForRest_ = true;
        if (!timedOut) return Step::NeedMore;
        if (alt) out.push_back(Key(27));
        out.push_back(Key('[', 0, true));
        used = in.size();
        return Step::Done;
    }
    auto first = static_cast<std::uint8_t>(in[start]);
    // Linux console F1..F5: ESC [ [ A .. ESC [ [ E.
    if (first == '[') {
        if (in.size() < start + 2) {
            return unfinished(in, timedOut, used);
        }
        auto f = static_cast<std::uint8_t>(in[start + 1]);
        if (f >= 'A' && f <= 'E') out.push_back(Extended(FunctionKey(f - 'A' + 1), alt ? kModAlt : 0));
        used = start + 2;
        return Step::Done;
    }
    // Legacy mouse report: ESC [ M and three bytes.
    if (first == 'M') {
        if (in.size() < start + 4) {
            return unfinished(in, timedOut, used);
        }
        legacyMouse(static_cast<std::uint8_t>(in[start + 1]) - 32, static_cast<std::uint8_t>(in[start + 2]) - 32,
                    static_cast<std::uint8_t>(in[start + 3]) - 32, out);
        used = start + 4;
        return Step::Done;
    }

    std::size_t finalAt = 0;
    if (const std::optional<Step> ended = scanCsi(in, start, timedOut, used, finalAt)) return *ended;
    used = finalAt + 1;
    const char prefix = first >= 0x3C && first <= 0x3F ? static_cast<char>(first) : 0;
    const std::size_t paramsStart = prefix != 0 ? start + 1 : start;
    const auto final = static_cast<std::uint8_t>(in[finalAt]);
    const std::string_view body = in.substr(paramsStart, finalAt - paramsStart);
    // Intermediate bytes make a sequence no key sends.
    const bool plainParams =
        std::all_of(body.begin(), body.end(), [](char c) { return (c >= '0' && c <= '9') || c == ';' || c == ':'; });
    const std::vector<int> p = Params(body);
    if (prefix == '<' && (final == 'M' || final == 'm') && plainParams) {
        sgrMouse(p, final == 'm', out);
        return Step::Done;
    }
    if (prefix == 0 && plainParams) csiEvent(final, p, alt, out);
    return Step::Done;
}

std::optional<KeyDecoder::Step> KeyDecoder::scanCsi(std::string_view in, std::size_t start, bool timedOut,
                                                    std::size_t& used, std::size_t& finalAt) {
    std::size_t j = start;
    if (static_cast<std::uint8_t>(in[j]) >= 0x3C && static_cast<std::uint8_t>(in[j]) <= 0x3F) ++j;
    for (;; ++j) {
        if (j >= in.size()) return unfinished(in, timedOut, used);
        if (j - start >= kMaxSequence) {
            skippingCsi_ = true;
            used = j;
            return Step::Done;
        }
        auto c = static_cast<std::uint8_t>(in[j]);
        if (c == '$') break;  // rxvt's Shift form ends there
        if (c >= 0x40 && c <= 0x7E) break;
        if (c < 0x20 || c > 0x7E) {  // not part of a sequence: drop what came so far
            used = j;
            return Step::Done;
        }
    }
    finalAt = j;
    return std::nullopt;
}

void KeyDecoder::csiEvent(std::uint8_t final, const std::vector<int>& p, bool alt, std::vector<InputEvent>& out) {
    const CsiFinal* entry = nullptr;
    for (const CsiFinal& f : kCsiFinals)
        if (static_cast<std::uint8_t>(f.final) == final) entry = &f;
    int mods = alt ? kModAlt : 0;
    KeyCodes fkey{};
    const KeyCodes* key = nullptr;
    switch (entry ? entry->kind : CsiKind::Letter) {
        case CsiKind::CursorReport:
            if (p.size() == 2 && p[0] >= 2) {
                InputEvent e;
                e.kind = InputEvent::Kind::Cursor;
                e.cursor = CursorReport{p[0], p[1]};
                out.push_back(e);
                return;
            }
            key = FinalLetterKey(static_cast<char>(final), kModShift, fkey, mods);  // Shift+F3 as "1;2R"
            break;
        case CsiKind::DecimalMouse:
            if (p.size() == 3) legacyMouse(p[0] - 32, p[1], p[2], out);
            return;
        case CsiKind::BackTab:
            out.push_back(Key(0, kScanShiftTab, alt));
            return;
        case CsiKind::Numbered:
            key = TildeKey(p[0], fkey, mods);
            mods |= entry->mods;
            break;
        case CsiKind::Letter:
            key = FinalLetterKey(static_cast<char>(final), kModShift, fkey, mods);
            break;
    }
    if (!key) return;
    mods |= ModifierBits(p, 1);
    out.push_back(Extended(*key, mods));
}

KeyDecoder::Step KeyDecoder::decodeSs3(std::string_view in, std::size_t start, bool alt, bool timedOut,
                                       std::size_t& used, std::vector<InputEvent>& out) {
    if (in.size() <= start) {
        waitingForRest_ = true;
        if (!timedOut) return Step::NeedMore;
        if (alt) out.push_back(Key(27));
        out.push_back(AltChar('O'));
        used = in.size();
        return Step::Done;
    }
    // Some terminals put a modifier digit in: ESC O 5 P.
    std::size_t j = start;
    while (j < in.size() && j - start < 4 && in[j] >= '0' && in[j] <= '9') ++j;
    if (j >= in.size()) {
        return unfinished(in, timedOut, used);
    }
    auto final = static_cast<std::uint8_t>(in[j]);
    if (final < 0x40 || final > 0x7E) {  // not a sequence after all
        used = j;
        return Step::Done;
    }
    used = j + 1;
    int mods = alt ? kModAlt : 0;
    if (j > start) mods |= ModifierBits(Params(in.substr(start, j - start)), 0);
    KeyCodes fkey{};
    if (const KeyCodes* key = FinalLetterKey(final, kModCtrl, fkey, mods)) {
        out.push_back(Extended(*key, mods));
        return Step::Done;
    }
    // The keypad in application mode.
    static constexpr char kKeypad[] = "*+,-./0123456789";  // ESC O j .. ESC O y
    if (final == 'M') out.push_back(Key(13, 0, alt));
    else if (final == 'X') out.push_back(Key('=', 0, alt));
    else if (final >= 'j' && final <= 'y') out.push_back(Key(static_cast<std::uint8_t>(kKeypad[final - 'j']), 0, alt));
    return Step::Done;
}

void KeyDecoder::sgrMouse(const std::vector<int>& p, bool release, std::vector<InputEvent>& out) {
    if (p.size() < 3) return;
    int code = p[0];
    if (code & (64 | 128)) return;  // wheel and extra buttons
    static constexpr int kBit[4] = {MouseDriver::kLeft, MouseDriver::kMiddle, MouseDriver::kRight, 0};
    int bit = kBit[code & 3];
    if (code & 32) {
        if (bit == 0) buttons_ = 0;  // a move with no button held
    } else if (release) {
        buttons_ = bit ? buttons_ & ~bit : 0;
    } else {
        buttons_ |= bit;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    e.mouse = MouseReport{std::clamp(p[2], 1, kMaxCoordinate), std::clamp(p[1], 1, kMaxCoordinate), buttons_};
    out.push_back(e);
}

void KeyDecoder::legacyMouse(int code, int col, int row, std::vector<InputEvent>& out) {
    if (code < 0 || (code & (64 | 128))) return;
    static constexpr int kBit[4] = {MouseDriver::kLeft, MouseDriver::kMiddle, MouseDriver::kRight, 0};
    int bit = kBit[code & 3];
    if (bit == 0) buttons_ = 0;  // a release (of some button) or a move with none held
    else if (!(code & 32)) buttons_ |= bit;
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    e.mouse = MouseReport{std::clamp(row, 1, kMaxCoordinate), std::clamp(col, 1, kMaxCoordinate), buttons_};
    out.push_back(e);
}

}  // namespace host

#include "host/keymap.h"

#include <algorithm>
#include <cstdint>

#include "host/cp437.h"
#include "host/mouse.h"
#include "host/scancodes.h"

namespace host {
namespace {

constexpr int kMaxCoordinate = 1000;

// The BIOS codes of a named key: plain, with Shift, Ctrl and Alt. Function
// keys take their Alt code; cursor keys keep theirs with Alt.
struct KeyCodes {
    std::uint8_t plain, shift, ctrl, alt;
    bool function;
};

KeyCodes CodesOf(KeyName name) {
    switch (name) {
        case KeyName::Up: return {kScanUp, kScanUp, kScanCtrlUp, kScanUp, false};
        case KeyName::Down: return {kScanDown, kScanDown, kScanCtrlDown, kScanDown, false};
        case KeyName::Left: return {kScanLeft, kScanLeft, kScanCtrlLeft, kScanLeft, false};
        case KeyName::Right: return {kScanRight, kScanRight, kScanCtrlRight, kScanRight, false};
        case KeyName::Home: return {kScanHome, kScanHome, kScanCtrlHome, kScanHome, false};
        case KeyName::End: return {kScanEnd, kScanEnd, kScanCtrlEnd, kScanEnd, false};
        case KeyName::PgUp: return {kScanPgUp, kScanPgUp, kScanCtrlPgUp, kScanPgUp, false};
        case KeyName::PgDn: return {kScanPgDn, kScanPgDn, kScanCtrlPgDn, kScanPgDn, false};
        case KeyName::Ins: return {kScanIns, kScanIns, kScanCtrlIns, kScanIns, false};
        case KeyName::Del: return {kScanDel, kScanDel, kScanCtrlDel, kScanDel, false};
        case KeyName::F11: return {kScanF11, kScanShiftF11, kScanCtrlF11, kScanAltF11, true};
        case KeyName::F12: return {kScanF12, kScanShiftF12, kScanCtrlF12, kScanAltF12, true};
        case KeyName::BackTab: return {kScanShiftTab, kScanShiftTab, kScanShiftTab, kScanShiftTab, false};
        default: break;
    }
    const auto i = static_cast<std::uint8_t>(static_cast<int>(name) - static_cast<int>(KeyName::F1));  // F1..F10
    return {static_cast<std::uint8_t>(kScanF1 + i), static_cast<std::uint8_t>(kScanShiftF1 + i),
            static_cast<std::uint8_t>(kScanCtrlF1 + i), static_cast<std::uint8_t>(kScanAltF1 + i), true};
}

InputEvent Key(std::uint8_t ch, std::uint8_t scan = 0, bool alt = false) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = KeyEvent{ch, scan, alt};
    return e;
}

InputEvent Extended(KeyName name, int mods) {
    const KeyCodes k = CodesOf(name);
    const bool alt = (mods & (kModAlt | kModMeta)) != 0;
    std::uint8_t scan = k.plain;
    if (k.function && alt) scan = k.alt;
    else if (mods & kModCtrl) scan = k.ctrl;
    else if (mods & kModShift) scan = k.shift;
    return Key(0, scan, alt);
}

// An ordinary byte below 0x80 as a key; with Alt a letter or digit gives
// its key's scan code.
InputEvent PlainByte(std::uint8_t b, bool alt) {
    if (b == 0x7F || b == 0x08) return Key(8, 0, alt);
    if (b == 0x00) return Key(0, 3, alt);  // Ctrl+@ as the BIOS gives it
    if (alt && b >= 0x20) {
        if (const std::uint8_t scan = AltScanOf(static_cast<char>(b))) return Key(0, scan, true);
    }
    return Key(b, 0, alt);
}

}  // namespace

void KeyMapper::map(const KeyToken& t, std::vector<InputEvent>& out) {
    switch (t.kind) {
        case KeyToken::Kind::Key:
            if (t.key.name == KeyName::None) out.push_back(Key(static_cast<std::uint8_t>(t.key.ch), 0, t.alt));
            else out.push_back(Extended(t.key.name, t.key.mods | (t.alt ? kModAlt : 0)));
            return;
        case KeyToken::Kind::Char: {
            if (t.ch < 0x80) {
                out.push_back(PlainByte(static_cast<std::uint8_t>(t.ch), t.alt));
                return;
            }
            const int code = UnicodeToCp437(t.ch);
            if (code >= 0x20 && code != 0x7F) {
                out.push_back(Key(static_cast<std::uint8_t>(code), 0, t.alt));
            } else {
                InputEvent e;
                e.kind = InputEvent::Kind::Untypable;
                out.push_back(e);
            }
            return;
        }
        case KeyToken::Kind::Mouse:
            mouse(t, out);
            return;
        case KeyToken::Kind::Cursor: {
            InputEvent e;
            e.kind = InputEvent::Kind::Cursor;
            e.cursor = CursorReport{t.row, t.col};
            out.push_back(e);
            return;
        }
        case KeyToken::Kind::Status: {
            InputEvent e;
            e.kind = InputEvent::Kind::Status;
            out.push_back(e);
            return;
        }
    }
}

// The buttons down after a report: SGR reports tell presses and releases
// of each button; legacy ones tell a release of some button.
void KeyMapper::mouse(const KeyToken& t, std::vector<InputEvent>& out) {
    const int code = t.code;
    if (code < 0 || (code & (64 | 128))) return;  // wheel and extra buttons
    static constexpr int kBit[4] = {MouseDriver::kLeft, MouseDriver::kMiddle, MouseDriver::kRight, 0};
    const int bit = kBit[code & 3];
    if (t.sgr) {
        if (code & 32) {
            if (bit == 0) buttons_ = 0;  // a move with no button held
        } else if (t.release) {
            buttons_ = bit ? buttons_ & ~bit : 0;
        } else {
            buttons_ |= bit;
        }
    } else if (bit == 0) {
        buttons_ = 0;  // a release (of some button) or a move with none held
    } else if (!(code & 32)) {
        buttons_ |= bit;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    e.mouse = MouseReport{std::clamp(t.row, 1, kMaxCoordinate), std::clamp(t.col, 1, kMaxCoordinate), buttons_};
    out.push_back(e);
}

}  // namespace host

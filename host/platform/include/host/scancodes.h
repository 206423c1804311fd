// The BIOS scan codes of the keys, as an extended key (code 0) gives them:
// the one table the keyboard decoder and the headless platform share.
#pragma once

#include <cstdint>

namespace host {

constexpr std::uint8_t kScanShiftTab = 15;
constexpr std::uint8_t kScanF1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t kScanShiftF1 = 84;  // Shift+F1..F10 are 84..93
constexpr std::uint8_t kScanCtrlF1 = 94;   // Ctrl+F1..F10 are 94..103
constexpr std::uint8_t kScanAltF1 = 104;   // Alt+F1..F10 are 104..113
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanPgUp = 73;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanRight = 77;
constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanPgDn = 81;
constexpr std::uint8_t kScanIns = 82;
constexpr std::uint8_t kScanDel = 83;
constexpr std::uint8_t kScanCtrlLeft = 115;
constexpr std::uint8_t kScanCtrlRight = 116;
constexpr std::uint8_t kScanCtrlEnd = 117;
constexpr std::uint8_t kScanCtrlPgDn = 118;
constexpr std::uint8_t kScanCtrlHome = 119;
constexpr std::uint8_t kScanAlt1 = 120;  // Alt+1..Alt+9 are 120..128
constexpr std::uint8_t kScanAlt0 = 129;
constexpr std::uint8_t kScanCtrlPgUp = 132;
constexpr std::uint8_t kScanF11 = 133, kScanF12 = 134;
constexpr std::uint8_t kScanShiftF11 = 135, kScanShiftF12 = 136;
constexpr std::uint8_t kScanCtrlF11 = 137, kScanCtrlF12 = 138;
constexpr std::uint8_t kScanAltF11 = 139, kScanAltF12 = 140;
constexpr std::uint8_t kScanCtrlUp = 141;
constexpr std::uint8_t kScanCtrlDown = 145;
constexpr std::uint8_t kScanCtrlIns = 146;
constexpr std::uint8_t kScanCtrlDel = 147;

// The scan codes of the letter keys, 'A' to 'Z' (Alt+letter gives them).
inline constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The scan code Alt with this character gives: a letter (either case) its
// key's code, a digit 120..129 (Alt+1 .. Alt+0); 0 for any other.
constexpr std::uint8_t AltScanOf(char c) {
    if (c >= 'a' && c <= 'z') return kLetterScan[c - 'a'];
    if (c >= 'A' && c <= 'Z') return kLetterScan[c - 'A'];
    if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(kScanAlt1 + (c - '1'));
    if (c == '0') return kScanAlt0;
    return 0;
}

}  // namespace host

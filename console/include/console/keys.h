// The codes of the keys the programs act on, and the two questions asked of
// every key text that InKey and WaitKey return.
//
// An ordinary key is one character; an extended key is two, code 0 and
// then its scan code.
#pragma once

#include <string_view>

namespace console {

// Characters of ordinary keys.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;

// Scan codes of extended keys.
constexpr int kScanAltR = 19;
constexpr int kScanAltC = 46;
constexpr int kScanF1 = 59;
constexpr int kScanF10 = 68;
constexpr int kScanHome = 71;
constexpr int kScanUp = 72;
constexpr int kScanPgUp = 73;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanEnd = 79;
constexpr int kScanDown = 80;
constexpr int kScanPgDn = 81;
constexpr int kScanIns = 82;
constexpr int kScanDel = 83;

// True for the two-character text of an extended key.
constexpr bool IsExtendedKey(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

// The scan code of an extended key text (the byte after the 0).
constexpr int ScanCode(std::string_view key) { return static_cast<unsigned char>(key[1]); }

}  // namespace console

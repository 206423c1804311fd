// The bytes written to the terminal after a child program has ended, by
// the command processor before it reads again and by the menu before it
// repaints: whatever a full-screen program may have left switched on
// (it may have crashed, or been killed) is switched off.
//
//   ESC [?1047l   the normal screen (the alternate one off; unlike 1049
//                 it leaves the cursor where it is)
//   ESC [?1l      cursor keys in their normal mode
//   ESC >         the keypad in its numeric mode
//   ESC [?9l ... ESC [?1016l   every mouse reporting mode and encoding,
//                 and focus reports
//   ESC [?2004l   bracketed paste
//   ESC [0m       ordinary colours
//   ESC [?25h     the cursor shown
//   ESC [0 q      the terminal's own cursor style (the Linux console,
//                 which would print the "q", has ESC [?0c for it)
#pragma once

#include <string_view>

namespace host {

inline constexpr std::string_view kChildResetXterm =
    "\x1b[?1047l\x1b[?1l\x1b>"
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1004l\x1b[?1005l\x1b[?1006l\x1b[?1015l\x1b[?1016l"
    "\x1b[?2004l\x1b[0m\x1b[?25h\x1b[0 q";

inline constexpr std::string_view kChildResetLinuxConsole =
    "\x1b[?1047l\x1b[?1l\x1b>"
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1004l\x1b[?1005l\x1b[?1006l\x1b[?1015l\x1b[?1016l"
    "\x1b[?2004l\x1b[0m\x1b[?25h\x1b[?0c";

// True for a TERM of the Linux console ("linux", "linux-16color" ...).
constexpr bool IsLinuxConsoleTerm(std::string_view term) { return term.substr(0, 5) == "linux"; }

constexpr std::string_view ChildResetSequence(bool linuxConsole) {
    return linuxConsole ? kChildResetLinuxConsole : kChildResetXterm;
}

}  // namespace host

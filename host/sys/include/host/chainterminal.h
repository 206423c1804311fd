// The terminal between the programs of a chain while answers may still be
// on their way to it.
//
// A program that had the terminal raw may have asked it something whose
// answer has not come yet, or had it report the mouse: whatever the
// terminal sent before it took the request to stop must never reach the
// next program, or the shell, as typed text, nor be echoed onto the screen.
// The way to know that it has all come is to ask for a status report and
// read up to its answer, which the terminal sends only once it has taken
// everything before; over a slow link that is a round trip of the link.
//
// So a menu program (or the File Location Service) that the command
// processor started, with something of its own still on its way, writes
// what switches the mouse reports off and ends at once, the terminal left
// raw (nothing is echoed while raw). The command processor, which stays
// for the whole chain, asks the terminal for the status report and reads
// up to its answer while the next program already runs:
//  - a program other than the menu starts in the background, where it is
//    stopped if it reads the terminal or sets its modes, and gets the
//    terminal, in the chain's modes, once every report asked for has been
//    answered (or kAnswerTimeoutMs after the last request, for a terminal
//    that never answers);
//  - the menu program gets the terminal at once, raw as the last one left
//    it: its key decoder drops answers and mouse reports. The environment
//    tells it (kOwedVariable) the terminal's modes of the chain, which it
//    gives back and hands to its own children, the status reports still
//    owed and when they were asked for; and a pipe, to which it writes,
//    as it ends, how many of them it has not read.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

inline constexpr char kOwedVariable[] = "KARVO_TERMINAL_OWED";
// How long a terminal is given to answer a status request.
inline constexpr int kAnswerTimeoutMs = 200;
// The request, and the answer's form: ESC [ digits n.
inline constexpr std::string_view kStatusRequest = "\x1b[5n";

// What the command processor hands the menu program.
struct OwedTerminal {
    std::string device;      // TerminalDevice of the terminal it is said of
    int owed = 0;            // status reports asked for and not yet read
    std::int64_t askedAt = 0;  // the last request, monotonic milliseconds
    int reportFd = -1;       // where the menu writes how many it did not read
    termios modes{};         // the chain's modes
};

// The value of kOwedVariable for it, and the reading of one; nothing
// where the value is malformed.
std::string OwedTerminalValue(const OwedTerminal& o);
std::optional<OwedTerminal> ParseOwedTerminal(std::string_view value);

// The device number of the terminal the standard streams are on (the
// pseudo-terminal, not /dev/tty, which is one device for every terminal),
// else of ttyFd where that is no /dev/tty; "" where neither tells.
std::string TerminalDevice(int ttyFd);

// True for the modes of a terminal left raw: no line editing, no echo.
bool RawModes(const termios& t);

// Where in s, from from on, the next answer to a status request begins
// (npos for none), and its length.
std::size_t FindStatusAnswer(std::string_view s, std::size_t from, std::size_t& length);

// Monotonic milliseconds, the clock askedAt is on.
std::int64_t MonotonicMs();

}  // namespace host

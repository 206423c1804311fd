// The real terminal platform. Opening it puts the terminal into raw mode;
// closing it (or any way the process ends, signals included) restores it.
#pragma once

#include <memory>
#include <string>

#include "host/platform.h"

namespace host {

// Opens the controlling terminal. Returns nothing and sets error when the
// program has no terminal or the drive map is malformed.
std::unique_ptr<Platform> OpenTerminalPlatform(std::string& error);

// The one-line report of a program started without a terminal, and the
// exit status for it.
constexpr int kNoTerminalStatus = 2;

// Why a full-screen program cannot run in the terminal it has, in words for
// one line: there is none ("no terminal"), TERM is not set, or the terminal
// cannot place the cursor (TERM=dumb, as an editor's shell buffer has it,
// or an entry without cursor addressing). Empty when it can; a TERM this
// system has no entry for is taken to be a terminal like xterm.
std::string TerminalProblem();

}  // namespace host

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

}  // namespace host

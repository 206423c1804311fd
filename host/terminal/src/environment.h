// What the environment tells about the terminal: colours, UTF-8, the Linux
// console, mouse reporting (off under GNU screen unless KARVO_MOUSE=1; off
// wherever KARVO_MOUSE=0), the escape timeout.
#pragma once

#include <functional>
#include <string>

namespace host::term {

struct TerminalTraits {
    bool colour = true;
    bool utf8 = true;
    bool linuxConsole = false;
    bool mouse = true;
    int escapeTimeoutMs = 25;
};

// Looks names up through getenv (or the given lookup, which returns
// nullptr for an unset name).
using EnvLookup = std::function<const char*(const char*)>;
TerminalTraits DetectTraits(const EnvLookup& env);
TerminalTraits DetectTraits();

}  // namespace host::term

// The console services' program-wide record: the platform they are
// attached to and the VideoContext and mouse facts of the running program.
#pragma once

#include <deque>

#include "host/platform.h"

namespace console::detail {

struct Context {
    host::Platform* platform = nullptr;
    int adapterCode = 0;     // 0 = not yet detected
    int crtPort = 0;         // low byte of the CRT controller port
    bool mousePresent = false;
    bool lineCountSet = false; // the program has set the line count
    std::deque<host::KeyEvent> heldKeys;  // typed during PauseTicks, read first
};

Context& Current();
host::Display& Screen();

}  // namespace console::detail

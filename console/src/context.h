// The console services' record of one session: the platform they are
// attached to, the VideoContext and mouse facts of the running program, and
// the records the layers above keep for the session.
#pragma once

#include <deque>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "console/session.h"
#include "host/platform.h"

namespace console::detail {

struct Context {
    host::Platform* platform = nullptr;
    int adapterCode = 0;     // 0 = not yet detected
    int crtPort = 0;         // low byte of the CRT controller port
    bool mousePresent = false;
    bool lineCountSet = false; // the program has set the line count
    std::deque<host::KeyEvent> heldKeys;  // typed during PauseTicks, read first
    std::vector<std::pair<std::type_index, std::unique_ptr<SessionRecord>>> records;
};

Context& Current();
host::Display& Screen();

}  // namespace console::detail

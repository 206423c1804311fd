// The console services' record of one session: the platform they are
// attached to, the VideoContext and mouse facts of the running program, and
// the records the layers above keep for the session.
#pragma once

#include <deque>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/session.h"
#include "host/platform.h"

namespace console::detail {

// The save areas that hold what a pop-up covers, oldest first, with their
// rectangles.
struct HeldArea {
    SaveArea* area;
    int top, left, bottom, right;
};

struct HeldAreas {
    static void Hold(Context& ctx, SaveArea& area, int top, int left, int bottom, int right);
    static void Release(const SaveArea& area);
};

struct Context {
    // First, so that save areas kept in the records below can still let go
    // of it while they are destroyed.
    std::vector<HeldArea> held;
    std::vector<const std::function<void(int, int)>*> layouts;  // newest last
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
// Lays the screen of the session out again for rows (ScreenLayout).
void Relayout(Context& ctx, int rows);

}  // namespace console::detail

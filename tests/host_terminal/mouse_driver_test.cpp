#include "host/mouse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A double click whose four reports came in one read: the polls see the
// button down, up, down and up, and each press is counted.
TEST(MouseDriver, ADoubleClickReadAtOnceIsTwoClicks) {
    host::MouseDriver m;
    m.setPresent(true);
    m.reset();
    for (int buttons : {1, 0, 1, 0}) m.queueReport(3, 10, buttons);
    std::string seen;
    for (int poll = 0; poll < 5; ++poll) {
        m.apply();
        int down = 0, count = 0, x = 0, y = 0;
        m.presses(1, down, count, x, y);
        seen += std::to_string(down) + ":" + std::to_string(count) + " ";
    }
    EXPECT_EQ(seen, "1:1 0:0 1:1 0:0 0:0 ");
}

}  // namespace

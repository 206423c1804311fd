#include <gtest/gtest.h>

#include "console/console.h"
#include "headless_fixture.h"

using testing_support::HeadlessMenuDir;

namespace {

// An idle wait may last until the clock's minute changes; a pause still
// ends after its own ticks, with the keys typed during it kept for later.
TEST(PauseTest, EndsAfterItsTicksThoughNothingElseIsDueAndKeepsTypedKeys) {
    HeadlessMenuDir dir;
    dir.platform().idle(5);
    dir.platform().keys("ab");
    dir.platform().idle(2000);
    const std::uint32_t start = console::TickCount();
    console::PauseTicks(18);
    const std::uint32_t took = console::TickCount() - start;
    EXPECT_GE(took, 18u);
    EXPECT_LE(took, 19u);
    EXPECT_EQ(console::InKey(), "a");
    EXPECT_EQ(console::InKey(), "b");
}

}  // namespace

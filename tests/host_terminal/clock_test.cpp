// The tick count of the real terminal platform.
#include <gtest/gtest.h>

#include <ctime>

#include "../../host/terminal/src/clock.h"

namespace {

using host::term::TickClock;

TEST(TickClock, CountsTicksSinceLocalMidnightAndNeverGoesBack) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long secondOfDay = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    if (secondOfDay > 86390) GTEST_SKIP() << "too close to midnight, where the count wraps";

    TickClock clock;
    std::uint32_t first = clock.ticks();
    ASSERT_LT(first, TickClock::kTicksPerDay);
    // 18.2 ticks a second: the count stands for the time of day.
    const long expected = secondOfDay * static_cast<long>(TickClock::kTicksPerDay) / 86400;
    EXPECT_NEAR(static_cast<double>(first), static_cast<double>(expected), 40.0);
    std::uint32_t last = first;
    for (int i = 0; i < 1000; ++i) {
        std::uint32_t t = clock.ticks();
        EXPECT_GE(t, last);
        last = t;
    }
}

}  // namespace

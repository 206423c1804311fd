#include "host/idlewait.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint32_t kTicksPerDay = 1573040;

// The minute of the day a tick count shows, as the clock computes it.
std::uint32_t MinuteOf(std::uint32_t ticks) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks % kTicksPerDay) * 86400 / kTicksPerDay / 60);
}

// Through a whole day: an idle wait ends exactly at the first tick that
// shows the next minute, so the clock is never a minute behind and never
// redrawn for nothing; at midnight the count starts again.
TEST(IdleWait, InTicksEndsAtTheFirstTickOfTheNextMinute) {
    for (std::uint32_t t = 0; t < kTicksPerDay; t += 7) {
        const std::uint32_t w = host::IdleWaitTicks(false, t);
        ASSERT_GE(w, 1u) << t;
        ASSERT_EQ(MinuteOf(t + w - 1), MinuteOf(t)) << "past the minute change from tick " << t;
        ASSERT_EQ(MinuteOf(t + w), (MinuteOf(t) + 1) % 1440) << "short of the minute change from tick " << t;
    }
}

struct MsCase {
    bool busy;
    int msIntoMinute;
    int want;
};

class IdleWaitMs : public ::testing::TestWithParam<MsCase> {};

TEST_P(IdleWaitMs, LastsToJustAfterTheMinuteOrOneTickWhileBusy) {
    EXPECT_EQ(host::IdleWaitMs(GetParam().busy, GetParam().msIntoMinute), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Table, IdleWaitMs, ::testing::Values(
    MsCase{false, 0, 60002}, MsCase{false, 59999, 3}, MsCase{false, 30000, 30002},
    MsCase{false, 61000, 3},  // a leap second counts as the minute's last
    MsCase{true, 0, host::kTickMs}, MsCase{true, 59999, host::kTickMs}));

TEST(IdleWait, WhileBusyATickAtATime) {
    EXPECT_EQ(host::IdleWaitTicks(true, 12345), 1u);
}

}  // namespace

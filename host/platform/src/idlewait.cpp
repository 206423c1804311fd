#include "host/idlewait.h"

#include <algorithm>

namespace host {
namespace {

constexpr std::uint64_t kTicksPerDay = 1573040;
constexpr std::uint64_t kSecondsPerDay = 86400;
constexpr int kMsPerMinute = 60000;
// Woken this much after the minute changes, the clock is sure to show it.
constexpr int kMarginMs = 2;

}  // namespace

int IdleWaitMs(bool busy, int msIntoMinute) {
    if (busy) return kTickMs;
    const int into = std::clamp(msIntoMinute, 0, kMsPerMinute - 1);
    return kMsPerMinute - into + kMarginMs;
}

std::uint32_t IdleWaitTicks(bool busy, std::uint32_t ticks) {
    if (busy) return 1;
    const std::uint64_t t = ticks % kTicksPerDay;
    const std::uint64_t second = t * kSecondsPerDay / kTicksPerDay;
    const std::uint64_t nextMinute = (second / 60 + 1) * 60;
    // The first tick whose time of day is at or past the next minute.
    std::uint64_t first = (nextMinute * kTicksPerDay + kSecondsPerDay - 1) / kSecondsPerDay;
    if (first >= kTicksPerDay) first = kTicksPerDay;  // midnight: the count starts again at 0
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, first - t));
}

}  // namespace host

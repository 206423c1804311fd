// The clock: BIOS-style timer ticks since local midnight and the local
// date and time.
#pragma once

#include <cstdint>

#include "host/platform.h"

namespace host::term {

// A monotonic millisecond count for timeouts.
std::int64_t MonotonicMs();

class TickClock {
public:
    static constexpr std::uint32_t kTicksPerDay = 1573040;
    // Ticks since local midnight. The time of day is read once, at the
    // first call; from then on the count follows the monotonic clock, so it
    // never goes back within a run except where it wraps at midnight, even
    // when the system clock is set or summer time ends.
    std::uint32_t ticks();
    LocalTime now() const;
    // How far the local time is into its minute, in milliseconds.
    int msIntoMinute() const;

private:
    bool started_ = false;
    std::int64_t startMsOfDay_ = 0;
    std::int64_t startMonotonicMs_ = 0;
};

}  // namespace host::term

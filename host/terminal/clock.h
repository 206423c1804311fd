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
    // Ticks since local midnight; never goes back within a run except at
    // midnight (a small step back of the system clock is held level).
    std::uint32_t ticks();
    LocalTime now() const;

private:
    std::uint32_t last_ = 0;
    bool started_ = false;
};

}  // namespace host::term

// Waits timed in ticks: a pause that keeps what is typed meanwhile, and a
// key wait that gives up.
#include "console/console.h"
#include "context.h"

namespace console {
namespace {

constexpr std::uint32_t kTicksPerDay = 1573040;
constexpr std::size_t kMostHeldKeys = 256;  // as many as a terminal buffers

std::uint32_t TicksSince(std::uint32_t start, std::uint32_t now) {
    return now >= start ? now - start : now + kTicksPerDay - start;
}

}  // namespace

void PauseTicks(int ticks) {
    auto& held = detail::Current().heldKeys;
    const std::uint32_t start = TickCount();
    // The platform learns when the pause ends, so that no poll waits past
    // it; a key a poll brings is kept for the reads after the pause.
    Platform().wakeWithin(ticks);
    while (ticks > 0 && TicksSince(start, TickCount()) < static_cast<std::uint32_t>(ticks)) {
        host::KeyEvent key;
        if (Platform().pollKey(key) && held.size() < kMostHeldKeys) held.push_back(key);
    }
    Platform().wakeWithin(0);
}

std::string WaitKeyFor(int ticks) {
    std::string key = InKey();
    if (!key.empty() || ticks <= 0) return key;
    const std::uint32_t start = TickCount();
    Platform().wakeWithin(ticks);
    while (key.empty() && TicksSince(start, TickCount()) < static_cast<std::uint32_t>(ticks)) key = InKey();
    Platform().wakeWithin(0);
    return key;
}

}  // namespace console

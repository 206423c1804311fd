#include "clock.h"

#include <time.h>

namespace host::term {

std::int64_t MonotonicMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::uint32_t TickClock::ticks() {
    if (!started_) {
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        time_t secs = ts.tv_sec;
        ::localtime_r(&secs, &local);
        startMsOfDay_ = (static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
                        ts.tv_nsec / 1000000;
        startMonotonicMs_ = MonotonicMs();
        started_ = true;
    }
    constexpr std::int64_t kMsPerDay = 86400000;
    const std::int64_t msOfDay = (startMsOfDay_ + (MonotonicMs() - startMonotonicMs_)) % kMsPerDay;
    auto t = static_cast<std::uint32_t>(msOfDay * kTicksPerDay / kMsPerDay);
    return t < kTicksPerDay ? t : kTicksPerDay - 1;
}

int TickClock::msIntoMinute() const {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    time_t secs = ts.tv_sec;
    ::localtime_r(&secs, &local);
    const int second = local.tm_sec < 60 ? local.tm_sec : 59;  // a leap second
    return second * 1000 + static_cast<int>(ts.tv_nsec / 1000000);
}

LocalTime TickClock::now() const {
    time_t secs = ::time(nullptr);
    tm local{};
    ::localtime_r(&secs, &local);
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace host::term

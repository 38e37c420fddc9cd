// The local wall clock as the Console reads the time of day, for the backends that run on
// real time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace norvalix {

/// Local wall-clock time of day in hundredths of a second since midnight.
inline std::int64_t wall_clock_hundredths() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    // A leap second (tm_sec 60) stays within the day.
    return std::min<std::int64_t>(seconds * 100 + ts.tv_nsec / 10'000'000, 24 * 360000 - 1);
}

}  // namespace norvalix

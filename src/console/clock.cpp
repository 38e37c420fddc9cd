// The time of day, as the pause reads it.
#include <cstdio>

#include "console/console.h"
#include "console/console_state.h"
#include "console/operation.h"

namespace norvalix {
namespace {

constexpr std::int64_t hundredths_per_second = 100;

// The time of day in whole seconds since midnight, as `time_of_day` shows it.
std::int64_t shown_seconds() {
    std::int64_t seconds = 0;
    detail::perform([&] {
        constexpr std::int64_t seconds_per_day = 24 * 60 * 60;
        const std::int64_t hundredths = detail::state().backend->hundredths_since_midnight();
        // Hundredths of 50 and above count as the next second; the carry runs into the
        // minutes and hours, and midnight comes round to 00:00:00.
        seconds = ((hundredths + hundredths_per_second / 2) / hundredths_per_second) %
                  seconds_per_day;
        return 0;
    });
    return seconds;
}

}  // namespace

std::string time_of_day() {
    const std::int64_t seconds = shown_seconds();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return buffer;
}

int time_of_day_seconds() { return static_cast<int>(shown_seconds() % 60); }

void wait_for_next_second() {
    // The rounded second turns where the hundredths pass a half second; the backend's clock
    // counts whole hundredths, so waiting the hundredths left lands on the turn or just past
    // it, never before.
    const std::int64_t hundredths = detail::state().backend->hundredths_since_midnight();
    constexpr std::int64_t half = hundredths_per_second / 2;
    std::int64_t left = (half - hundredths % hundredths_per_second) % hundredths_per_second;
    if (left <= 0) left += hundredths_per_second;
    wait_for_input(static_cast<int>(left * 10));
}

}  // namespace norvalix

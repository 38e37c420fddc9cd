// The time of day, as the pause reads it.
#include <cstdio>

#include "console/console.h"
#include "console/console_state.h"
#include "console/operation.h"

namespace norvalix {

std::string time_of_day() {
    std::string text;
    detail::perform([&] {
        constexpr std::int64_t seconds_per_day = 24 * 60 * 60;
        const std::int64_t hundredths = detail::state().backend->hundredths_since_midnight();
        // Hundredths of 50 and above count as the next second; the carry runs into the
        // minutes and hours, and midnight comes round to 00:00:00.
        const std::int64_t seconds = ((hundredths + 50) / 100) % seconds_per_day;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
        text = buffer;
        return 0;
    });
    return text;
}

}  // namespace norvalix

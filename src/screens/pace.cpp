// The reader's pace of the tours.
#include "screens/pace.h"

#include <algorithm>

#include "console/console.h"

namespace norvalix {
namespace {

bool automated(int asked) { return asked >= automated_pause_seconds; }

}  // namespace

int paced_seconds(int asked) {
    if (pace.seconds == 0) return asked;
    return automated(asked) ? pace.seconds : std::min(asked, pace.seconds);
}

bool pause_waits_for_enter(int asked) { return pace.step && automated(asked); }

void wait_for_enter() {
    // Each key poll runs the break check, so Ctrl-\ and the ending signals, which wake the
    // sleep, end the program here.
    for (;;) {
        const std::string key = poll_key();
        if (key == "\r") return;
        if (key == "0" && pace.zero_ends) end_program(exit_status::normal);
        if (key.empty()) wait_for_key();
    }
}

}  // namespace norvalix

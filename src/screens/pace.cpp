// The reader's pace of the tours.
#include "screens/pace.h"

#include <algorithm>

#include "console/console.h"

namespace norvalix {
namespace {

// How long one pass waits for a key: the wait wakes as soon as one arrives, so only the
// break check between passes depends on it.
constexpr int wait_for_key_ms = 250;

bool automated(int asked) { return asked >= automated_pause_seconds; }

}  // namespace

int paced_seconds(int asked) {
    if (pace.seconds == 0) return asked;
    return automated(asked) ? pace.seconds : std::min(asked, pace.seconds);
}

bool pause_waits_for_enter(int asked) { return pace.step && automated(asked); }

void wait_for_enter() {
    for (;;) {
        const std::string key = poll_key();
        if (key == "\r") return;
        if (key.empty()) wait_for_input(wait_for_key_ms, true);
    }
}

}  // namespace norvalix

// The dispatcher above every screen: the table that maps each screen to its function, and the
// loop that runs them.
#pragma once

#include "screens/screen_id.h"

namespace norvalix {

/// The function that shows a screen and names the next.
using ScreenFunction = ScreenId (*)();

/// The function of `id`.
ScreenFunction screen_function(ScreenId id);

/// The screen's name as it is written in the code ("mammals_menu").
const char* screen_name(ScreenId id);

/// Runs screens from `first` until the program ends (end_program unwinds out of it).
[[noreturn]] void run_screens(ScreenId first);

/// Runs the one screen `id` (observed as run_screens observes it) and returns the name of the
/// screen it would go on to.
ScreenId run_one_screen(ScreenId id);

/// Observes each screen as it is entered (tests and the soak run); null for none.
using ScreenObserver = void (*)(ScreenId entered);
void set_screen_observer(ScreenObserver observer);

}  // namespace norvalix

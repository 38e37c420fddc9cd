#pragma once

#include "screens/screen_id.h"

namespace norvalix {

/// Stands in for a catalogue screen that is not on this edition's disk yet: says so for five
/// seconds and goes back to the main menu.
ScreenId section_in_preparation();

}  // namespace norvalix

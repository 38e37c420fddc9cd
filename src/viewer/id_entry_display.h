#pragma once

#include "screens/screen_id.h"

namespace norvalix {

/// Finds the entry whose ID number the answer holds in the current file and shows it with
/// its heading codes expanded; then the second entry of the tour, then the main menu.
ScreenId id_entry_display();

}  // namespace norvalix

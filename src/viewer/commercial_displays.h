#pragma once

#include "screens/screen_id.h"

namespace norvalix {

/// Shows a supplier or organism list file under its fixed title, 19 lines to a page.
ScreenId commercial_list_display();
/// Finds entry `choice` in the current commercial entry file and shows it, with its heading
/// codes expanded and its reference lines replaced from the reference list file.
ScreenId commercial_entry_display();

}  // namespace norvalix

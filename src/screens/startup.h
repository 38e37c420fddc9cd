#pragma once

#include "screens/screen_id.h"

namespace norvalix {

/// Installs the error handler, shows the splash and the intro screens; then the main menu.
ScreenId start_up();

/// Makes the double rule, the single rule and the quotation-mark string.
void make_shared_strings();

}  // namespace norvalix

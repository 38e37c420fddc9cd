#pragma once

#include "screens/screen_id.h"

namespace norvalix {

/// Shows the current file 18 lines to a page, asking at each page end for ENTER (more) or 0.
ScreenId interactive_viewer();
/// Shows the current file 18 lines to a page with the automation notice and a pause each.
ScreenId automated_viewer();

}  // namespace norvalix

#pragma once

#include "screens/screen_id.h"

namespace norvalix {

/// Shows the numbered lines of the current section list file, then finds the section whose
/// number the answer holds and shows its heading and text; both passes automated.
ScreenId numbered_section_viewer();

}  // namespace norvalix

// Return routing: after a viewer has finished with a file, the screen that owns the file is
// found from the current file alone, by comparing its leading characters with a fixed table.
#pragma once

#include <string_view>

#include "screens/screen_id.h"

namespace norvalix {

/// Table A, after the automated viewer.
ScreenId route_after_automated_viewer(std::string_view file);
/// Table B, after the interactive viewer.
ScreenId route_after_interactive_viewer(std::string_view file);
/// Table C, after the numbered-section viewer.
ScreenId route_after_numbered_section_viewer(std::string_view file);

}  // namespace norvalix

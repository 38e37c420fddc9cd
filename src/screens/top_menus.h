/*
 * Declares the hub and notes screens, each returning the next screen's id.
 */
#pragma once

#include "screens/screen_id.h"

namespace norvalix {

ScreenId main_menu();
ScreenId notes_menu();
ScreenId expanding_menu();

}  // namespace norvalix

/*
 * Declares the two menus of the animals tour, outer one first.
 */
#pragma once

#include "screens/screen_id.h"

namespace norvalix {

ScreenId animals_menu();
ScreenId mammals_menu();

}  // namespace norvalix

/*
 * Declares the plant screens, each returning the screen to show next.
 */
#pragma once

#include "screens/screen_id.h"

namespace norvalix {

ScreenId plants_menu();
ScreenId plants_alphabetical_index();
ScreenId plants_letter_list();
ScreenId botanical_groups_list();
ScreenId agricultural_groups();

}  // namespace norvalix

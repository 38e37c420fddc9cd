/*
 * Declares the biological control screens: the interactive menus and the self-running tour menus.
 */
#pragma once

#include "screens/screen_id.h"

namespace norvalix {

ScreenId biological_controls_menu();
ScreenId pathogens_menu();
ScreenId vertebrates_predators_menu();
ScreenId birds_predators_menu();
ScreenId commercial_menu();
ScreenId commercial_organisms_menu();

}  // namespace norvalix

/*
 * Declares the impact menu and the tour screens reached from it.
 */
#pragma once

#include "screens/screen_id.h"

namespace norvalix {

ScreenId environmental_impact_menu();
ScreenId impact_on_materials();
ScreenId impact_on_plants();
ScreenId impact_on_animals();
ScreenId medical_veterinary_threat();

}  // namespace norvalix

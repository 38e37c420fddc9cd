#pragma once

#include "screens/screen_id.h"

namespace norvalix {

ScreenId insects_menu();
ScreenId id_numbers_menu();
ScreenId scientific_names_index();
ScreenId common_names_index();
/// The order list, the family list, the family search and the family entry list, then the
/// ID-number entry display.
ScreenId taxonomic_index_tour();

}  // namespace norvalix

// Every screen of the program, grouped by section: the whole state machine on one page.
//
// A screen is a function that shows itself and returns the name of the screen that comes
// next; the screen loop above the screens (program/screen_table.h) runs them one after
// another, so the stack never grows however long the run. No screen calls another.
#pragma once

#include <cstdint>

namespace norvalix {

enum class ScreenId : std::uint8_t {
    // Start-up and the top-level menus
    start_up,
    main_menu,
    notes_menu,
    expanding_menu,

    // The viewers
    interactive_viewer,
    automated_viewer,
    numbered_section_viewer,
    id_entry_display,
    commercial_list_display,
    commercial_entry_display,

    // Insects and their kin
    insects_menu,
    id_numbers_menu,
    scientific_names_index,
    common_names_index,
    taxonomic_index_tour,

    // Environmental impact
    environmental_impact_menu,
    impact_on_materials,
    impact_on_plants,
    impact_on_animals,
    medical_veterinary_threat,

    // Plants as foods/hosts
    plants_menu,
    plants_alphabetical_index,
    plants_letter_list,
    botanical_groups_list,
    agricultural_groups,

    // Animals as prey/hosts
    animals_menu,
    mammals_menu,

    // Biological controls
    biological_controls_menu,
    pathogens_menu,
    vertebrates_predators_menu,
    birds_predators_menu,
    commercial_menu,
    commercial_organisms_menu,

    count_  // not a screen: the number of screens
};

}  // namespace norvalix

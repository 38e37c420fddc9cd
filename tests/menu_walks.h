// The walks of the menus over the shipped data tree, tabled once for the tests that take
// them: each menu choice as the ordered sequence of screens it enters, from the menu where it
// is typed to the next prompt that no key answers.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "screens/screen_id.h"

namespace norvalix::test {

// Builds one shared, read-only table that maps a menu choice to the screens expected after it. The
// first call to menu_walks fills a function-local static in two steps: a written-out list, then
// loops that append the choices differing only in their digit. Later calls hand back the same
// vector by const reference. Each entry carries the input (a menu and the keys typed there) and
// the expected result (the screen sequence), and the two member functions derive their answers
// from that sequence alone, so nothing has to be kept in step with it.
struct MenuWalk {
    // A label that is not unique: "notes file" stands on four entries, "expanding file" and
    // "pathogens section" on five each. The pair of menu and keys is what tells entries apart.
    const char* name;
    // Equals screens.front() in every entry, so a new walk has to repeat its menu as the first
    // screen.
    ScreenId menu;                  // where the choice is typed
    // Two characters in every entry, a digit and a carriage return.
    std::string keys;               // the choice and ENTER
    // Must not be empty, because ends_at calls back() on it. A screen entered twice running is
    // listed twice, as id_entry_display is in "taxonomic index".
    std::vector<ScreenId> screens;  // entered in order, from the menu to the next prompt

    /// The menu at whose prompt the walk ends.
    ScreenId ends_at() const { return screens.back(); }
    /// An interactive viewer on the way, which waits for an answer at its page ends.
    bool through_interactive_viewer() const {
        // Searches the whole sequence for this one viewer. Walks through automated_viewer or
        // numbered_section_viewer give false, so "pathogens section" is false while "commercial
        // notes" is true.
        return std::find(screens.begin(), screens.end(), ScreenId::interactive_viewer) !=
               screens.end();
    }
};

/// Every menu choice of the program but the main menu's last, which ends it.
inline const std::vector<MenuWalk>& menu_walks() {
    using S = ScreenId;
    // Not const, since the loops below still append to it; callers get only a const reference.
    static std::vector<MenuWalk> all = {
        {"notes file", S::notes_menu, "2\r", {S::notes_menu, S::interactive_viewer, S::notes_menu}},
        {"expanding file", S::expanding_menu, "5\r",
         {S::expanding_menu, S::interactive_viewer, S::expanding_menu}},
        {"ID numbers dead end", S::insects_menu, "1\r",
         {S::insects_menu, S::id_numbers_menu, S::insects_menu}},
        {"taxonomic index", S::insects_menu, "2\r",
         {S::insects_menu, S::taxonomic_index_tour, S::id_entry_display, S::id_entry_display,
          S::main_menu}},
        {"scientific names", S::insects_menu, "3\r",
         {S::insects_menu, S::scientific_names_index, S::automated_viewer,
          S::scientific_names_index, S::insects_menu}},
        {"common names", S::insects_menu, "4\r",
         {S::insects_menu, S::common_names_index, S::automated_viewer, S::common_names_index,
          S::insects_menu}},
        {"impact on materials", S::environmental_impact_menu, "1\r",
         {S::environmental_impact_menu, S::impact_on_materials, S::automated_viewer,
          S::impact_on_materials, S::environmental_impact_menu}},
        {"impact on plants", S::environmental_impact_menu, "2\r",
         {S::environmental_impact_menu, S::impact_on_plants, S::numbered_section_viewer,
          S::impact_on_plants, S::environmental_impact_menu}},
        {"impact on animals", S::environmental_impact_menu, "3\r",
         {S::environmental_impact_menu, S::impact_on_animals, S::medical_veterinary_threat,
          S::numbered_section_viewer, S::medical_veterinary_threat, S::numbered_section_viewer,
          S::medical_veterinary_threat, S::numbered_section_viewer, S::medical_veterinary_threat,
          S::impact_on_animals, S::environmental_impact_menu}},
        {"plants alphabetical", S::plants_menu, "1\r",
         {S::plants_menu, S::plants_alphabetical_index, S::plants_letter_list,
          S::automated_viewer, S::plants_menu}},
        {"botanical groups", S::plants_menu, "2\r",
         {S::plants_menu, S::botanical_groups_list, S::automated_viewer, S::plants_menu}},
        {"agricultural groups", S::plants_menu, "3\r",
         {S::plants_menu, S::agricultural_groups, S::automated_viewer, S::agricultural_groups,
          S::plants_menu}},
        {"animals", S::main_menu, "4\r",
         {S::main_menu, S::animals_menu, S::mammals_menu, S::automated_viewer, S::mammals_menu,
          S::animals_menu, S::main_menu}},
        {"parasites and predators", S::biological_controls_menu, "2\r",
         {S::biological_controls_menu, S::interactive_viewer, S::biological_controls_menu}},
        {"vertebrates", S::biological_controls_menu, "3\r",
         {S::biological_controls_menu, S::vertebrates_predators_menu, S::birds_predators_menu,
          S::automated_viewer, S::birds_predators_menu, S::vertebrates_predators_menu,
          S::biological_controls_menu}},
        {"organisms", S::commercial_menu, "1\r",
         {S::commercial_menu, S::commercial_organisms_menu, S::commercial_list_display,
          S::commercial_organisms_menu, S::commercial_list_display, S::commercial_organisms_menu,
          S::commercial_list_display, S::commercial_organisms_menu, S::commercial_list_display,
          S::commercial_organisms_menu, S::commercial_list_display, S::commercial_entry_display,
          S::commercial_entry_display, S::commercial_menu}},
        {"suppliers", S::commercial_menu, "2\r",
         {S::commercial_menu, S::commercial_list_display, S::commercial_entry_display,
          S::commercial_entry_display, S::commercial_organisms_menu, S::commercial_menu}},
        {"commercial notes", S::commercial_menu, "3\r",
         {S::commercial_menu, S::interactive_viewer, S::commercial_menu}},
        // The ways between menus, and the choices that leave them.
        {"main to insects", S::main_menu, "1\r", {S::main_menu, S::insects_menu}},
        {"main to impact", S::main_menu, "2\r", {S::main_menu, S::environmental_impact_menu}},
        {"main to plants", S::main_menu, "3\r", {S::main_menu, S::plants_menu}},
        {"main to controls", S::main_menu, "5\r", {S::main_menu, S::biological_controls_menu}},
        {"main to notes", S::main_menu, "6\r", {S::main_menu, S::notes_menu}},
        {"notes to expanding", S::notes_menu, "4\r", {S::notes_menu, S::expanding_menu}},
        {"notes back", S::notes_menu, "6\r", {S::notes_menu, S::main_menu}},
        {"expanding back", S::expanding_menu, "6\r", {S::expanding_menu, S::main_menu}},
        {"insects back", S::insects_menu, "5\r", {S::insects_menu, S::main_menu}},
        {"impact back", S::environmental_impact_menu, "4\r",
         {S::environmental_impact_menu, S::main_menu}},
        {"plants back", S::plants_menu, "4\r", {S::plants_menu, S::main_menu}},
        {"controls to pathogens", S::biological_controls_menu, "1\r",
         {S::biological_controls_menu, S::pathogens_menu}},
        {"controls to commercial", S::biological_controls_menu, "4\r",
         {S::biological_controls_menu, S::commercial_menu}},
        {"controls back", S::biological_controls_menu, "5\r",
         {S::biological_controls_menu, S::main_menu}},
        {"pathogens back", S::pathogens_menu, "6\r",
         {S::pathogens_menu, S::biological_controls_menu}},
        {"commercial back", S::commercial_menu, "4\r",
         {S::commercial_menu, S::biological_controls_menu}},
    };
    // Every file of the Notes and Expanding menus, and every section of the pathogens menu.
    static const bool added = [] {
        // Digit 2 is in the list above, 4 leads to the expanding menu and 6 goes back, so 1, 3 and
        // 5 complete the menu. Looping over a std::string leaves out the terminating NUL that a
        // loop over the bare literal would also visit.
        for (char digit : std::string("135")) {
            // The braces matter: they make a string of the two characters listed. With parentheses
            // the digit would be taken as a count, and '1' would give 49 carriage returns.
            all.push_back({"notes file", S::notes_menu, std::string{digit, '\r'},
                           {S::notes_menu, S::interactive_viewer, S::notes_menu}});
        }
        // Digits 5 and 6 are already in the list above; adding either here would enter that choice
        // twice.
        for (char digit : std::string("1234")) {
            all.push_back({"expanding file", S::expanding_menu, std::string{digit, '\r'},
                           {S::expanding_menu, S::interactive_viewer, S::expanding_menu}});
        }
        // Digit 6 is left out because it leaves for the biological controls menu and has its own
        // entry, "pathogens back".
        for (char digit : std::string("12345")) {
            all.push_back({"pathogens section", S::pathogens_menu, std::string{digit, '\r'},
                           {S::pathogens_menu, S::numbered_section_viewer, S::pathogens_menu}});
        }
        // The value only gives the static something to be initialised with, which is what makes
        // the loops run once. Without it, every call would append the same 12 entries (3 + 4 + 5)
        // again.
        return true;
    }();
    (void)added;
    // Nothing grows the vector after this first filling, so references to its entries stay valid
    // between calls. The appended walks come after all the written-out ones.
    return all;
}

}  // namespace norvalix::test

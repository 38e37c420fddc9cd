// The table that maps each screen to its function, and the loop that runs them.
//
// This is the one place that knows every screen's function: screens name the screen that
// comes next and never call one another, so a run of any length keeps a constant stack.
#include "program/screen_table.h"

#include <array>

#include "screens/startup.h"
#include "screens/top_menus.h"
#include "sections/animals.h"
#include "sections/biological_controls.h"
#include "sections/environmental_impact.h"
#include "sections/insects.h"
#include "sections/plants.h"
#include "viewer/commercial_displays.h"
#include "viewer/id_entry_display.h"
#include "viewer/numbered_section_viewer.h"
#include "viewer/entry_viewer.h"

namespace norvalix {
namespace {

// One row of the table. The id repeats the row's own position so that table_in_order can compare
// the two at compile time; lookups go by position and do not read it.
struct ScreenEntry {
    ScreenId id;
    const char* name;
    ScreenFunction function;
};

// Rows stand in the order of ScreenId; a static_assert below keeps them so.
constexpr std::array<ScreenEntry, static_cast<std::size_t>(ScreenId::count_)> screens = {{
    {ScreenId::start_up, "start_up", start_up},
    {ScreenId::main_menu, "main_menu", main_menu},
    {ScreenId::notes_menu, "notes_menu", notes_menu},
    {ScreenId::expanding_menu, "expanding_menu", expanding_menu},
    {ScreenId::interactive_viewer, "interactive_viewer", interactive_viewer},
    {ScreenId::automated_viewer, "automated_viewer", automated_viewer},
    {ScreenId::numbered_section_viewer, "numbered_section_viewer", numbered_section_viewer},
    {ScreenId::id_entry_display, "id_entry_display", id_entry_display},
    {ScreenId::commercial_list_display, "commercial_list_display", commercial_list_display},
    {ScreenId::commercial_entry_display, "commercial_entry_display", commercial_entry_display},
    {ScreenId::insects_menu, "insects_menu", insects_menu},
    {ScreenId::id_numbers_menu, "id_numbers_menu", id_numbers_menu},
    {ScreenId::scientific_names_index, "scientific_names_index", scientific_names_index},
    {ScreenId::common_names_index, "common_names_index", common_names_index},
    {ScreenId::taxonomic_index_tour, "taxonomic_index_tour", taxonomic_index_tour},
    {ScreenId::environmental_impact_menu, "environmental_impact_menu", environmental_impact_menu},
    {ScreenId::impact_on_materials, "impact_on_materials", impact_on_materials},
    {ScreenId::impact_on_plants, "impact_on_plants", impact_on_plants},
    {ScreenId::impact_on_animals, "impact_on_animals", impact_on_animals},
    {ScreenId::medical_veterinary_threat, "medical_veterinary_threat", medical_veterinary_threat},
    {ScreenId::plants_menu, "plants_menu", plants_menu},
    {ScreenId::plants_alphabetical_index, "plants_alphabetical_index", plants_alphabetical_index},
    {ScreenId::plants_letter_list, "plants_letter_list", plants_letter_list},
    {ScreenId::botanical_groups_list, "botanical_groups_list", botanical_groups_list},
    {ScreenId::agricultural_groups, "agricultural_groups", agricultural_groups},
    {ScreenId::animals_menu, "animals_menu", animals_menu},
    {ScreenId::mammals_menu, "mammals_menu", mammals_menu},
    {ScreenId::biological_controls_menu, "biological_controls_menu", biological_controls_menu},
    {ScreenId::pathogens_menu, "pathogens_menu", pathogens_menu},
    {ScreenId::vertebrates_predators_menu, "vertebrates_predators_menu", vertebrates_predators_menu},
    {ScreenId::birds_predators_menu, "birds_predators_menu", birds_predators_menu},
    {ScreenId::commercial_menu, "commercial_menu", commercial_menu},
    {ScreenId::commercial_organisms_menu, "commercial_organisms_menu", commercial_organisms_menu},
}};

// Compares each row's id with its index. A table with too few rows would still compile, its tail
// filled with zeros: with the last of the 33 rows gone, index 32 would hold id 0, which is
// start_up, and the check fails. Names and functions are not compared, so the three fields of a
// row must be matched by hand.
constexpr bool table_in_order() {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        if (static_cast<std::size_t>(screens[i].id) != i) return false;
    }
    return true;
}
// A new screen needs its row at the same place as its enumerator, before count_, or the build
// stops here.
static_assert(table_in_order(), "the screen table must list the screens in ScreenId order");

// Holds one observer at a time; null, the starting value, means none.
ScreenObserver observer = nullptr;

// The id is the index, with no range check: callers must pass a real screen, not count_, which
// lies one past the last row.
const ScreenEntry& entry(ScreenId id) { return screens[static_cast<std::size_t>(id)]; }

}  // namespace

ScreenFunction screen_function(ScreenId id) { return entry(id).function; }
const char* screen_name(ScreenId id) { return entry(id).name; }
// Replaces the earlier observer; null turns observing off.
void set_screen_observer(ScreenObserver watcher) { observer = watcher; }

ScreenId run_one_screen(ScreenId id) {
    if (observer != nullptr) observer(id);
    return entry(id).function();
}

// Each screen function returns before the next is called, so control comes back to this one frame
// between screens.
void run_screens(ScreenId first) {
    for (ScreenId next = first;;) {
        // Tested afresh on each pass, so an observer set while a screen runs first hears of the
        // screen after it. The call comes before the screen's function runs.
        if (observer != nullptr) observer(next);
        // For instance, start_up returns main_menu, so the next pass looks up index 1.
        next = entry(next).function();
    }
}

}  // namespace norvalix

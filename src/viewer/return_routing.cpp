// The three routing tables. A row either compares the first characters of the current file
// with its text ("starts with") or the whole file ("equals"); rows are tried in order, the
// first match decides, and each table ends in a fallback.
#include "viewer/return_routing.h"

#include <span>

#include "catalogue/data_files.h"
#include "catalogue/folders.h"

namespace norvalix {
namespace {

enum class Test : bool { starts_with, equals };

// The text is only a view, so the characters it points at must outlive the table.
struct Route {
    Test test;
    std::string_view text;
    ScreenId screen;
};

bool matches(const Route& route, std::string_view file) {
    if (route.test == Test::equals) return file == route.text;
    // substr stops at the end of a short name instead of failing: with a text of 8 characters and
    // a file name of 5, it yields 5 characters, which cannot equal the 8. A name identical to the
    // text also matches.
    return file.substr(0, route.text.size()) == route.text && file.size() >= route.text.size();
}

// Order matters when one row's text is the beginning of another's: the longer one must stand
// first, or the shorter one takes its files. A file that no row matches gets the fallback.
ScreenId route(std::span<const Route> table, ScreenId fallback, std::string_view file) {
    for (const Route& row : table) {
        if (matches(row, file)) return row.screen;
    }
    return fallback;
}

using enum Test;

// The last row compares the whole name, so the woody plants file alone goes back to
// agricultural_groups, where the visit flag then sends control on to the plants menu.
const Route table_a[] = {
    {starts_with, folder::notes, ScreenId::notes_menu},
    {starts_with, folder::scientific_names, ScreenId::scientific_names_index},
    {starts_with, folder::common_names, ScreenId::common_names_index},
    {starts_with, folder::families, ScreenId::taxonomic_index_tour},
    {starts_with, folder::impact_on_materials, ScreenId::impact_on_materials},
    {starts_with, folder::impact_on_plants, ScreenId::impact_on_plants},
    {starts_with, folder::mammal_hosts, ScreenId::mammals_menu},
    {equals, data_path(DataFileId::insect_parasites_predators), ScreenId::biological_controls_menu},
    {starts_with, folder::bird_predators, ScreenId::birds_predators_menu},
    {equals, data_path(DataFileId::commercial_notes), ScreenId::commercial_menu},
    {starts_with, folder::plant_families, ScreenId::plants_menu},
    {equals, data_path(DataFileId::woody_plants), ScreenId::agricultural_groups},
};

// Differs from table A in two rows: the expanding folder is added, and the woody plants file has
// no row of its own. A change to a row the two share usually has to be made in both.
const Route table_b[] = {
    {starts_with, folder::notes, ScreenId::notes_menu},
    {starts_with, folder::expanding, ScreenId::expanding_menu},
    {starts_with, folder::scientific_names, ScreenId::scientific_names_index},
    {starts_with, folder::common_names, ScreenId::common_names_index},
    {starts_with, folder::families, ScreenId::taxonomic_index_tour},
    {starts_with, folder::impact_on_materials, ScreenId::impact_on_materials},
    {starts_with, folder::impact_on_plants, ScreenId::impact_on_plants},
    {starts_with, folder::mammal_hosts, ScreenId::mammals_menu},
    {equals, data_path(DataFileId::insect_parasites_predators), ScreenId::biological_controls_menu},
    {starts_with, folder::bird_predators, ScreenId::birds_predators_menu},
    {equals, data_path(DataFileId::commercial_notes), ScreenId::commercial_menu},
    {starts_with, folder::plant_families, ScreenId::plants_menu},
};

const Route table_c[] = {
    {starts_with, folder::impact_on_plants, ScreenId::impact_on_plants},
    {starts_with, folder::impact_on_animals, ScreenId::medical_veterinary_threat},
    {starts_with, folder::pathogens_and_worms, ScreenId::pathogens_menu},
};

}  // namespace

// The fallbacks form a chain. Routing leaves current_file as it is, so a file without a matching
// row goes from the automated viewer to the interactive one, from there to the numbered-section
// viewer, and at last to the ID-number entry display.
ScreenId route_after_automated_viewer(std::string_view file) {
    return route(table_a, ScreenId::interactive_viewer, file);
}

ScreenId route_after_interactive_viewer(std::string_view file) {
    return route(table_b, ScreenId::numbered_section_viewer, file);
}

ScreenId route_after_numbered_section_viewer(std::string_view file) {
    return route(table_c, ScreenId::id_entry_display, file);
}

}  // namespace norvalix

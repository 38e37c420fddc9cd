// The three routing tables. A row either compares the first characters of the current file
// with its text ("starts with") or the whole file ("equals"); rows are tried in order, the
// first match decides, and each table ends in a fallback.
#include "viewer/return_routing.h"

#include <span>

namespace norvalix {
namespace {

enum class Test : bool { starts_with, equals };

struct Route {
    Test test;
    std::string_view text;
    ScreenId screen;
};

bool matches(const Route& route, std::string_view file) {
    if (route.test == Test::equals) return file == route.text;
    return file.substr(0, route.text.size()) == route.text && file.size() >= route.text.size();
}

ScreenId route(std::span<const Route> table, ScreenId fallback, std::string_view file) {
    for (const Route& row : table) {
        if (matches(row, file)) return row.screen;
    }
    return fallback;
}

using enum Test;

constexpr Route table_a[] = {
    {starts_with, "qavlin\\notes", ScreenId::notes_menu},
    {starts_with, "qavlin\\azsci", ScreenId::scientific_names_index},
    {starts_with, "qavlin\\azcom", ScreenId::common_names_index},
    {starts_with, "qavlin\\fams", ScreenId::taxonomic_index_tour},
    {starts_with, "qavlin\\eimat", ScreenId::impact_on_materials},
    {starts_with, "qavlin\\eipl", ScreenId::impact_on_plants},
    {starts_with, "qavlin\\preyhost\\mamhst", ScreenId::mammals_menu},
    {equals, "qavlin\\parapred\\insctpp0", ScreenId::biological_controls_menu},
    {starts_with, "qavlin\\parapred\\bird", ScreenId::birds_predators_menu},
    {equals, "qavlin\\bctrade\\bctrade.gen", ScreenId::commercial_menu},
    {starts_with, "qavlin\\plfams", ScreenId::plants_menu},
    {equals, "qavlin\\aggrps\\aggrp149", ScreenId::agricultural_groups},
};

constexpr Route table_b[] = {
    {starts_with, "qavlin\\notes", ScreenId::notes_menu},
    {starts_with, "qavlin\\expand", ScreenId::expanding_menu},
    {starts_with, "qavlin\\azsci", ScreenId::scientific_names_index},
    {starts_with, "qavlin\\azcom", ScreenId::common_names_index},
    {starts_with, "qavlin\\fams", ScreenId::taxonomic_index_tour},
    {starts_with, "qavlin\\eimat", ScreenId::impact_on_materials},
    {starts_with, "qavlin\\eipl", ScreenId::impact_on_plants},
    {starts_with, "qavlin\\preyhost\\mamhst", ScreenId::mammals_menu},
    {equals, "qavlin\\parapred\\insctpp0", ScreenId::biological_controls_menu},
    {starts_with, "qavlin\\parapred\\bird", ScreenId::birds_predators_menu},
    {equals, "qavlin\\bctrade\\bctrade.gen", ScreenId::commercial_menu},
    {starts_with, "qavlin\\plfams", ScreenId::plants_menu},
};

constexpr Route table_c[] = {
    {starts_with, "qavlin\\eipl", ScreenId::impact_on_plants},
    {starts_with, "qavlin\\eian", ScreenId::medical_veterinary_threat},
    {starts_with, "qavlin\\pathworm", ScreenId::pathogens_menu},
};

}  // namespace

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

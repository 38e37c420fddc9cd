// Return routing: the owner of a file found by the leading characters of its path.
#include <gtest/gtest.h>

#include "viewer/return_routing.h"

namespace norvalix {
namespace {

// Selects which of the three routing functions a case calls, so that one list of cases can cover
// them all.
enum class Table { a, b, c };

ScreenId route(Table table, std::string_view file) {
    // Without a default label, a compiler that checks switches can point out an enumerator that
    // has no case. The return after the switch serves a value outside the enumeration.
    switch (table) {
    case Table::a: return route_after_automated_viewer(file);
    case Table::b: return route_after_interactive_viewer(file);
    case Table::c: return route_after_numbered_section_viewer(file);
    }
    return ScreenId::main_menu;
}

// The directory alone does not decide the owner: under parapred, birdprd1 leads to the birds menu
// in table a and insctpp0 to the biological controls menu in table b. The eipl9 path has the same
// owner in tables a and c.
TEST(ReturnRoutingTest, EachFileReachesItsOwner) {
    struct Case {
        Table table;
        const char* file;
        ScreenId owner;
    };
    const Case cases[] = {
        {Table::a, "qavlin\\azsci\\asci", ScreenId::scientific_names_index},
        {Table::a, "qavlin\\azcom\\acom", ScreenId::common_names_index},
        {Table::a, "qavlin\\eimat\\eimat1", ScreenId::impact_on_materials},
        {Table::a, "qavlin\\plfams\\plfam115", ScreenId::plants_menu},
        {Table::a, "qavlin\\aggrps\\aggrp149", ScreenId::agricultural_groups},
        {Table::a, "qavlin\\preyhost\\mamhst8", ScreenId::mammals_menu},
        {Table::a, "qavlin\\parapred\\birdprd1", ScreenId::birds_predators_menu},
        {Table::a, "qavlin\\eipl\\eipl9", ScreenId::impact_on_plants},
        {Table::a, "qavlin\\notes", ScreenId::notes_menu},  // exactly the row's text
        {Table::a, "qavlin\\fams\\ords", ScreenId::taxonomic_index_tour},
        {Table::b, "qavlin\\notes\\intro", ScreenId::notes_menu},
        {Table::b, "qavlin\\expand\\formindx", ScreenId::expanding_menu},
        {Table::b, "qavlin\\parapred\\insctpp0", ScreenId::biological_controls_menu},
        {Table::b, "qavlin\\bctrade\\bctrade.gen", ScreenId::commercial_menu},
        {Table::b, "qavlin\\notes", ScreenId::notes_menu},
        {Table::c, "qavlin\\eipl\\eipl9", ScreenId::impact_on_plants},
        {Table::c, "qavlin\\eian\\medvet2", ScreenId::medical_veterinary_threat},
        {Table::c, "qavlin\\pathworm\\fungi", ScreenId::pathogens_menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(route(c.table, c.file), c.owner);
    }
}

// Each table has a fallback of its own: the interactive viewer for a, the numbered section viewer
// for b and the ID entry display for c.
TEST(ReturnRoutingTest, NearMissesFallBack) {
    struct Case {
        Table table;
        const char* file;
        ScreenId fallback;
    };
    // Several paths are one step from a match. "qavlin\\note" lacks the last letter of the notes
    // row, and "bctrade.gen2" has one character more than the path that table b accepts. The empty
    // path has to fall back as well.
    const Case cases[] = {
        // Table A has no row for the Expanding files, table B none for the agricultural group.
        {Table::a, "qavlin\\expand\\genadv", ScreenId::interactive_viewer},
        {Table::b, "qavlin\\aggrps\\aggrp149", ScreenId::numbered_section_viewer},
        // Case counts; an equality row does not match a longer path; short paths never match.
        {Table::a, "QAVLIN\\notes\\intro", ScreenId::interactive_viewer},
        {Table::b, "qavlin\\Notes\\intro", ScreenId::numbered_section_viewer},
        {Table::a, "qavlin\\parapred\\insctpp0x", ScreenId::interactive_viewer},
        {Table::b, "qavlin\\bctrade\\bctrade.gen2", ScreenId::numbered_section_viewer},
        {Table::a, "qavlin\\note", ScreenId::interactive_viewer},
        {Table::c, "qavlin\\notes\\intro", ScreenId::id_entry_display},
        {Table::c, "", ScreenId::id_entry_display},
    };
    for (const Case& c : cases) {
        // Names the path in a failure message, where the two screen values alone would not tell
        // which case it was.
        SCOPED_TRACE(c.file);
        EXPECT_EQ(route(c.table, c.file), c.fallback);
    }
}

}  // namespace
}  // namespace norvalix

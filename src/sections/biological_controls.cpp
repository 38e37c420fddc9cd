// Biological controls: pathogens, commensals and parasitic worms; insects and their kin as
// parasites and predators; vertebrates as predators; and the organisms sold commercially,
// with their North American suppliers.
#include "sections/biological_controls.h"

#include <iterator>

#include "catalogue/data_files.h"
#include "screens/menu.h"
#include "screens/state.h"

namespace norvalix {

// Routes between menus that wait for a choice and tours that run by themselves, passing everything
// through current_file, answer and the fields of visit. An interactive menu prepares the state its
// target needs and returns that target's id. The vertebrate and bird menus use a two-way flag
// each, while the commercial organisms menu uses a counter, because it has several files to show.
// Whoever starts a tour must reset its flag or counter first, as a finished tour leaves it in its
// returning state.
ScreenId biological_controls_menu() {
    static const MenuDefinition menu{
        .rows = {{"BIOLOGICAL CONTROLS OF INSECTS AND THEIR KIN"},
                 {double_rule_piece},
                 {},
                 {"1) Pathogens/Commensals & Parasitic Worms (specified)"},
                 {"2) Insects and their kin as Parasites/Predators"},
                 {"3) Vertebrates as Predators (specified)"},
                 {},
                 {"4) Commercially Available Organisms & their North American Suppliers "},
                 {},
                 {},
                 {single_rule_piece},
                 {},
                 {"5) Return to Start of Program."}},
    };
    draw_menu(menu);
    switch (choice_prompt(5, true)) {
    case 1: return ScreenId::pathogens_menu;
    case 2:
        current_file = data_path(DataFileId::insect_parasites_predators);
        return ScreenId::interactive_viewer;
    case 3:
        // Starts the vertebrates tour afresh. Only the outer flag is needed here, since
        // vertebrates_predators_menu resets the one for birds itself.
        visit.vertebrates = Visit::on_the_way_in;
        return ScreenId::vertebrates_predators_menu;
    case 4: return ScreenId::commercial_menu;
    default: return ScreenId::main_menu;
    }
}

// Looks the file up in a table instead of a switch, because each of the picks 1 to 5 needs the
// same two values prepared for the same viewer.
ScreenId pathogens_menu() {
    static const MenuDefinition menu{
        .rows = {{"PATHOGENS/COMMENSALS & PARASITIC WORMS OF INSECTS AND THEIR KIN"},
                 {"(Text entries marked with ", quote, "?", quote,
                  " are typically commensal, not pathogenic, to host.)"},
                 {double_rule_piece},
                 {},
                 {"1) Viruses"},
                 {"2) Bacteria, Rickettsias, etc."},
                 {"3) Fungi"},
                 {"4) Protozoans"},
                 {},
                 {"5) Nematodes & Other Worms"},
                 {},
                 {single_rule_piece},
                 {},
                 {"6) Return to Index to Biological Controls."}},
    };
    // The order must match the menu rows, since the picked number is the index plus one. A new
    // section needs an entry here, a row above, and a higher number for the return row in both the
    // prompt and the test below.
    static constexpr DataFileId sections[] = {
        DataFileId::viruses, DataFileId::bacteria, DataFileId::fungi,
        DataFileId::protozoans, DataFileId::worms,
    };
    draw_menu(menu);
    const int picked = choice_prompt(6, true);
    // The return row has no table entry, so it has to leave before the lookup; index 5 would be
    // past the end of the array.
    if (picked == 6) return ScreenId::biological_controls_menu;
    // Picks count from 1 and the array from 0: pick 3 reads sections[2], which is fungi. The
    // lookup relies on choice_prompt giving a number from 1 to 6.
    current_file = data_path(sections[picked - 1]);
    answer = wanted(sections[picked - 1]);  // the typed answer gives way to the section number
    return ScreenId::numbered_section_viewer;
}

// The outer level of the birds tour. The first run goes down to birds_predators_menu and the
// second returns to the biological controls menu, with the screen drawn both times.
ScreenId vertebrates_predators_menu() {
    static const MenuDefinition menu{
        .rows = {{"VERTEBRATES AS PREDATORS OF INSECTS AND THEIR KIN"},
                 {double_rule_piece},
                 {},
                 {"1) Freshwater Fish feeding on Macroscopic Invertebrates"},
                 {"2) Amphibians feeding on Invertebrates"},
                 {"3) Reptiles feeding on Invertebrates"},
                 {"4) Birds as Predators (specified)"},
                 {"5) Mammals feeding on Invertebrates"},
                 {},
                 {single_rule_piece},
                 {},
                 {"6) Return to Index to Biological Controls."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    if (visit.vertebrates == Visit::on_the_way_back) return ScreenId::biological_controls_menu;
    visit.vertebrates = Visit::on_the_way_back;
    // Reset on each way in, so that the birds menu opens its file even when an earlier tour left
    // its flag at on_the_way_back.
    visit.birds = Visit::on_the_way_in;
    return ScreenId::birds_predators_menu;
}

// The inner level: it shows one file and, on its next run, climbs to vertebrates_predators_menu,
// whose own flag then sends control further up.
ScreenId birds_predators_menu() {
    static const MenuDefinition menu{
        .rows = {{"BIRDS AS PREDATORS OF INSECTS AND THEIR KIN"},
                 {double_rule_piece},
                 {},
                 {"1) Insects and their Terrestrial/Freshwater Kin as Notable Prey of Birds"},
                 {},
                 {"2) Birds that Feed Primarily on Invertebrates"},
                 {"3) Birds that Feed on Invertebrates and Plant Matter"},
                 {"4) Birds that Feed on Invertebrates and Typically Small Vertebrates"},
                 {"5) Birds that Feed on Invertebrates, Typically Small Vertebrates, & Plant "
                  "Matter"},
                 {"6) Birds that Feed on Invertebrates, Vertebrates, Plant Matter, & Waste "
                  "Matter"},
                 {},
                 {single_rule_piece},
                 {},
                 {"7) Return to Index to ", quote, "Vertebrates as Predators", quote, "."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    if (visit.birds == Visit::on_the_way_back) return ScreenId::vertebrates_predators_menu;
    visit.birds = Visit::on_the_way_back;
    current_file = data_path(DataFileId::prey_of_birds);
    return ScreenId::automated_viewer;
}

// Each pick leaves different state behind: a tour counter for the organisms, a flag and a path for
// the suppliers, and just a path for the notes.
ScreenId commercial_menu() {
    static const MenuDefinition menu{
        .rows = {{"COMMERCIALLY AVAILABLE BIO. CONTROL ORGANISMS AND THEIR NORTH AMERICAN "
                  "SUPPLIERS"},
                 {double_rule_piece},
                 {},
                 {"1) Biological Control Organisms Commercially Available"},
                 {"2) North American Suppliers of Biological Control Organisms"},
                 {},
                 {"3) Notes (Please read first.)"},
                 {},
                 {single_rule_piece},
                 {},
                 {"4) Return to Index to Biological Controls."}},
    };
    draw_menu(menu);
    switch (choice_prompt(4, true)) {
    case 1:
        // Puts the counter back at the beginning; left past its last stop by an earlier tour, it
        // would make the organisms menu return here without showing a list.
        visit.organisms_tour = TourState::first_stop;
        return ScreenId::commercial_organisms_menu;
    case 2:
        visit.suppliers = Visit::on_the_way_in;
        // The organisms tour uses the same display screen, so the path set here is what selects
        // the supplier list.
        current_file = data_path(DataFileId::supplier_list);
        return ScreenId::commercial_list_display;
    case 3:
        current_file = data_path(DataFileId::commercial_notes);
        return ScreenId::interactive_viewer;
    default: return ScreenId::biological_controls_menu;
    }
}

// Shows one list per run and advances the counter, so the menu appears before each list and once
// more at the end. The position is kept in visit because control leaves this function between
// stops.
ScreenId commercial_organisms_menu() {
    static const MenuDefinition menu{
        .rows = {{"BIOLOGICAL CONTROL ORGANISMS COMMERCIALLY AVAILABLE"},
                 {double_rule_piece},
                 {},
                 {"1) Vs. Weeds"},
                 {"2) Vs. Insect Pests in Filth/Soil/Water"},
                 {"3) Vs. Caterpillars on/in Crops"},
                 {"4) Vs. Various (Other) Pests on/in Crops"},
                 {"5) Vs. Pests in Stored Products"},
                 {},
                 {single_rule_piece},
                 {},
                 {"6) Return to Selection of Commercial Biological Control Topics."}},
    };
    // The tour steps through the organism list files from the last item to the first.
    static constexpr DataFileId lists[] = {
        DataFileId::organisms_vs_stored_product_pests, DataFileId::organisms_vs_various_pests,
        DataFileId::organisms_vs_caterpillars, DataFileId::organisms_vs_filth_soil_water_pests,
        DataFileId::organisms_vs_weeds,
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    const int state = visit.organisms_tour;
    // Taken from the array size, so adding a list lengthens the tour by itself. With five lists
    // the last stop is first_stop + 4. The cast keeps the sum in signed int, to match state.
    const int last_stop = TourState::first_stop + static_cast<int>(std::size(lists)) - 1;
    // One past the last stop, or the organism entry shown: the way back.
    if (state < TourState::first_stop || state > last_stop) return ScreenId::commercial_menu;
    // Advanced before the list is shown, so the next run finds the following stop. After the fifth
    // list the counter is first_stop + 5, which fails the range test and ends the tour.
    visit.organisms_tour = static_cast<std::int16_t>(state + 1);
    // Subtracting first_stop makes the index start at 0 whatever value the first stop has: the
    // first run reads the stored product pests, the fifth the weeds. The range test above keeps
    // the index inside the array.
    current_file = data_path(lists[state - TourState::first_stop]);
    return ScreenId::commercial_list_display;
}

}  // namespace norvalix

// Environmental impact: an interactive menu and four automated screens. Each tour shows its
// screen, a file chosen by the tour, and the screen again on the way back; the animals tour
// goes one level deeper and shows three numbered sections of three files.
#include "sections/environmental_impact.h"

#include <iterator>

#include "catalogue/data_files.h"
#include "screens/menu.h"
#include "screens/state.h"

namespace norvalix {

// Starts one of three unattended tours from an interactive menu and takes control back when the
// tour is over. The tour screens keep no position of their own: flags in visit say whether a
// screen is being entered or left, and a counter there tracks the stops of the medical and
// veterinary threats. Each screen updates its flag or counter before it returns the next id, since
// that is all its next run has to go by. Files reach the viewers through current_file, and
// numbered sections also need answer.
ScreenId environmental_impact_menu() {
    static const MenuDefinition menu{
        .key_flush = true,
        .rows = {{"ENVIRONMENTAL IMPACT (Qualitative)"},
                 {double_rule_piece},
                 {},
                 {"1) Environmental Impact on Materials"},
                 {"2) Environmental Impact on Plants"},
                 {"3) Environmental Impact on Animals (including Homo sapiens sapiens)"},
                 {},
                 {single_rule_piece},
                 {},
                 {"4) Return to Start of Program."}},
    };
    draw_menu(menu);
    switch (choice_prompt(4, true)) {
    case 1:
        // Flags keep their value after a tour, so each case resets the one its screen tests.
        // Without this, a repeated visit would show the screen once and return here with no file
        // opened.
        visit.impact_on_materials = Visit::on_the_way_in;
        return ScreenId::impact_on_materials;
    case 2:
        visit.impact_on_plants = Visit::on_the_way_in;
        return ScreenId::impact_on_plants;
    case 3:
        visit.impact_on_animals = Visit::on_the_way_in;
        return ScreenId::impact_on_animals;
    default:
        return ScreenId::main_menu;
    }
}

// The simplest of the tours: the first run opens a whole file in the automated viewer, so answer
// is left alone; the second run returns to the environmental impact menu.
ScreenId impact_on_materials() {
    static const MenuDefinition menu{
        .rows = {{"ENVIRONMENTAL IMPACT ON MATERIALS"},
                 {double_rule_piece},
                 {},
                 {"1) Improving the Soil/Recycling Wastes"},
                 {"2) Damaging Structures"},
                 {"3) Infesting/Consuming Household Goods"},
                 {"4) Infesting/Consuming Foodstuffs"},
                 {"5) Producing Valuable Products (or simply inspiring beautiful designs)"},
                 {},
                 {single_rule_piece},
                 {},
                 {"6) Return to List of ", quote, "Environmental Impact", quote, " Indexes."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    // Comes after the drawing and the timed step so that the screen also appears on the way back.
    if (visit.impact_on_materials == Visit::on_the_way_back) return ScreenId::environmental_impact_menu;
    visit.impact_on_materials = Visit::on_the_way_back;
    current_file = data_path(DataFileId::improving_the_soil);
    return ScreenId::automated_viewer;
}

// Differs from the materials tour in its viewer: the numbered section viewer is given a section
// through answer as well as a file through current_file.
ScreenId impact_on_plants() {
    static const MenuDefinition menu{
        .rows = {{"ENVIRONMENTAL IMPACT ON PLANTS"},
                 {double_rule_piece},
                 {},
                 {" 1) Feeding on Roots (or other underground parts of plants)"},
                 {" 2) Chewing on the Shoots of Plants"},
                 {" 3) Sucking Sap from the Shoots of Plants"},
                 {" 4) Tunneling within Pithy Stems (including Tubers) or Roots"},
                 {" 5) Boring within Woody Roots, Trunks, Branches, or Twigs"},
                 {" 6) Mining within Leaves"},
                 {" 7) Burrowing within Fruit and/or Seeds"},
                 {" 8) Making Galls in Plants"},
                 {" 9) Infecting Plants with Disease (specified)"},
                 {"10) Laying Eggs in and, thus, Injuring Twigs"},
                 {"11) Controlling Weeds"},
                 {"12) Pollinating Plants"},
                 {},
                 {single_rule_piece},
                 {},
                 {"13) Return to List of ", quote, "Environmental Impact", quote, " Indexes."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    if (visit.impact_on_plants == Visit::on_the_way_back) return ScreenId::environmental_impact_menu;
    current_file = data_path(DataFileId::infecting_plants);
    visit.impact_on_plants = Visit::on_the_way_back;
    // Both this and current_file come from the same DataFileId, and must stay paired, or the
    // section asked for would belong to another file.
    answer = wanted(DataFileId::infecting_plants);
    return ScreenId::numbered_section_viewer;
}

// Opens no file itself. It hands over to medical_veterinary_threat, which repeats until its stops
// are used up and then returns here, where the flag leads back to the environmental impact menu.
ScreenId impact_on_animals() {
    static const MenuDefinition menu{
        .rows = {{"ENVIRONMENTAL IMPACT ON ANIMALS (including Homo sapiens sapiens)"},
                 {double_rule_piece},
                 {},
                 {"1) Posing a Medical/Veterinary Threat (specified)"},
                 {"2) Serving in Medical/Scientific Research"},
                 {"3) Serving as Food for Wildlife/Human Beings"},
                 {"   Controlling Other Invertebrates:  See Biological Controls."},
                 {},
                 {single_rule_piece},
                 {},
                 {"4) Return to List of ", quote, "Environmental Impact", quote, " Indexes."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    if (visit.impact_on_animals == Visit::on_the_way_back) return ScreenId::environmental_impact_menu;
    // Must be set before the inner tour starts, because that tour ends by returning to this
    // screen; still marked as on the way in, it would start the whole tour again.
    visit.impact_on_animals = Visit::on_the_way_back;
    // The inner screen counts stops instead of testing a flag, so it is prepared with the first
    // stop and not with on_the_way_in.
    visit.medical_veterinary_tour = TourState::first_stop;
    return ScreenId::medical_veterinary_threat;
}

// Serves one stop per run. Starting from first_stop, three runs lead to direct effects, vectors of
// pathogens and vectors of worms, and a fourth draws the screen again and goes back to
// impact_on_animals.
ScreenId medical_veterinary_threat() {
    static const MenuDefinition menu{
        .rows = {{"POSING A MEDICAL/VETERINARY THREAT"},
                 {double_rule_piece},
                 {},
                 {"1) Causing Direct Effects (specified)"},
                 {"2) Serving as Vectors of Pathogens (specified)"},
                 {"3) Serving as Vectors of Parasitic Worms (specified)"},
                 {},
                 {single_rule_piece},
                 {},
                 {"4) Return to List of Indexes to ", quote, "Environmental Impact on Animals",
                  quote, "."}},
    };
    // The three sections of the tour, one for each of its stops.
    static constexpr DataFileId stops[] = {
        DataFileId::direct_effects,
        DataFileId::vectors_of_pathogens,
        DataFileId::vectors_of_worms,
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    const int state = visit.medical_veterinary_tour;
    // Follows the size of the table, so a stop can be added there without changing this line. With
    // three entries the last stop is first_stop + 2.
    const int last_stop = TourState::first_stop + static_cast<int>(std::size(stops)) - 1;
    // One past the last stop: the way back.
    if (state < TourState::first_stop || state > last_stop) return ScreenId::impact_on_animals;
    // Read before the counter moves on. The range test has already limited the index to 0 through
    // 2, and keeping the id in one variable makes answer and current_file refer to the same stop.
    const DataFileId stop = stops[state - TourState::first_stop];
    // The sum is an int, so the cast states the narrowing to the 16-bit field. Without the step
    // forward, each run would show the same section again.
    visit.medical_veterinary_tour = static_cast<std::int16_t>(state + 1);
    answer = wanted(stop);
    current_file = data_path(stop);
    return ScreenId::numbered_section_viewer;
}

}  // namespace norvalix

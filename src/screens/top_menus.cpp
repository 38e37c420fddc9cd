// The main menu, the hub of the program, and the Notes and Expanding menus with their files.
#include "screens/top_menus.h"

#include "catalogue/data_files.h"
#include "console/console.h"
#include "screens/menu.h"
#include "screens/state.h"

namespace norvalix {

// Draws the hub and the two notes menus, and turns the picked number into the ScreenId of the
// screen to run next. None of these functions calls another screen; each hands back an id and
// leaves shared state behind for whatever runs next. A pick that shows a document first stores its
// path in current_file and then returns the viewer's id, so the assignment has to come before the
// return. The numbers in the menu rows, the limit given to choice_prompt and the case labels must
// be changed together.
ScreenId main_menu() {
    static const MenuDefinition menu{
        .key_flush = true,
        .rows = {{"DEMO DISK OF NORVALIX"},
                 {double_rule_piece},
                 {},
                 {"1) Insects and their kin"},
                 {"2) Environmental Impact (qualitative)"},
                 {"3) Plants as Foods/Hosts"},
                 {"4) Animals (other than insects and their kin) as Prey/Hosts"},
                 {"5) Biological Controls"},
                 {},
                 {single_rule_piece},
                 {},
                 {"6) Notes (Please read first.)"},
                 {"7) Return to DOS."}},
    };
    draw_menu(menu);
    switch (choice_prompt(7, true)) {
    case 1: return ScreenId::insects_menu;
    case 2: return ScreenId::environmental_impact_menu;
    case 3: return ScreenId::plants_menu;
    case 4:
        // The animals tour reads this flag to tell its outward pass from its return. A finished
        // tour leaves it at on_the_way_back, so without this reset a second visit would show the
        // menu once and come straight back.
        visit.animals = Visit::on_the_way_in;
        return ScreenId::animals_menu;
    case 5: return ScreenId::biological_controls_menu;
    case 6: return ScreenId::notes_menu;
    default:
        clear_window();  // the text window is the whole screen here
        // No ScreenId is returned after this call, so end_program must not come back; falling off
        // the end of this function would be undefined behaviour.
        end_program(exit_status::normal);
    }
}

// The document picks only set current_file and break, sharing the one return at the bottom; picks
// 4 and 6 name another menu and return at once, leaving current_file as it was.
ScreenId notes_menu() {
    static const MenuDefinition menu{
        .key_flush = false,
        .rows = {{"NOTES ABOUT NORVALIX"},
                 {double_rule_piece},
                 {},
                 {"1) Disclaimer (Please read first.)"},
                 {"2) Introduction"},
                 {"3) Conventions"},
                 {"4) Expanding ", quote, "Norvalix", quote},
                 {"5) Major References"},
                 {},
                 {single_rule_piece},
                 {},
                 {"6) Return to Start of Program."}},
    };
    draw_menu(menu);
    switch (choice_prompt(6, false)) {
    case 1: current_file = data_path(DataFileId::disclaimer); break;
    case 2: current_file = data_path(DataFileId::introduction); break;
    case 3: current_file = data_path(DataFileId::conventions); break;
    case 4: return ScreenId::expanding_menu;
    case 5: current_file = data_path(DataFileId::major_references); break;
    // Pick 6 lands here, as would any value without a case of its own, so an unexpected number
    // leads to the main menu and never to the viewer with an old path.
    default: return ScreenId::main_menu;
    }
    return ScreenId::interactive_viewer;
}

// Works like notes_menu, one level deeper, but its last row leads to the main menu and not back to
// the notes.
ScreenId expanding_menu() {
    static const MenuDefinition menu{
        .key_flush = false,
        .rows = {{"EXPANDING ", quote, "NORVALIX", quote},
                 {double_rule_piece},
                 {},
                 {"1) General Advice (with disclaimer)"},
                 {"2) Adding New Text Entries"},
                 {"3) Adding New Data"},
                 {"4) Cross-Referencing & Indexing"},
                 {"5) Filenames of Indexes & Format of Text Entries"},
                 {},
                 {single_rule_piece},
                 {},
                 {"6) Return to Start of Program."}},
    };
    draw_menu(menu);
    switch (choice_prompt(6, false)) {
    case 1: current_file = data_path(DataFileId::general_advice); break;
    case 2: current_file = data_path(DataFileId::adding_new_text); break;
    case 3: current_file = data_path(DataFileId::adding_new_data); break;
    case 4: current_file = data_path(DataFileId::cross_referencing); break;
    case 5: current_file = data_path(DataFileId::file_names_and_format); break;
    default: return ScreenId::main_menu;
    }
    return ScreenId::interactive_viewer;
}

}  // namespace norvalix

// A catalogue section that this edition does not hold yet. Its menus are still listed, so a
// user who picks one is told so, and comes back to the main menu by the automated return
// that the dead ends of the demonstration use.
#include "sections/in_preparation.h"

#include "screens/menu.h"

namespace norvalix {

ScreenId section_in_preparation() {
    static const MenuDefinition menu{
        .key_flush = true,
        .rows = {{"SECTION IN PREPARATION"},
                 {double_rule_piece},
                 {},
                 {"This section of the catalogue is not on this demonstration disk yet."},
                 {},
                 {single_rule_piece},
                 {},
                 {"0) Return to Start of Program."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::a, "DEMO \"IN PREPARATION\":  AUTOMATED RETURN");
    return ScreenId::main_menu;
}

}  // namespace norvalix

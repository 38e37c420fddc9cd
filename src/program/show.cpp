// One display, entered as a tour enters it, and the end of the program where it would go on.
#include "program/show.h"

#include "console/console.h"
#include "program/screen_table.h"
#include "screens/error_handler.h"
#include "screens/pace.h"
#include "screens/startup.h"
#include "screens/state.h"

namespace norvalix {
namespace {

ScreenId display_screen(work_search::Display display) {
    using work_search::Display;
    switch (display) {
    case Display::id_entry: return ScreenId::id_entry_display;
    case Display::numbered_section: return ScreenId::numbered_section_viewer;
    case Display::commercial_entry: return ScreenId::commercial_entry_display;
    case Display::commercial_list: return ScreenId::commercial_list_display;
    case Display::entry_viewer: break;
    }
    return ScreenId::interactive_viewer;
}

}  // namespace

void run_show(const work_search::ShowTarget& target) {
    // What start-up does for every screen: the rules they draw, and the handler that asks for
    // a disk or a printer, or ends the run with its message, when a file or device fails.
    make_shared_strings();
    set_error_handler(handle_error);
    current_file = target.file->data_path;
    answer = target.answer;
    choice = target.choice;
    pace.step = true;
    pace.zero_ends = true;
    run_one_screen(display_screen(target.display));
    end_program(exit_status::normal);
}

}  // namespace norvalix

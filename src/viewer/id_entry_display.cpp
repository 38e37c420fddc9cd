// The ID-number entry display. An ID-number entry file holds entries one after another: the
// ID line (the 9-character ID number, then the name), a line never shown, and body lines up
// to the next line whose value is above 0 (the next ID line is one: "57.41.002" is 57.41).
// The entry is found by the first 9 characters of the answer and shown 18 lines to a page.
#include "viewer/id_entry_display.h"

#include "catalogue/data_files.h"
#include "catalogue/formats.h"
#include "catalogue/heading_codes.h"
#include "console/console.h"
#include "console/text_file.h"
#include "screens/menu.h"
#include "screens/state.h"
#include "viewer/list_pages.h"
#include "viewer/search_rules.h"

namespace norvalix {

ScreenId id_entry_display() {
    draw_searching_screen();
    set_text_window(4, 22);
    open_for_reading(1, current_file);
    line_counter = 0;
    // An ID line begins with the ID number, so only lines that hold the number are tested.
    const auto found =
        search::first_match(lines_of_file_holding(1, answer.substr(0, id_length)),
                            search::matcher<search::is_wanted_id_line>(answer));
    if (!found) {
        close_all_files();
        end_program(exit_status::failed);  // the entry is missing: silently, as it stands
    }
    current_line = *found;
    set_text_window(1, 1);
    clear_window();
    print_text(current_line);
    read_file_line(1);  // a line not shown
    set_text_window(4, 22);
    for (;;) {
        if (at_end_of_file(1)) break;
        current_line = read_file_line(1);
        if (!current_line.empty()) {
            if (search::begins_next_entry(current_line)) break;
            if (const auto heading = entry_heading(current_line)) current_line = *heading;
        }
        print_automated_body_line(current_line);
    }
    close_all_files();
    reset_text_window();
    automated_step(NoticeForm::cursor_to_row_25);
    if (visit.id_entry == Visit::on_the_way_back) return ScreenId::main_menu;
    visit.id_entry = Visit::on_the_way_back;
    current_file = data_path(DataFileId::second_tour_entries);
    answer = wanted(DataFileId::second_tour_entries);
    return ScreenId::id_entry_display;
}

}  // namespace norvalix

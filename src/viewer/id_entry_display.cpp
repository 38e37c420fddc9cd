// The ID-number entry display. An ID-number entry file holds entries one after another: the
// ID line (the 9-character ID number, then the name), a line never shown, and body lines up
// to the next line whose value is above 0 (the next ID line is one: "57.41.002" is 57.41).
// The entry is found by the first 9 characters of the answer and shown 18 lines to a page.
#include "viewer/id_entry_display.h"

#include "console/console.h"
#include "console/text_file.h"
#include "screens/menu.h"
#include "screens/state.h"
#include "viewer/heading_codes.h"
#include "viewer/list_pages.h"

namespace norvalix {
namespace {

constexpr std::size_t id_length = 9;

bool is_wanted_id_line(const std::string& line) {
    return line.size() >= id_length &&
           std::string_view(line).substr(0, id_length) ==
               std::string_view(answer).substr(0, id_length);
}

}  // namespace

ScreenId id_entry_display() {
    draw_searching_screen();
    set_text_window(4, 22);
    open_for_reading(1, current_file);
    line_counter = 0;
    for (;;) {
        if (at_end_of_file(1)) {
            close_all_files();
            end_program(exit_status::failed);  // the entry is missing: silently, as it stands
        }
        current_line = read_file_line(1);
        if (is_wanted_id_line(current_line)) break;
    }
    set_text_window(1, 1);
    clear_window();
    print_text(current_line);
    skipped_line = read_file_line(1);
    set_text_window(4, 22);
    for (;;) {
        if (at_end_of_file(1)) break;
        current_line = read_file_line(1);
        if (!current_line.empty()) {
            if (numeric_value(current_line) > 0) break;  // the next entry begins
            if (const auto heading = entry_heading(current_line)) current_line = *heading;
        }
        print_automated_body_line(current_line);
    }
    close_all_files();
    reset_text_window();
    automated_step(NoticeForm::a);
    if (visit.id_entry == 2) return ScreenId::main_menu;
    visit.id_entry = 2;
    current_file = "qavlin\\ord61\\6119";
    answer = "61.19.056";
    return ScreenId::id_entry_display;
}

}  // namespace norvalix

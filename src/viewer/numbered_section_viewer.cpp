// The numbered-section viewer. A section list file holds a header line, a line never shown,
// the title, another line never shown, and then its sections: a numbered line (the number
// and its separator in the first four characters, the heading from the fifth) followed by
// text lines that do not begin with a positive number. Empty lines are passed over.
//
// The first pass lists every line whose value is not 0, 19 to a page. The second finds the
// first line from line 3 on whose value is not below the wanted number and shows that
// section, 18 lines to a page, up to the next line with a value above 0.
#include "viewer/numbered_section_viewer.h"

#include <string>

#include "console/console.h"
#include "console/text_file.h"
#include "screens/menu.h"
#include "screens/state.h"
#include "viewer/list_pages.h"
#include "viewer/return_routing.h"
#include "viewer/search_rules.h"

namespace norvalix {
namespace {

constexpr int list_page_lines = 19;

std::string heading_of(const std::string& numbered_line) {
    std::string heading = numbered_line.size() > 4 ? numbered_line.substr(4) : std::string();
    for (char& c : heading) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return heading;
}

void list_pass() {
    clear_screen_and_open_current_file();
    read_file_line(1);  // the header line
    read_file_line(1);  // a line not shown
    title_line = read_file_line(1);
    print_line(title_line);
    read_file_line(1);  // a line not shown
    print_line(double_rule);
    position_cursor(24, 1);
    print_line(double_rule);
    print_list_pages({.top = 4,
                      .bottom = 23,
                      .page_lines = list_page_lines,
                      .page_end = NoticeForm::row_25_window,
                      .shown = [](const std::string& line) {
                          return search::is_numbered_line(line);
                      },
                      .shown_lines_hold_a_number = true});
    reset_text_window();
    automated_step(NoticeForm::cursor_to_row_25);
}

void section_pass() {
    draw_searching_screen();
    open_for_reading(1, current_file);
    line_counter = 0;
    read_file_line(1);  // the header line
    read_file_line(1);  // a line not shown
    // The title and line 4 are searched like all other lines.
    // A section of a number above 0 begins at a line of a value above 0, so such a search
    // tests only the lines that can hold a number.
    const auto wanted = search::matcher<search::is_wanted_section>(choice);
    const auto found = choice > 0
                           ? search::first_match(lines_of_file_that_may_hold_a_number(1), wanted)
                           : search::first_match(lines_of_file(1), wanted);
    if (!found) {
        close_all_files();
        return;
    }
    current_line = *found;
    set_text_window(1, 1);
    clear_window();
    print_text(heading_of(current_line));
    set_text_window(4, 22);
    for (;;) {
        if (at_end_of_file(1)) break;
        current_line = read_file_line(1);
        if (current_line.empty()) continue;
        if (search::begins_next_entry(current_line)) break;
        print_automated_body_line(current_line);
    }
    close_all_files();
}

}  // namespace

ScreenId numbered_section_viewer() {
    list_pass();
    choice = round_to_integer(numeric_value(answer));
    section_pass();
    reset_text_window();
    automated_step(NoticeForm::cursor_to_row_25);
    return route_after_numbered_section_viewer(current_file);
}

}  // namespace norvalix

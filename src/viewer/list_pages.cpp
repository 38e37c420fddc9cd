/*
 * Clears the screen, opens the current file as file 1 and prints its lines in scrolling pages
 * between fixed rules. The paging functions count in the shared line_counter, so it must be 0
 * before the first line: the opening functions see to that, while a caller of
 * draw_searching_screen opens its file and resets the counter itself.
 */
#include "viewer/list_pages.h"

#include <functional>

#include "console/console.h"
#include "console/text_file.h"
#include "screens/state.h"

namespace norvalix {

void clear_screen_and_open_current_file() {
    flush_keys();
    set_text_window(1, 25);
    clear_window();
    open_for_reading(1, current_file);
    line_counter = 0;
}

void open_titled_file() {
    clear_screen_and_open_current_file();
    title_line = read_file_line(1);
    print_line(title_line);
    read_file_line(1);  // a line not shown
    print_line(double_rule);
    position_cursor(23, 1);
    print_line(double_rule);
    set_text_window(4, 22);
}

void draw_searching_screen() {
    flush_keys();
    set_text_window(1, 25);
    clear_window();
    position_cursor(1, 1);
    print_line("(Searching...please wait.)");
    print_line(double_rule);
    position_cursor(23, 1);
    print_line(double_rule);
}

void print_automated_body_line(std::string_view line) {
    constexpr int page_lines = 18;
    print_line(line);
    // The count outlives the call: the 18th line raises it from 17 to 18 and ends the page.
    if (++line_counter < page_lines) return;
    line_counter = 0;
    automated_step(NoticeForm::rows_24_25_window);
    reset_text_window();
    set_text_window(4, 22);
    position_cursor(22, 1);
}

void print_list_pages(const ListPages& list) {
    set_text_window(list.top, list.bottom);
    const auto next_line = list.shown_lines_hold_a_number
                               ? std::function<std::optional<std::string_view>()>(
                                     lines_of_file_that_may_hold_a_number(1))
                               : lines_of_file(1);
    for (;;) {
        const std::optional<std::string_view> line = next_line();
        if (!line) {
            // The end of the file brings no page-end step of its own, so a short last page stays
            // up without a notice until the caller acts.
            close_all_files();
            return;
        }
        current_line = *line;
        // Lines passed over do not count towards the page.
        if (list.shown != nullptr && !list.shown(current_line)) continue;
        if (list.print != nullptr) list.print(current_line);
        else print_line(current_line);
        if (++line_counter < list.page_lines) continue;
        line_counter = 0;
        automated_step(list.page_end);
        set_text_window(list.top, list.bottom);
        position_cursor(list.bottom, 1);
    }
}

}  // namespace norvalix

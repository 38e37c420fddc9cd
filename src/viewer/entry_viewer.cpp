// The paged entry viewer. An entry file is a title line, a line that is never shown, and the
// body: printed 18 file lines to a page in rows 4 to 22 between two double rules. Every page
// after the first starts on row 22, so its lines scroll the body up into place.
//
// The interactive viewer waits at each page end for ENTER (more) or 0 (back); the automated
// viewer shows the automation notice and waits five seconds instead.
#include "viewer/entry_viewer.h"

#include "console/console.h"
#include "console/text_file.h"
#include "screens/menu.h"
#include "screens/state.h"
#include "viewer/list_pages.h"
#include "viewer/return_routing.h"

namespace norvalix {
namespace {

constexpr int page_lines = 18;

// Prints body lines until a page is full (true) or the file has ended (false).
bool print_page() {
    for (;;) {
        if (at_end_of_file(1)) return false;
        current_line = read_file_line(1);
        print_line(current_line);
        if (++line_counter >= page_lines) {
            line_counter = 0;
            return true;
        }
    }
}

void continue_body() {
    set_text_window(4, 22);
    position_cursor(22, 1);
}

void clear_prompt_rows() {
    set_text_window(24, 25);
    clear_window();
}

void ask(std::string_view prompt) {
    set_text_window(24, 25);
    position_cursor(25, 1);
    answer = read_typed_line(prompt);
    reset_text_window();
}

}  // namespace

ScreenId interactive_viewer() {
    open_titled_file();
    while (print_page()) {
        clear_prompt_rows();
        for (;;) {
            ask("ENTER (0) to return, or Press ENTER for more:  ");
            if (answer == "0") {
                close_all_files();
                return route_after_interactive_viewer(current_file);
            }
            clear_prompt_rows();
            if (answer.empty()) break;
        }
        continue_body();
    }
    close_all_files();
    clear_prompt_rows();
    for (;;) {
        ask("ENTER (0) to return:  ");
        if (answer == "0") return route_after_interactive_viewer(current_file);
        clear_prompt_rows();
    }
}

ScreenId automated_viewer() {
    open_titled_file();
    while (print_page()) {
        automated_step(NoticeForm::rows_24_25_window);
        reset_text_window();
        continue_body();
    }
    close_all_files();
    automated_step(NoticeForm::rows_24_25_window);
    reset_text_window();
    return route_after_automated_viewer(current_file);
}

}  // namespace norvalix

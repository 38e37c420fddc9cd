#include "viewer/list_pages.h"

#include "console/console.h"
#include "console/text_file.h"
#include "screens/state.h"

namespace norvalix {

void print_list_pages(const ListPages& list) {
    set_text_window(list.top, list.bottom);
    for (;;) {
        if (at_end_of_file(1)) {
            close_all_files();
            return;
        }
        current_line = read_file_line(1);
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

// The steps the viewers and lists share: how they begin, the searching screen, and paging.
// A list prints the lines of file 1 one per line in a text window, a fixed number to a page,
// with the automated step at each page end. Every page after the first is printed from the
// window's bottom row, so its lines scroll up into place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/text_file.h"
#include "screens/menu.h"

namespace norvalix {

struct ListPages {
    int top;         ///< the list window's rows
    int bottom;
    int page_lines;  ///< lines shown to a page
    NoticeForm page_end;
    /// Decides whether a line read is shown; null shows every line.
    bool (*shown)(const std::string& line) = nullptr;
    /// Every line `shown` takes has a numeric value other than 0: only the lines that may hold
    /// a number are read whole, the others passed over in blocks.
    bool shown_lines_hold_a_number = false;
    /// Prints a shown line with its line end; null prints it as stored.
    void (*print)(const std::string& line) = nullptr;
};

/// A line source over file `slot` for the searches: its next line, or nothing at its end.
inline auto lines_of_file(int slot) {
    return [slot]() -> std::optional<std::string_view> {
        if (at_end_of_file(slot)) return std::nullopt;
        return read_file_line(slot);
    };
}

/// A line source over file `slot` that offers only the lines holding `key`, found over whole
/// blocks: for a search whose rule holds only for lines with the key in them, it finds what
/// `lines_of_file` would, without putting the other lines together.
inline auto lines_of_file_holding(int slot, std::string key) {
    return [slot, key = std::move(key)]() { return read_to_line_holding(slot, key); };
}

/// A line source over file `slot` that offers only the lines that can have a numeric value
/// other than 0, found over whole blocks: for a search for a line of a value above 0.
inline auto lines_of_file_that_may_hold_a_number(int slot) {
    return [slot]() { return read_to_line_that_may_hold_a_number(slot); };
}

/// A line source over file `slot` that never runs out: past the end it raises error 62.
inline auto lines_past_end_of_file(int slot) {
    return [slot]() -> std::optional<std::string_view> { return read_file_line(slot); };
}

/// Discards waiting keys, clears the whole screen and opens the current file as file 1, with
/// the line counter at 0: how every viewer and list begins.
void clear_screen_and_open_current_file();

/// Begins a file that has a title: the screen cleared and the current file opened, its first
/// line as the title on row 1, its second line read and not shown, the double rules on rows 2
/// and 23, and the text window at rows 4 to 22.
void open_titled_file();

/// The screen of a search: keys discarded, "(Searching...please wait.)" on row 1 and the
/// double rules on rows 2 and 23 of a cleared screen.
void draw_searching_screen();

/// Prints one line of an automated body in rows 4 to 22, 18 lines to a page: at each page end
/// the automation notice and a pause, and the next page goes on from row 22.
void print_automated_body_line(std::string_view line);

/// Reads file 1 to its end, printing its lines in pages; closes all files at the end. The
/// text window is the list window when it returns.
void print_list_pages(const ListPages& list);

}  // namespace norvalix

// Paging through a list file: the lines of file 1 printed one per line in a text window,
// a fixed number to a page, with the automated step at each page end. Every page after the
// first is printed from the window's bottom row, so its lines scroll up into place.
#pragma once

#include <string>

#include "screens/menu.h"

namespace norvalix {

struct ListPages {
    int top;         ///< the list window's rows
    int bottom;
    int page_lines;  ///< lines shown to a page
    NoticeForm page_end;
    /// Decides whether a line read is shown; null shows every line.
    bool (*shown)(const std::string& line) = nullptr;
    /// Prints a shown line with its line end; null prints it as stored.
    void (*print)(const std::string& line) = nullptr;
};

/// Reads file 1 to its end, printing its lines in pages; closes all files at the end. The
/// text window is the list window when it returns.
void print_list_pages(const ListPages& list);

}  // namespace norvalix

// The screen for the terminal's size: the grid, or the small-terminal notice above its last rows.
#include "console/terminal/drawing.h"

#include <algorithm>
#include <string>

namespace norvalix::terminal {
namespace {

// Word-wrapped into rows of `width`, from the top; a word longer than a row is cut across
// rows. Returns the rows used.
int put_wrapped(const std::string& text, int width, int rows, ScreenImage& shown) {
    const auto room = static_cast<std::size_t>(std::max(width, 1));
    std::size_t pos = 0;
    int row = 0;
    for (; row < rows && pos < text.size(); ++row) {
        std::size_t take = std::min(room, text.size() - pos);
        if (pos + take < text.size()) {
            const std::size_t space = text.rfind(' ', pos + take);
            if (space != std::string::npos && space > pos) take = space - pos;
        }
        std::copy_n(text.begin() + static_cast<std::ptrdiff_t>(pos), take,
                    shown.cells[static_cast<std::size_t>(row)].begin());
        pos += take;
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    return row;
}

}  // namespace

std::string small_terminal_notice(int columns, int lines) {
    return "Norvalix needs a terminal of at least " + std::to_string(minimum_columns) + " by " +
           std::to_string(minimum_lines) + "; this one is " + std::to_string(columns) + " by " +
           std::to_string(lines) + ". Make it larger, or press Ctrl-\\ to end.";
}

bool compose_screen(const ScreenImage& image, int columns, int lines, ScreenImage& shown) {
    if (lines >= minimum_lines && columns >= minimum_columns) {
        shown = image;
        return false;
    }
    shown = ScreenImage{};
    for (ScreenRow& row : shown.cells) row.fill(' ');
    const int rows = std::min(lines, screen_rows);
    const int used = put_wrapped(small_terminal_notice(columns, lines),
                                 std::min(columns, screen_columns), rows, shown);
    // One blank row apart from the notice, then the rows of the grid up to the cursor's.
    const int room = rows - used - 1;
    const int last = std::clamp(image.cursor_row, 1, screen_rows);
    const int first = std::max(1, last - room + 1);
    for (int r = first; r <= last && room > 0; ++r) {
        shown.cells[static_cast<std::size_t>(used + 1 + (r - first))] =
            image.cells[static_cast<std::size_t>(r - 1)];
    }
    shown.cursor_visible = false;
    return true;
}

}  // namespace norvalix::terminal

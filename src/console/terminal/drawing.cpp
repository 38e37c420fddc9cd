// Drawing of the terminal: the grid, the cursor, the small-terminal notice.
#include "console/terminal/drawing.h"

#include <algorithm>
#include <string>

namespace norvalix::terminal {
namespace {

void draw_row(int at, const ScreenRow& row, const std::array<cchar_t, 256>& cells, int width) {
    std::array<cchar_t, screen_columns> line{};
    for (std::size_t c = 0; c < line.size(); ++c) line[c] = cells[row[c]];
    // Copies the cells as they are: no cursor movement, no wrapping, no control characters.
    mvadd_wchnstr(at, 0, line.data(), std::min(width, screen_columns));
}

// Word-wrapped to the width there is; a word longer than a row is cut across rows. Returns the
// rows used.
int draw_wrapped(const std::string& text) {
    const auto width = static_cast<std::size_t>(std::max(COLS, 1));
    std::size_t pos = 0;
    int row = 0;
    for (; row < LINES && pos < text.size(); ++row) {
        std::size_t take = std::min(width, text.size() - pos);
        if (pos + take < text.size()) {
            const std::size_t space = text.rfind(' ', pos + take);
            if (space != std::string::npos && space > pos) take = space - pos;
        }
        mvaddnstr(row, 0, text.c_str() + pos, static_cast<int>(take));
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

bool draw_image(const ScreenImage& image, const std::array<cchar_t, 256>& cells) {
    erase();
    if (LINES >= minimum_lines && COLS >= minimum_columns) {
        for (int r = 0; r < screen_rows; ++r) {
            draw_row(r, image.cells[static_cast<std::size_t>(r)], cells, COLS);
        }
        const int row = std::clamp(image.cursor_row, 1, screen_rows);
        const int column = std::clamp(image.cursor_column, 1, screen_columns);
        move(row - 1, column - 1);
        return false;
    }
    const int used = draw_wrapped(small_terminal_notice(COLS, LINES));
    // One blank row apart from the notice, then the rows of the grid up to the cursor's.
    const int room = LINES - used - 1;
    const int last = std::clamp(image.cursor_row, 1, screen_rows);
    const int first = std::max(1, last - room + 1);
    for (int r = first; r <= last && room > 0; ++r) {
        draw_row(used + 1 + (r - first), image.cells[static_cast<std::size_t>(r - 1)], cells, COLS);
    }
    move(0, 0);
    return true;
}

}  // namespace norvalix::terminal

// What the terminal is left showing when the program ends, as the old machine left its screen:
// the last screen once, its rows where they were drawn, and the shell's next line in column 1
// of the row after the program's cursor (its own row when the cursor stands in column 1), so
// that nothing scrolls off an 80 by 25 terminal unless that row is past the last one.
//
// Two ways to get there. Where the grid stays on the terminal (no alternate screen, or one the
// terminal ignores) the cursor is simply moved to that row. Where the terminal had a working
// alternate screen, the grid's text is written once on the normal screen down to that row (and
// below it where the grid has more), and the cursor is brought back up to it.
//
// Everything here works into caller-provided storage and is async-signal-safe, as the signal
// handlers hand the terminal back with the same bytes.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/backend.h"

namespace norvalix::terminal {

/// The row (from 0) where the shell's next line begins after `image`: `screen_rows` when it
/// is past the last row, so that a line end at the bottom must scroll the screen up first.
int shell_line_row(const ScreenImage& image);

/// Room needed by `render_hand_back_text` for any image with a cursor-up of up to 8 bytes.
inline constexpr std::size_t max_hand_back_text = screen_rows * (screen_columns * 3 + 2 + 8);

/// The screen's text for a normal screen that does not hold it: the rows from the first down to
/// the one above the shell's line, and further to the last non-blank row; each without its
/// trailing blanks, in UTF-8 or in the ASCII substitutes, joined by carriage returns and line
/// feeds. Then the cursor to column 1 of the shell's line: a last line end where that comes
/// right after the rows, else `cursor_up` for each row between and a carriage return. Nothing
/// at all for a blank screen whose cursor is at the top left.
std::size_t render_hand_back_text(const ScreenImage& image, bool utf8, std::string_view cursor_up,
                                  char* out);

}  // namespace norvalix::terminal

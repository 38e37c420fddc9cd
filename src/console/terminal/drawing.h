// Drawing the grid on the curses screen: the 25 by 80 cells at the top left of a terminal
// large enough, and in a smaller one a notice of the size needed with, beneath it, as much of
// the grid as fits, ending at the cursor's row (so that what the program prints last, a break
// among it, can be read).
#pragma once

#include <array>

#include "console/backend.h"
#include "console/terminal/curses_api.h"

namespace norvalix::terminal {

inline constexpr int minimum_lines = screen_rows;
inline constexpr int minimum_columns = screen_columns;

/// The notice shown instead of the grid in a terminal of `columns` by `lines`.
std::string small_terminal_notice(int columns, int lines);

/// Draws `image` into curses' screen (not yet sent: refresh does that). Returns whether the
/// small-terminal notice was drawn in place of the whole grid.
bool draw_image(const ScreenImage& image, const std::array<cchar_t, 256>& cells);

}  // namespace norvalix::terminal

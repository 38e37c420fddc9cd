// What the terminal is to show: the 25 by 80 grid at the top left of a terminal large enough,
// and in a smaller one a notice of the size needed with, beneath it, as much of the grid as
// fits, ending at the cursor's row (so that what the program prints last, a break among it,
// can be read).
#pragma once

#include <string>

#include "console/backend.h"

namespace norvalix::terminal {

inline constexpr int minimum_lines = screen_rows;
inline constexpr int minimum_columns = screen_columns;

/// The notice shown instead of the grid in a terminal of `columns` by `lines`.
std::string small_terminal_notice(int columns, int lines);

/// The screen for a terminal of `columns` by `lines`: `image` itself when it fits, else the
/// notice and the grid's last rows up to the cursor's, the cursor hidden. Returns whether the
/// notice is shown.
bool compose_screen(const ScreenImage& image, int columns, int lines, ScreenImage& shown);

}  // namespace norvalix::terminal

// Whether the terminal named by TERM can show the screen, found from its description alone,
// before anything is written to it or any of its modes changed; and curses set up on it.
#pragma once

#include <cstdio>
#include <string>

#include "console/terminal/curses_api.h"

namespace norvalix::terminal {

/// Empty when the terminal on `fd` can be used; else one line that says why it cannot.
std::string why_terminal_unusable(int fd);

/// newterm for a curses that only reads keys (the program's own writer draws, at the size the
/// terminal reports): its screen is made one row of one column. A screen of the terminal's
/// size would cost the start some fifty pages of memory (three grids of cells) that nothing
/// reads. At the first resize curses takes the terminal's real size, as it would anyway.
SCREEN* new_keyboard_screen(std::FILE* output, std::FILE* input);

}  // namespace norvalix::terminal

// Whether the terminal named by TERM can show the screen, found from its description alone,
// before anything is written to it or any of its modes changed.
#pragma once

#include <string>

namespace norvalix::terminal {

/// Empty when the terminal on `fd` can be used; else one line that says why it cannot.
std::string why_terminal_unusable(int fd);

}  // namespace norvalix::terminal

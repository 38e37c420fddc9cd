// Whether the terminal named by TERM can show the screen, found from its description alone,
// before anything is written to it or any of its modes changed.
#pragma once

#include <string>

namespace norvalix::terminal {

/// Empty when the terminal on `fd` can be used; else one line that says why it cannot. A
/// usable terminal's description stays loaded (terminfo's current terminal), so that the
/// screen can be drawn from it before curses is set up.
std::string why_terminal_unusable(int fd);

/// Gives back the description `why_terminal_unusable` kept: once curses has loaded its own, or
/// at the end of a run that never set curses up.
void release_checked_description();

}  // namespace norvalix::terminal

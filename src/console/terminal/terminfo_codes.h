// The screen writer's control strings, read from the terminal's description once curses has
// loaded it.
#pragma once

#include <string>

#include "console/terminal/screen_writer.h"

namespace norvalix::terminal {

/// The codes of the current terminal, with light grey on black as the normal colours where
/// it has eight colours or more.
TerminalCodes terminfo_codes();

/// A capability without parameters, padding done; empty when the terminal lacks it.
std::string terminfo_string(const char* name);

/// `value` (a terminfo string, parameters applied) with its padding done as tputs does it;
/// empty for null. The one source that includes term.h besides the terminal check.
std::string terminfo_padded(const char* value);

/// Whether the terminal has the string capability `name`.
bool has_capability(const char* name);

}  // namespace norvalix::terminal

// The terminal check. This is the one source that reads a terminal description without curses
// screen handling, so term.h (whose capability macros would clash with names elsewhere) stays
// here.
#include "console/terminal/terminal_check.h"

#include <cstdlib>
#include <optional>

#include "console/terminal/curses_api.h"
#include <term.h>

namespace norvalix::terminal {

std::string why_terminal_unusable(int fd) {
    const char* term = std::getenv("TERM");
    const std::string name = term != nullptr ? term : "";
    const std::string advice = "; try TERM=xterm";
    if (name.empty()) return "TERM is not set" + advice;
    int result = 0;
    if (setupterm(name.c_str(), fd, &result) != OK) {
        return "TERM=" + name + " is not a known terminal type" + advice;
    }
    const char* address = tigetstr("cup");
    const bool can_address = address != nullptr && address != reinterpret_cast<char*>(-1) &&
                             *address != '\0';
    const bool generic = tigetflag("gn") > 0 || tigetflag("hc") > 0;
    del_curterm(cur_term);
    if (generic || !can_address) {
        return "TERM=" + name + " cannot place the cursor" + advice;
    }
    return {};
}

SCREEN* new_keyboard_screen(std::FILE* output, std::FILE* input) {
    // Curses takes LINES and COLUMNS from the environment before the terminal's own size;
    // what the user had set is put back right after.
    constexpr const char* size_names[] = {"LINES", "COLUMNS"};
    std::optional<std::string> saved[2];
    for (int i = 0; i < 2; ++i) {
        if (const char* value = std::getenv(size_names[i])) saved[i] = value;
        setenv(size_names[i], "1", 1);
    }
    SCREEN* screen = newterm(nullptr, output, input);
    for (int i = 0; i < 2; ++i) {
        if (saved[i]) setenv(size_names[i], saved[i]->c_str(), 1);
        else unsetenv(size_names[i]);
    }
    return screen;
}

}  // namespace norvalix::terminal

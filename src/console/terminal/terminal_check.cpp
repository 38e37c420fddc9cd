// The terminal check. This is the one source that reads a terminal description without curses
// screen handling, so term.h (whose capability macros would clash with names elsewhere) stays
// here.
#include "console/terminal/terminal_check.h"

#include <cstdlib>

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

}  // namespace norvalix::terminal

// The terminal check. This is the one source that reads a terminal description without curses
// screen handling, so term.h (whose capability macros would clash with names elsewhere) stays
// here.
#include "console/terminal/terminal_check.h"

#include <cstdlib>

#include "console/terminal/curses_api.h"
#include <term.h>

namespace norvalix::terminal {
namespace {

TERMINAL* g_checked = nullptr;

}  // namespace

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
    if (generic || !can_address) {
        del_curterm(cur_term);
        return "TERM=" + name + " cannot place the cursor" + advice;
    }
    g_checked = cur_term;
    return {};
}

void release_checked_description() {
    if (g_checked == nullptr) return;
    del_curterm(g_checked);  // no longer the current one, if it still was
    g_checked = nullptr;
}

}  // namespace norvalix::terminal

// Control strings from terminfo: parameters through tiparm, padding through tputs (which, on a
// terminal with flow control, leaves out the padding that is not mandatory).
#include "console/terminal/terminfo_codes.h"

#include "console/terminal/curses_api.h"

namespace norvalix::terminal {
namespace {

// Looks up capabilities by name in terminfo's current description and turns them into bytes ready
// to send, so a description must be loaded first. A missing string becomes null here, and from
// that an empty string or empty function, which is how TerminalCodes marks a capability the
// terminal lacks.
const char* raw_capability(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr gives null for an absent capability and (char*)-1 for a name that is no string
    // capability; the latter must never be dereferenced.
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
    return value;
}

std::function<std::string(int)> with_one(const char* name) {
    const char* value = raw_capability(name);
    if (value == nullptr) return {};
    // The pattern is copied because the writer keeps these functions after the checked description
    // is released.
    return [pattern = std::string(value)](int a) { return terminfo_padded(tiparm(pattern.c_str(), a)); };
}

std::function<std::string(int, int)> with_two(const char* name) {
    const char* value = raw_capability(name);
    if (value == nullptr) return {};
    return [pattern = std::string(value)](int a, int b) {
        return terminfo_padded(tiparm(pattern.c_str(), a, b));
    };
}

}  // namespace

std::string terminfo_string(const char* name) { return terminfo_padded(raw_capability(name)); }

bool has_capability(const char* name) { return raw_capability(name) != nullptr; }

TerminalCodes terminfo_codes() {
    TerminalCodes codes;
    // The backend calls this one untested: the terminal check has already refused a terminal
    // without cup.
    codes.move = with_two("cup");
    codes.set_region = with_two("csr");
    codes.to_column = with_one("hpa");
    codes.right = with_one("cuf");
    codes.left = with_one("cub");
    codes.carriage_return = terminfo_string("cr");
    codes.scroll_forward = terminfo_string("ind");
    codes.scroll_reverse = terminfo_string("ri");
    codes.clear_screen = terminfo_string("clear");
    codes.clear_to_line_end = terminfo_string("el");
    codes.hide_cursor = terminfo_string("civis");
    codes.show_cursor = terminfo_string("cnorm");
    codes.start_line_drawing = terminfo_string("smacs");
    codes.end_line_drawing = terminfo_string("rmacs");
    codes.margins_off = terminfo_string("rmam");
    codes.margins_on = terminfo_string("smam");
    codes.insert_character = terminfo_string("ich1");
    // The parameterised form stands in only when ich1 is missing, fixed at a count of 1.
    if (const auto insert = with_one("ich"); codes.insert_character.empty() && insert) {
        codes.insert_character = insert(1);
    }
    codes.normal_colours = terminfo_string("sgr0");
    const auto foreground = with_one("setaf");
    const auto background = with_one("setab");
    // An absent number comes back negative and fails this test. The colours go after sgr0, which
    // may itself reset them.
    if (tigetnum("colors") >= 8 && foreground && background) {
        codes.normal_colours += foreground(COLOR_WHITE) + background(COLOR_BLACK);
        codes.coloured = true;
    }
    // tigetflag gives -1 for a name that is no flag, hence the comparison with 0.
    codes.auto_margins = tigetflag("am") > 0;
    codes.deferred_wrap = tigetflag("xenl") > 0;
    codes.erase_in_colour = tigetflag("bce") > 0;
    return codes;
}

}  // namespace norvalix::terminal

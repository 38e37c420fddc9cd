// Padding of terminfo strings through tputs. tputs is declared in term.h, whose capability
// macros (lines, columns, carriage_return...) would rewrite names elsewhere: it stays here.
#include "console/terminal/terminfo_codes.h"

// Last: nothing after it may use the names its macros take.
#include "console/terminal/curses_api.h"
#include <term.h>

namespace norvalix::terminal {
namespace {

std::string* g_padded = nullptr;  // where to_padded puts tputs' output

int to_padded(int c) {
    g_padded->push_back(static_cast<char>(c));
    return c;
}

}  // namespace

std::string terminfo_padded(const char* value) {
    std::string out;
    if (value == nullptr) return out;
    g_padded = &out;
    tputs(value, 1, to_padded);
    g_padded = nullptr;
    return out;
}

}  // namespace norvalix::terminal

// Key decoding: what curses delivers (a character or a key code) as the keys and events of the
// Console. Ctrl-\ is the break, Ctrl-P printer echo, DEL and Backspace character 8, LF and CR
// ENTER; the editing keys become character 0 and their classic scan codes.
#pragma once

#include <utility>
#include <vector>

#include "console/backend.h"
#include "console/terminal/curses_api.h"

namespace norvalix::terminal {

class KeyDecoder {
public:
    /// Looks up (or binds) the key codes of the terminal's extended keys; call once curses has
    /// read the terminal's description.
    void prepare();

    /// A character that wget_wch returned with OK.
    static void character(wint_t wc, std::vector<InputEvent>& out);

    /// A key code that wget_wch returned with KEY_CODE_YES (not KEY_RESIZE).
    void key_code(int key, std::vector<InputEvent>& out) const;

private:
    // Extended keys found in the terminal's description, or bound here: key code, scan code.
    std::vector<std::pair<int, unsigned char>> extra_keys_;
};

}  // namespace norvalix::terminal

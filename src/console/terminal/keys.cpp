// Key decoding of the terminal.
#include "console/terminal/keys.h"

#include <cstring>

#include "console/terminal/glyphs.h"

namespace norvalix::terminal {
namespace {

// A terminal whose TERM names a relative of it (xterm inside a multiplexer, say) may send the
// editing keys in a form its description does not list. The usual forms are bound too, each
// only where it means nothing yet, so no key the description defines changes meaning.
void bind_usual_key_sequences() {
    constexpr std::pair<const char*, int> usual[] = {
        {"\033[A", KEY_UP},    {"\033OA", KEY_UP},    {"\033[B", KEY_DOWN}, {"\033OB", KEY_DOWN},
        {"\033[D", KEY_LEFT},  {"\033OD", KEY_LEFT},  {"\033[C", KEY_RIGHT}, {"\033OC", KEY_RIGHT},
        {"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME}, {"\033[H", KEY_HOME}, {"\033OH", KEY_HOME},
        {"\033[4~", KEY_END},  {"\033[8~", KEY_END},  {"\033[F", KEY_END},  {"\033OF", KEY_END},
        {"\033[2~", KEY_IC},   {"\033[3~", KEY_DC},
    };
    for (const auto& [sequence, code] : usual) {
        if (key_defined(sequence) == 0) define_key(sequence, code);
    }
}

void put_key(std::vector<InputEvent>& out, InputEvent::Kind kind, unsigned char code = 0) {
    out.push_back(InputEvent{kind, code});
}

// The scan code of a function key (0: not one the Console knows).
unsigned char scan_code_for(int key) {
    switch (key) {
        case KEY_UP: return scan::up;
        case KEY_DOWN: return scan::down;
        case KEY_LEFT: return scan::left;
        case KEY_RIGHT: return scan::right;
        case KEY_HOME: case KEY_A1: return scan::home;  // A1 and C1: keypad 7 and 1
        case KEY_END: case KEY_C1: return scan::end;
        case KEY_IC: return scan::insert;
        case KEY_DC: return scan::del;
        default: break;
    }
    if (key >= KEY_F(1) && key <= KEY_F(10)) {
        return static_cast<unsigned char>(scan::f1 + (key - KEY_F(1)));
    }
    return 0;
}

}  // namespace

// Ctrl-Left, Ctrl-Right and Ctrl-End have no key codes of their own in curses: a terminal
// description names them kLFT5, kRIT5 and kEND5, and curses gives each a code above KEY_MAX.
// Where the description lacks them, the sequences that xterm-like terminals send are bound to
// codes of our own.
void KeyDecoder::prepare() {
    struct Wanted {
        const char* name;
        const char* usual_sequence;
        unsigned char scan_code;
    };
    constexpr Wanted wanted[] = {
        {"kLFT5", "\033[1;5D", scan::ctrl_left},
        {"kRIT5", "\033[1;5C", scan::ctrl_right},
        {"kEND5", "\033[1;5F", scan::ctrl_end},
    };
    constexpr int scan_limit = KEY_MAX + 2048;
    int spare_code = KEY_MAX + 1024;
    for (const Wanted& w : wanted) {
        int code = 0;
        const char* sequence = tigetstr(w.name);
        const bool described = sequence != nullptr && sequence != reinterpret_cast<char*>(-1);
        if (described) code = key_defined(sequence);
        // curses names its codes above KEY_MAX only after the description's own keys, and each
        // keyname there searches them all: without the capability no code bears its name, and
        // the search (about a millisecond a key) is skipped.
        for (int c = KEY_MAX + 1; described && code <= 0 && c < scan_limit; ++c) {
            const char* name = keyname(c);
            if (name != nullptr && std::strcmp(name, w.name) == 0) code = c;
        }
        if (code <= 0) code = key_defined(w.usual_sequence);
        if (code <= 0) {
            while (spare_code < scan_limit && keyname(spare_code) != nullptr) ++spare_code;
            if (spare_code < scan_limit && define_key(w.usual_sequence, spare_code) == OK) {
                code = spare_code++;
            }
        }
        if (code > 0) extra_keys_.emplace_back(code, w.scan_code);
    }
    bind_usual_key_sequences();
}

void KeyDecoder::character(wint_t wc, std::vector<InputEvent>& out) {
    using Kind = InputEvent::Kind;
    switch (wc) {
        case 28: put_key(out, Kind::break_request); return;
        case 16: put_key(out, Kind::printer_toggle); return;
        case 8: case 127: put_key(out, Kind::character, 8); return;
        case 10: case 13: put_key(out, Kind::character, 13); return;
        default: break;
    }
    if (wc == 0) return;
    if (wc < 128) {
        put_key(out, Kind::character, static_cast<unsigned char>(wc));
        return;
    }
    const unsigned char byte = cp437_byte_for(static_cast<char32_t>(wc));
    if (byte != 0) put_key(out, Kind::character, byte);
}

void KeyDecoder::key_code(int key, std::vector<InputEvent>& out) const {
    if (key == KEY_BACKSPACE) {
        put_key(out, InputEvent::Kind::character, 8);
    } else if (key == KEY_ENTER) {
        put_key(out, InputEvent::Kind::character, 13);
    } else if (const unsigned char scan_code = scan_code_for(key); scan_code != 0) {
        put_key(out, InputEvent::Kind::extended, scan_code);
    } else {
        for (const auto& [code, extra_scan] : extra_keys_) {
            if (code == key) {
                put_key(out, InputEvent::Kind::extended, extra_scan);
                return;
            }
        }
    }
}

}  // namespace norvalix::terminal

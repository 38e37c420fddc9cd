// The ncursesw terminal beneath the Console. This is the one source of the program that speaks
// curses; everything above it sees only the Backend interface.
#include "console/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <langinfo.h>
#include <signal.h>
#include <strings.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"

// Wide-character curses, and functions rather than macros for the pseudo-functions (erase,
// clear, refresh, move...), whose macro forms would rewrite the members of standard containers.
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace norvalix {
namespace {

// ---- Glyphs without Unicode: the line-drawing set and plain ASCII ----

// What a box, shading or block byte looks like, for terminals that cannot show its glyph.
// Double lines become the single line of the same shape.
enum class Shape : std::uint8_t {
    none, hline, double_hline, vline, ulcorner, urcorner, llcorner, lrcorner,
    ltee, rtee, ttee, btee, plus, light_shade, medium_shade, dark_shade, block,
};

constexpr std::array<Shape, 256> make_shapes() {
    using S = Shape;
    std::array<Shape, 256> s{};
    constexpr std::pair<int, Shape> table[] = {
        {176, S::light_shade}, {177, S::medium_shade}, {178, S::dark_shade},
        {179, S::vline},    {180, S::rtee},     {181, S::rtee},     {182, S::rtee},
        {183, S::urcorner}, {184, S::urcorner}, {185, S::rtee},     {186, S::vline},
        {187, S::urcorner}, {188, S::lrcorner}, {189, S::lrcorner}, {190, S::lrcorner},
        {191, S::urcorner}, {192, S::llcorner}, {193, S::btee},     {194, S::ttee},
        {195, S::ltee},     {196, S::hline},    {197, S::plus},     {198, S::ltee},
        {199, S::ltee},     {200, S::llcorner}, {201, S::ulcorner}, {202, S::btee},
        {203, S::ttee},     {204, S::ltee},     {205, S::double_hline}, {206, S::plus},
        {207, S::btee},     {208, S::btee},     {209, S::ttee},     {210, S::ttee},
        {211, S::llcorner}, {212, S::llcorner}, {213, S::ulcorner}, {214, S::ulcorner},
        {215, S::plus},     {216, S::plus},     {217, S::lrcorner}, {218, S::ulcorner},
        {219, S::block},    {220, S::block},    {221, S::block},    {222, S::block},
        {223, S::block},    {254, S::block},
    };
    for (const auto& [byte, shape] : table) s[static_cast<std::size_t>(byte)] = shape;
    return s;
}
constexpr std::array<Shape, 256> shapes = make_shapes();

char ascii_for_shape(Shape shape) {
    switch (shape) {
        case Shape::none: break;
        case Shape::hline: return '-';
        case Shape::double_hline: return '=';
        case Shape::vline: return '|';
        case Shape::light_shade: return ':';
        case Shape::medium_shade: return '%';
        case Shape::dark_shade:
        case Shape::block: return '#';
        case Shape::ulcorner: case Shape::urcorner: case Shape::llcorner: case Shape::lrcorner:
        case Shape::ltee: case Shape::rtee: case Shape::ttee: case Shape::btee:
        case Shape::plus: return '+';
    }
    return '?';
}

// The nearest plain ASCII character of every byte's glyph: the base letter of an accented one,
// an arrow as < > ^ v, a symbol without a likeness as '*'.
std::array<char, 256> make_ascii_substitutes() {
    // Bytes 0 to 31, 128 to 175 and 224 to 255; 176 to 223 are the shapes above.
    constexpr std::string_view controls = " oo*****#o#*****><|!PS-|^v><L-^v";
    constexpr std::string_view accented = "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>";
    constexpr std::string_view greek = "aBGpSsutFTOd8fen=+><()/~o..vn2# ";
    static_assert(controls.size() == 32 && accented.size() == 48 && greek.size() == 32);
    std::array<char, 256> a{};
    for (std::size_t i = 0; i < 32; ++i) a[i] = controls[i];
    for (std::size_t i = 32; i < 127; ++i) a[i] = static_cast<char>(i);
    a[127] = '^';
    for (std::size_t i = 0; i < 48; ++i) a[128 + i] = accented[i];
    for (std::size_t i = 176; i < 224; ++i) a[i] = ascii_for_shape(shapes[i]);
    for (std::size_t i = 0; i < 32; ++i) a[224 + i] = greek[i];
    a[254] = ascii_for_shape(shapes[254]);
    return a;
}
const std::array<char, 256> ascii_substitutes = make_ascii_substitutes();

// The line-drawing character of a shape; valid only once curses has started (acs_map is filled
// from the terminal's description then, with ASCII look-alikes where it has no such set).
chtype acs_for_shape(Shape shape) {
    switch (shape) {
        case Shape::none: break;
        case Shape::hline: case Shape::double_hline: return ACS_HLINE;
        case Shape::vline: return ACS_VLINE;
        case Shape::ulcorner: return ACS_ULCORNER;
        case Shape::urcorner: return ACS_URCORNER;
        case Shape::llcorner: return ACS_LLCORNER;
        case Shape::lrcorner: return ACS_LRCORNER;
        case Shape::ltee: return ACS_LTEE;
        case Shape::rtee: return ACS_RTEE;
        case Shape::ttee: return ACS_TTEE;
        case Shape::btee: return ACS_BTEE;
        case Shape::plus: return ACS_PLUS;
        case Shape::light_shade: case Shape::medium_shade: return ACS_CKBOARD;
        case Shape::dark_shade: return ACS_BOARD;
        case Shape::block: return ACS_BLOCK;
    }
    return static_cast<chtype>('?');
}

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// A typed wide character back to the code page 437 byte whose glyph it is (0: none). Characters
// below 128 are their own bytes and are not looked up here.
std::array<std::pair<char32_t, unsigned char>, 256> make_reverse_glyphs() {
    std::array<std::pair<char32_t, unsigned char>, 256> r{};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t cp = cp437_code_point(byte);
        // 0 and 32 share the blank; only glyphs outside ASCII are worth a look-up.
        r[byte] = {cp >= 0x80 ? cp : char32_t{0}, byte};
    }
    std::sort(r.begin(), r.end());
    return r;
}

unsigned char cp437_byte_for(char32_t typed) {
    static const auto reverse = make_reverse_glyphs();
    const auto it = std::lower_bound(reverse.begin(), reverse.end(),
                                     std::pair<char32_t, unsigned char>{typed, 0});
    return it != reverse.end() && it->first == typed ? it->second : 0;
}

// ---- State shared with the signal handlers ----

// What puts the terminal back after a crash, prepared at start-up so that the handler only
// writes bytes and sets modes: async-signal-safe.
char g_restore_bytes[1024];
std::size_t g_restore_length = 0;
int g_tty_out_fd = -1;
int g_tty_in_fd = -1;
termios g_saved_termios{};
bool g_have_saved_termios = false;
volatile sig_atomic_t g_restore_armed = 0;
std::atomic<bool> g_instance_alive{false};

// Crash handlers run on their own stack, so that a stack overflow is restored from too.
alignas(16) char g_alternate_stack[64 * 1024];

// The screen as text for the normal terminal once the program has let go of it: the rows from
// the first to the last non-blank one, each without its trailing blanks, in UTF-8 or, in other
// locales, in the ASCII look-alikes. Nothing at all for a blank screen.
constexpr std::size_t max_screen_text = screen_rows * (screen_columns * 3 + 1);

std::size_t render_screen_text(const ScreenImage& image, bool utf8, char* out) {
    const auto blank = [](unsigned char b) { return b == 0 || b == 32 || b == 255; };
    int last_row = -1;
    for (int r = 0; r < screen_rows; ++r) {
        const ScreenRow& row = image.cells[static_cast<std::size_t>(r)];
        if (!std::all_of(row.begin(), row.end(), blank)) last_row = r;
    }
    std::size_t length = 0;
    for (int r = 0; r <= last_row; ++r) {
        const ScreenRow& row = image.cells[static_cast<std::size_t>(r)];
        const auto end = std::find_if_not(row.rbegin(), row.rend(), blank).base();
        for (auto it = row.begin(); it != end; ++it) {
            if (utf8) {
                const std::string_view glyph = cp437_utf8(*it);
                std::memcpy(out + length, glyph.data(), glyph.size());
                length += glyph.size();
            } else {
                out[length++] = ascii_substitutes[*it];
            }
        }
        out[length++] = '\n';
    }
    return length;
}

// The text of the last image presented, kept ready for a crash, which has no time to make it:
// two copies, so that the handler always finds a whole one while the other is being written.
char g_crash_text[2][max_screen_text];
std::size_t g_crash_text_length[2] = {0, 0};
std::atomic<int> g_crash_text_ready{0};
static_assert(std::atomic<int>::is_always_lock_free);

void keep_for_crash(const ScreenImage& image, bool utf8) {
    const int spare = 1 - g_crash_text_ready.load(std::memory_order_relaxed);
    g_crash_text_length[spare] = render_screen_text(image, utf8, g_crash_text[spare]);
    g_crash_text_ready.store(spare, std::memory_order_release);
}

void write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// A crash: the terminal's modes, cursor and colours back as they were, the last screen left
// readable on standard output, then the default action of the signal (a core, as a rule).
void on_crash_signal(int signal_number) {
    if (g_restore_armed != 0) {
        g_restore_armed = 0;
        if (g_tty_out_fd >= 0) write_all(g_tty_out_fd, g_restore_bytes, g_restore_length);
        if (g_have_saved_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_saved_termios);
        const int ready = g_crash_text_ready.load(std::memory_order_acquire);
        write_all(STDOUT_FILENO, g_crash_text[ready], g_crash_text_length[ready]);
    }
    signal(signal_number, SIG_DFL);
    raise(signal_number);  // delivered with the default action once the handler returns
}

void on_interrupt(int) {
    const int saved_errno = errno;
    request_break_from_signal();
    errno = saved_errno;
}

void on_termination(int signal_number) {
    const int saved_errno = errno;
    request_termination_from_signal(signal_number);
    errno = saved_errno;
}

// Appends a terminfo string to the crash restore bytes, leaving out its padding ("$<5>"), which
// curses would turn into delays and which would be printed as text if written raw.
void append_restore_capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
    std::string stripped;
    for (const char* p = value; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close != nullptr) {
                p = close;
                continue;
            }
        }
        stripped += *p;
    }
    if (g_restore_length + stripped.size() > sizeof g_restore_bytes) return;
    std::memcpy(g_restore_bytes + g_restore_length, stripped.data(), stripped.size());
    g_restore_length += stripped.size();
}

// Signals whose handling we take over: a break, the end of the run, a broken printer pipe, and
// the crashes (SIGQUIT among them: raw mode keeps it off the keyboard, but kill can send it).
constexpr int handled_signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGPIPE, SIGSEGV,
                                   SIGBUS,  SIGFPE,  SIGILL, SIGABRT, SIGQUIT};
constexpr std::size_t handled_count = sizeof handled_signals / sizeof handled_signals[0];

std::int64_t monotonic_ns() {
    timespec ts{};
#ifdef CLOCK_MONOTONIC_COARSE
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
#else
    clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// A glance looks at the terminal at most this often; in between it costs a clock reading.
constexpr std::int64_t glance_interval_ns = 5'000'000;

constexpr int minimum_lines = screen_rows;
constexpr int minimum_columns = screen_columns;

}  // namespace

// ---- The curses side ----

struct TerminalBackend::Terminal {
    SCREEN* screen = nullptr;
    FILE* output = nullptr;
    bool own_output = false;  // opened /dev/tty because standard output is not the terminal
    bool utf8 = false;
    short pair = 0;
    std::array<cchar_t, 256> cells{};  // the drawn form of every byte
    cchar_t blank{};
    int cursor_shown = -1;  // what curs_set was last given
    bool showing_notice = false;
    // Extended keys found in the terminal's description, or bound by us: key code, scan code.
    std::vector<std::pair<int, unsigned char>> extra_keys;
    struct sigaction previous[handled_count]{};
    bool handlers_installed = false;

    void build_cells();
    void find_ctrl_keys();
    void show_cursor(bool visible) {
        const int wanted = visible ? 1 : 0;
        if (wanted != cursor_shown) {
            curs_set(wanted);
            cursor_shown = wanted;
        }
    }
};

void TerminalBackend::Terminal::build_cells() {
    const auto make = [this](cchar_t& cell, wchar_t wc, attr_t attrs) {
        const wchar_t text[2] = {wc, L'\0'};
        setcchar(&cell, text, attrs, pair, nullptr);
    };
    make(blank, L' ', A_NORMAL);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        cchar_t& cell = cells[byte];
        const auto cp = static_cast<wchar_t>(cp437_code_point(byte));
        if (utf8 && wcwidth(cp) == 1) {
            make(cell, cp, A_NORMAL);
        } else if (b >= 32 && b < 127) {
            make(cell, static_cast<wchar_t>(b), A_NORMAL);
        } else if (shapes[byte] != Shape::none) {
            const chtype acs = acs_for_shape(shapes[byte]);
            make(cell, static_cast<wchar_t>(acs & A_CHARTEXT),
                 static_cast<attr_t>(acs & A_ATTRIBUTES & ~A_COLOR));
        } else {
            make(cell, static_cast<wchar_t>(ascii_substitutes[byte]), A_NORMAL);
        }
    }
}

// Ctrl-Left, Ctrl-Right and Ctrl-End have no key codes of their own in curses: a terminal
// description names them kLFT5, kRIT5 and kEND5, and curses gives each a code above KEY_MAX.
// Where the description lacks them, the sequences that xterm-like terminals send are bound to
// codes of our own.
void TerminalBackend::Terminal::find_ctrl_keys() {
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
        if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1)) {
            code = key_defined(sequence);
        }
        for (int c = KEY_MAX + 1; code <= 0 && c < scan_limit; ++c) {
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
        if (code > 0) extra_keys.emplace_back(code, w.scan_code);
    }
}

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

// A character the terminal delivered, as the key the Console knows; nothing when it has none.
void map_character(wint_t wc, std::vector<InputEvent>& out) {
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

// ---- Start and end ----

TerminalBackend::TerminalBackend(std::string printer_path)
    : terminal_(std::make_unique<Terminal>()), printer_path_(std::move(printer_path)) {
    if (g_instance_alive.exchange(true)) {
        throw std::logic_error("a terminal backend is already running");
    }
    Terminal& t = *terminal_;
    std::setlocale(LC_ALL, "");
    // Numbers are read and written with a decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    t.utf8 = locale_is_utf8();

    g_tty_in_fd = STDIN_FILENO;
    g_have_saved_termios = tcgetattr(g_tty_in_fd, &g_saved_termios) == 0;

    if (isatty(STDOUT_FILENO)) {
        t.output = stdout;
    } else {
        t.output = std::fopen("/dev/tty", "w");
        t.own_output = t.output != nullptr;
    }
    if (t.output == nullptr) {
        g_instance_alive = false;
        throw std::runtime_error("cannot open the terminal for output");
    }
    t.screen = newterm(nullptr, t.output, stdin);
    if (t.screen == nullptr) {
        if (t.own_output) std::fclose(t.output);
        g_instance_alive = false;
        const char* term = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot use the terminal of type \"") +
                                 (term != nullptr ? term : "") + "\"");
    }
    set_term(t.screen);
    g_tty_out_fd = fileno(t.output);

    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(100);
    if (has_colors() && start_color() == OK && init_pair(1, COLOR_WHITE, COLOR_BLACK) == OK) {
        t.pair = 1;
    }
    t.build_cells();
    wbkgrndset(stdscr, &t.blank);
    t.show_cursor(false);
    t.find_ctrl_keys();
    bind_usual_key_sequences();

    g_restore_length = 0;
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
        append_restore_capability(name);
    }
    g_restore_armed = 1;

    stack_t alternate{};
    alternate.ss_sp = g_alternate_stack;
    alternate.ss_size = sizeof g_alternate_stack;
    sigaltstack(&alternate, nullptr);
    for (std::size_t i = 0; i < handled_count; ++i) {
        const int sig = handled_signals[i];
        struct sigaction action{};
        sigemptyset(&action.sa_mask);
        if (sig == SIGINT) {
            action.sa_handler = on_interrupt;
        } else if (sig == SIGTERM || sig == SIGHUP) {
            action.sa_handler = on_termination;
        } else if (sig == SIGPIPE) {
            action.sa_handler = SIG_IGN;  // a printer pipe without a reader fails its write
        } else {
            action.sa_handler = on_crash_signal;
            action.sa_flags = SA_ONSTACK;
        }
        sigaction(sig, &action, &t.previous[i]);
    }
    t.handlers_installed = true;

    erase();
    refresh();
    last_look_ns_ = monotonic_ns();
}

TerminalBackend::~TerminalBackend() { shut_down(last_image_); }

bool TerminalBackend::stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }

void TerminalBackend::shut_down(const ScreenImage& last, std::string_view message_for_stderr) {
    if (shut_down_) return;
    shut_down_ = true;
    Terminal& t = *terminal_;

    t.show_cursor(true);
    endwin();
    if (g_have_saved_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_saved_termios);
    g_restore_armed = 0;
    if (t.handlers_installed) {
        for (std::size_t i = 0; i < handled_count; ++i) {
            sigaction(handled_signals[i], &t.previous[i], nullptr);
        }
        t.handlers_installed = false;
    }
    delscreen(t.screen);
    t.screen = nullptr;
    if (t.own_output) std::fclose(t.output);
    t.output = nullptr;
    g_tty_out_fd = -1;
    if (printer_fd_ >= 0) {
        close(printer_fd_);
        printer_fd_ = -1;
    }

    std::string text(max_screen_text, '\0');
    text.resize(render_screen_text(last, t.utf8, text.data()));
    if (!text.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    if (!message_for_stderr.empty()) {
        std::string message(message_for_stderr);
        if (message.back() != '\n') message += '\n';
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fflush(stderr);
    }
    g_instance_alive = false;
}

// ---- Drawing ----

void TerminalBackend::present(const ScreenImage& image) {
    if (shut_down_) return;
    last_image_ = image;
    keep_for_crash(image, terminal_->utf8);
    draw();
}

void TerminalBackend::draw() {
    Terminal& t = *terminal_;
    if (LINES < minimum_lines || COLS < minimum_columns) {
        const std::string notice = "Norvalix needs a terminal of at least " +
                                   std::to_string(minimum_columns) + " by " +
                                   std::to_string(minimum_lines) + " (this one is " +
                                   std::to_string(COLS) + " by " + std::to_string(LINES) + ").";
        erase();
        // Word-wrapped to the width there is; a word longer than a row is cut across rows.
        const auto width = static_cast<std::size_t>(std::max(COLS, 1));
        std::size_t pos = 0;
        for (int row = 0; row < LINES && pos < notice.size(); ++row) {
            std::size_t take = std::min(width, notice.size() - pos);
            if (pos + take < notice.size()) {
                const std::size_t space = notice.rfind(' ', pos + take);
                if (space != std::string::npos && space > pos) take = space - pos;
            }
            mvaddnstr(row, 0, notice.c_str() + pos, static_cast<int>(take));
            pos += take;
            while (pos < notice.size() && notice[pos] == ' ') ++pos;
        }
        t.show_cursor(false);
        t.showing_notice = true;
        refresh();
        return;
    }
    if (t.showing_notice) {
        erase();
        t.showing_notice = false;
    }
    std::array<cchar_t, screen_columns> line{};
    for (int r = 0; r < screen_rows; ++r) {
        const ScreenRow& row = last_image_.cells[static_cast<std::size_t>(r)];
        for (int c = 0; c < screen_columns; ++c) {
            line[static_cast<std::size_t>(c)] = t.cells[row[static_cast<std::size_t>(c)]];
        }
        // Copies the cells as they are: no cursor movement, no wrapping, no control characters.
        mvadd_wchnstr(r, 0, line.data(), screen_columns);
    }
    const int row = std::clamp(last_image_.cursor_row, 1, screen_rows);
    const int column = std::clamp(last_image_.cursor_column, 1, screen_columns);
    move(row - 1, column - 1);
    t.show_cursor(last_image_.cursor_visible);
    refresh();
}

void TerminalBackend::redraw_after_resize() {
    // The terminal may hold anything after a resize: repaint it whole.
    clear();
    terminal_->showing_notice = false;
    draw();
}

// ---- Input ----

namespace {

// Whether the terminal on standard input has hung up or gone away.
bool terminal_lost() {
    pollfd terminal{STDIN_FILENO, POLLIN, 0};
    if (::poll(&terminal, 1, 0) < 0) return false;
    return (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

void TerminalBackend::read_events(int first_timeout_ms, std::vector<InputEvent>& out) {
    Terminal& t = *terminal_;
    int wait_ms = std::max(first_timeout_ms, 0);
    for (;;) {
        wtimeout(stdscr, wait_ms);
        wint_t wc = 0;
        const std::int64_t asked_at = wait_ms > 0 ? monotonic_ns() : 0;
        const int got = wget_wch(stdscr, &wc);
        if (got == ERR) {
            // A wait that ends at once with nothing read: the terminal may be gone (its
            // line hung up without a signal). Then the run ends as on SIGHUP rather than
            // spinning through waits that no longer wait.
            if (wait_ms > 0 && monotonic_ns() - asked_at < 1'000'000 && terminal_lost()) {
                put_key(out, InputEvent::Kind::terminate, SIGHUP);
            }
            break;
        }
        // After the first, take only what is already there.
        wait_ms = 0;
        if (got == OK) {
            map_character(wc, out);
            continue;
        }
        const int key = static_cast<int>(wc);
        if (key == KEY_RESIZE) {
            redraw_after_resize();
        } else if (key == KEY_BACKSPACE) {
            put_key(out, InputEvent::Kind::character, 8);
        } else if (key == KEY_ENTER) {
            put_key(out, InputEvent::Kind::character, 13);
        } else if (const unsigned char scan_code = scan_code_for(key); scan_code != 0) {
            put_key(out, InputEvent::Kind::extended, scan_code);
        } else {
            for (const auto& [code, extra_scan] : t.extra_keys) {
                if (code == key) {
                    put_key(out, InputEvent::Kind::extended, extra_scan);
                    break;
                }
            }
        }
    }
    last_look_ns_ = monotonic_ns();
}

void TerminalBackend::collect_input(int timeout_ms, bool /*for_key*/,
                                    std::vector<InputEvent>& out) {
    if (shut_down_) return;
    read_events(timeout_ms, out);
}

void TerminalBackend::glance_input(std::vector<InputEvent>& out) {
    if (shut_down_) return;
    if (monotonic_ns() - last_look_ns_ < glance_interval_ns) return;
    read_events(0, out);
}

// ---- Clock, bell, printer ----

std::int64_t TerminalBackend::hundredths_since_midnight() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
    // A leap second (tm_sec 60) stays within the day.
    return std::min<std::int64_t>(seconds * 100 + ts.tv_nsec / 10'000'000, 24 * 360000 - 1);
}

void TerminalBackend::bell() {
    if (!shut_down_) beep();
}

namespace {

// Never waits: a device or pipe that is not ready makes the write fail rather than block.
int open_for_appending(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
}

}  // namespace

bool TerminalBackend::open_printer() {
    if (printer_path_.empty()) return false;
    if (printer_fd_ < 0) printer_fd_ = open_for_appending(printer_path_);
    return true;
}

PrinterStatus TerminalBackend::write_printer(std::string_view bytes) {
    if (printer_path_.empty()) return PrinterStatus::not_configured;
    const auto status_for = [](int error) {
        switch (error) {
            case ENOSPC: return PrinterStatus::device_full;
            // A device that is not ready: it would block, timed out, or (a pipe) has no reader yet.
            case EAGAIN:
#if EWOULDBLOCK != EAGAIN
            case EWOULDBLOCK:
#endif
            case ETIMEDOUT:
            case ENXIO: return PrinterStatus::timed_out;
            default: return PrinterStatus::failed;
        }
    };
    if (printer_fd_ < 0) {
        printer_fd_ = open_for_appending(printer_path_);
        if (printer_fd_ < 0) return status_for(errno);
    }
    while (!bytes.empty()) {
        const ssize_t written = write(printer_fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return status_for(errno);
        }
        if (written == 0) return PrinterStatus::timed_out;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return PrinterStatus::ok;
}

}  // namespace norvalix

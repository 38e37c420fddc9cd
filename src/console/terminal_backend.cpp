// The ncursesw terminal beneath the Console: start, end, presenting and reading the terminal.
// The rooms it draws on live in src/console/terminal/; with them it is the one part of the
// program that speaks curses.
#include "console/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

#include "console/terminal/curses_api.h"
#include "console/terminal/drawing.h"
#include "console/terminal/glyphs.h"
#include "console/terminal/keys.h"
#include "console/terminal/printer.h"
#include "console/terminal/signals.h"
#include "console/terminal/terminal_check.h"

namespace norvalix {
namespace {

std::atomic<bool> g_instance_alive{false};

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

// During long work a changed grid is shown at most this often: a frame time.
constexpr std::int64_t frame_interval_ns = 16'000'000;

bool has_capability(const char* name) {
    const char* value = tigetstr(name);
    return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// Whether the terminal on standard input has hung up or gone away.
bool terminal_lost() {
    pollfd terminal{STDIN_FILENO, POLLIN, 0};
    if (::poll(&terminal, 1, 0) < 0) return false;
    return (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void write_text(std::FILE* to, const std::string& text) {
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), to);
    std::fflush(to);
}

// Until curses has once come back from an endwin it takes every cursor movement for a call
// from outside and flushes its output after it: a write(2) for each row of a frame. Ends that
// first state without touching the terminal: the endwin writes to /dev/null (and cannot reset
// the modes of /dev/null), and the refresh that follows sends the whole state again (screen,
// colours, cursor) before the first frame. Without /dev/null the flushes stay, nothing else.
void end_first_use(int terminal_fd) {
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) return;
    const int saved_fd = ::fcntl(terminal_fd, F_DUPFD_CLOEXEC, 0);
    if (saved_fd >= 0 && ::dup2(null_fd, terminal_fd) == terminal_fd) {
        endwin();
        (void)::dup2(saved_fd, terminal_fd);
        refresh();
    }
    if (saved_fd >= 0) ::close(saved_fd);
    ::close(null_fd);
}

}  // namespace

// ---- The curses side ----

struct TerminalBackend::Terminal {
    SCREEN* screen = nullptr;
    // Every byte for the terminal goes through this one stream: curses writes its updates to
    // it, and the hand-back writes its last bytes to it.
    FILE* output = nullptr;
    bool own_output = false;  // opened /dev/tty because standard output is not the terminal
    bool utf8 = false;
    bool alternate_screen = false;  // the description enters and leaves one (smcup, rmcup)
    short pair = 0;
    std::array<cchar_t, 256> cells{};  // the drawn form of every byte
    int cursor_shown = -1;              // what curs_set was last given
    bool showing_notice = false;
    terminal::KeyDecoder keys;
    terminal::Printer printer;

    explicit Terminal(std::string printer_path) : printer(std::move(printer_path)) {}

    void show_cursor(bool visible) {
        const int wanted = visible ? 1 : 0;
        if (wanted != cursor_shown) {
            curs_set(wanted);
            cursor_shown = wanted;
        }
    }
};

// ---- Start and end ----

TerminalBackend::TerminalBackend(std::string printer_path)
    : terminal_(std::make_unique<Terminal>(std::move(printer_path))) {
    if (g_instance_alive.exchange(true)) {
        throw std::logic_error("a terminal backend is already running");
    }
    Terminal& t = *terminal_;
    // Only the character set of the user's locale matters (UTF-8 or not): the other categories
    // stay "C", which keeps the decimal point of numbers and spares a start-up the reading of
    // a dozen locale files.
    std::setlocale(LC_CTYPE, "");
    t.utf8 = terminal::locale_is_utf8();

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
    // Refused before anything is written to the terminal or any of its modes changed.
    if (const std::string why = terminal::why_terminal_unusable(fileno(t.output)); !why.empty()) {
        if (t.own_output) std::fclose(t.output);
        g_instance_alive = false;
        throw std::runtime_error(why);
    }
    terminal::save_terminal_modes(STDIN_FILENO);
    t.screen = newterm(nullptr, t.output, stdin);
    if (t.screen == nullptr) {
        if (t.own_output) std::fclose(t.output);
        g_instance_alive = false;
        throw std::runtime_error("cannot set up the terminal");
    }
    set_term(t.screen);
    t.alternate_screen = has_capability("smcup") && has_capability("rmcup");

    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(100);
    // Light grey on black as the colours of every cell, set once: as the default pair the
    // terminal keeps them between updates instead of having them reset and chosen again.
    if (has_colors() && start_color() == OK &&
        assume_default_colors(COLOR_WHITE, COLOR_BLACK) == OK) {
        t.pair = 0;
    }
    t.cells = terminal::make_cells(t.utf8, t.pair);
    cchar_t blank{};
    setcchar(&blank, L" ", A_NORMAL, t.pair, nullptr);
    wbkgrndset(stdscr, &blank);
    t.show_cursor(false);
    t.keys.prepare();
    end_first_use(fileno(t.output));

    // Leaving a terminal without an alternate screen: the cursor to the start of row 25, and a
    // line end, so that the shell's prompt comes below the grid.
    std::string leave;
    if (!t.alternate_screen) {
        if (const char* to = tigetstr("cup"); to != nullptr && to != reinterpret_cast<char*>(-1)) {
            if (const char* at = tiparm(to, screen_rows - 1, 0); at != nullptr) leave = at;
        }
        leave += "\r\n";
    }
    terminal::prepare_restore(fileno(t.output), t.alternate_screen, leave);
    terminal::install_signal_handlers();
    last_look_ns_ = monotonic_ns();
    last_frame_ns_ = last_look_ns_;
}

TerminalBackend::~TerminalBackend() { shut_down(last_image_); }

bool TerminalBackend::stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }

void TerminalBackend::shut_down(const ScreenImage& last, std::string_view message_for_stderr) {
    if (shut_down_) return;
    Terminal& t = *terminal_;

    // The last grid where it stands, then the terminal back to its own modes.
    ScreenImage final_image = last;
    final_image.cursor_visible = false;
    last_image_ = final_image;
    draw(false);
    shut_down_ = true;
    if (!t.alternate_screen && LINES == screen_rows && COLS >= screen_columns) {
        // The grid fills the terminal: it moves up a row to make room for the shell's prompt
        // below it (curses blanks the bottom row on leaving, which is then that empty row).
        scrollok(stdscr, TRUE);
        wscrl(stdscr, 1);
        move(screen_rows - 1, 0);
        refresh();
    }
    t.show_cursor(true);
    endwin();
    terminal::restore_saved_modes();
    terminal::disarm_restore();
    terminal::uninstall_signal_handlers();
    delscreen(t.screen);
    t.screen = nullptr;
    t.printer.close();

    if (t.alternate_screen) {
        std::string text(terminal::max_screen_text, '\0');
        text.resize(terminal::render_screen_text(last, t.utf8, text.data()));
        write_text(stdout, text);
    }
    if (t.own_output) std::fclose(t.output);
    t.output = nullptr;
    if (!message_for_stderr.empty()) {
        std::string message(message_for_stderr);
        if (message.back() != '\n') message += '\n';
        write_text(stderr, message);
    }
    g_instance_alive = false;
}

// ---- Presenting ----

void TerminalBackend::present(const ScreenImage& image) {
    if (shut_down_) return;
    last_image_ = image;
    terminal::keep_for_crash(image, terminal_->utf8);
    draw(false);
}

bool TerminalBackend::frame_due() {
    if (shut_down_) return false;
    const std::int64_t now = monotonic_ns();
    if (now - last_frame_ns_ < frame_interval_ns) return false;
    last_frame_ns_ = now;
    return true;
}

void TerminalBackend::draw(bool whole) {
    Terminal& t = *terminal_;
    const bool notice = terminal::draw_image(last_image_, t.cells);
    // The terminal may hold anything after a resize or on leaving the notice: repaint it whole.
    if (whole || notice != t.showing_notice) clearok(stdscr, TRUE);
    t.showing_notice = notice;
    const bool cursor_seen = !notice && last_image_.cursor_visible;
    t.show_cursor(cursor_seen);
    // A hidden cursor stays wherever the update left it: no bytes to move it back.
    leaveok(stdscr, cursor_seen ? FALSE : TRUE);
    refresh();
    last_frame_ns_ = monotonic_ns();
}

// ---- Input ----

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
                out.push_back(InputEvent{InputEvent::Kind::terminate, SIGHUP});
            }
            break;
        }
        // After the first, take only what is already there.
        wait_ms = 0;
        if (got == OK) {
            terminal::KeyDecoder::character(wc, out);
        } else if (static_cast<int>(wc) == KEY_RESIZE) {
            draw(true);
        } else {
            t.keys.key_code(static_cast<int>(wc), out);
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

bool TerminalBackend::open_printer() {
    if (!terminal_->printer.configured()) return false;
    terminal_->printer.open();
    return true;
}

PrinterStatus TerminalBackend::write_printer(std::string_view bytes) {
    return terminal_->printer.write(bytes);
}

}  // namespace norvalix

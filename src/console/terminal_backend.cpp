// The ncursesw terminal beneath the Console: start, end, presenting and reading the terminal.
// The rooms it draws on live in src/console/terminal/; with them it is the one part of the
// program that speaks curses.
#include "console/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "console/terminal/curses_api.h"
#include "console/terminal/drawing.h"
#include "console/terminal/glyphs.h"
#include "console/terminal/hand_back.h"
#include "console/terminal/keys.h"
#include "console/terminal/printer.h"
#include "console/terminal/signals.h"
#include "console/terminal/screen_writer.h"
#include "console/terminal/terminal_check.h"
#include "console/terminal/terminfo_codes.h"
#include "console/wall_clock.h"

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

// The rows the viewers' text scrolls in, below a title and its rule and above the prompt rows:
// the scroll region the terminal is given whenever it is drawn anew.
constexpr int viewer_window_top = 4, viewer_window_bottom = 22;

// Whether the terminal on standard input has hung up or gone away.
bool terminal_lost() {
    pollfd terminal{STDIN_FILENO, POLLIN, 0};
    if (::poll(&terminal, 1, 0) < 0) return false;
    return (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Runs `work` with the terminal's fd pointing at /dev/null: whatever curses writes meanwhile
// is lost, and its resetting of the tty modes fails harmlessly (ENOTTY). Curses draws nothing
// here: its set-up strings and its endwin would only disagree with what the screen writer
// sent. Without /dev/null `work` runs on the terminal itself.
template <class Work>
void with_output_discarded(int terminal_fd, Work work) {
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int saved_fd = null_fd < 0 ? -1 : ::fcntl(terminal_fd, F_DUPFD_CLOEXEC, 0);
    const bool moved = saved_fd >= 0 && ::dup2(null_fd, terminal_fd) == terminal_fd;
    work();
    if (moved) (void)::dup2(saved_fd, terminal_fd);
    if (saved_fd >= 0) ::close(saved_fd);
    if (null_fd >= 0) ::close(null_fd);
}

}  // namespace

// ---- The curses side ----

struct TerminalBackend::Terminal {
    SCREEN* screen = nullptr;
    // Keys are read from a pad: curses never refreshes a pad by itself, so it draws nothing.
    WINDOW* keyboard = nullptr;
    // Every byte for the terminal goes through this one stream's fd: the screen writer's
    // frames, curses' keypad mode at the first read, and the hand-back.
    FILE* output = nullptr;
    bool own_output = false;  // opened /dev/tty because standard output is not the terminal
    bool utf8 = false;
    bool alternate_screen = false;  // the description enters and leaves one (smcup, rmcup)
    bool taken_over = false;        // `enter` has gone out with the first frame
    std::string enter;      // what taking the terminal over begins with (alternate screen...)
    std::string keypad_on;  // what curses sends before its first read
    terminal::HandBackCodes hand_back;  // the scroll region is the writer's at a start-over
    std::optional<terminal::ScreenWriter> writer;
    int lines = screen_rows, columns = screen_columns;
    bool showing_notice = false;
    terminal::KeyDecoder keys;
    terminal::Printer printer;

    explicit Terminal(std::string printer_path) : printer(std::move(printer_path)) {}

    int fd() const { return fileno(output); }
    void send(std::string_view bytes) const {
        terminal::write_all(fd(), bytes.data(), bytes.size());
    }

    // The terminal's size now; where the fd cannot tell, curses' idea of it, or before curses
    // is set up the description's.
    void read_size() {
        winsize size{};
        if (::ioctl(fd(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            lines = size.ws_row;
            columns = size.ws_col;
            return;
        }
        lines = screen != nullptr ? LINES : tigetnum("lines");
        columns = screen != nullptr ? COLS : tigetnum("cols");
        if (lines <= 0 || columns <= 0) lines = screen_rows, columns = screen_columns;
    }

    // The writer starts over on a terminal of the current size, and what a signal handler
    // writes resets the scroll region of that size.
    void start_over() {
        read_size();
        writer->invalidate(lines, columns);
        prepare_restore();
    }

    // What the hand-back sends, at the end or from a signal handler.
    void prepare_restore() {
        hand_back.region = writer->whole_region();
        terminal::prepare_restore(fd(), alternate_screen, taken_over, hand_back);
    }

    // Curses set up to read keys, on the description and in the modes the program already
    // uses. Its own set-up strings wait in its buffer, and keypad() would send them: they go
    // nowhere. (The first read sends the keypad mode once more.) False when curses cannot be
    // set up.
    bool set_up_key_reading() {
        // Curses' own complaints (it says "Out of memory" and exits) would only land on the
        // program's screen: the exit guard says it once the terminal is handed back.
        bool made = false;
        with_output_discarded(STDERR_FILENO, [this, &made] { made = make_key_reading(); });
        return made;
    }
    bool make_key_reading() {
        screen = newterm(nullptr, output, stdin);
        if (screen == nullptr) return false;
        set_term(screen);
        terminal::release_checked_description();
        raw();
        noecho();
        nonl();
        keyboard = newpad(1, 1);
        if (keyboard == nullptr) return false;
        terminal::save_program_modes();
        with_output_discarded(fd(), [this] {
            keypad(keyboard, TRUE);
            set_escdelay(100);
            keys.prepare();
            endwin();
        });
        terminal::restore_program_modes();
        return true;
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
    terminal::guard_curses_exit(true);
    std::string why;
    with_output_discarded(STDERR_FILENO,
                          [&] { why = terminal::why_terminal_unusable(fileno(t.output)); });
    if (!why.empty()) {
        terminal::curses_done();
        if (t.own_output) std::fclose(t.output);
        g_instance_alive = false;
        throw std::runtime_error(why);
    }
    terminal::save_terminal_modes(STDIN_FILENO);
    // Curses is set up at the first look for keys, after the first screen has gone out: the
    // screen writer needs only the description the check loaded, and curses, which only reads
    // keys, costs a good part of a start (its screens of the terminal's size, its key tables).
    terminal::enter_program_modes();
    t.alternate_screen = terminal::has_capability("smcup") && terminal::has_capability("rmcup");
    const char* acsc = tigetstr("acsc");
    if (acsc == reinterpret_cast<char*>(-1)) acsc = nullptr;
    terminal::TerminalCodes codes = terminal::terminfo_codes();
    t.enter = (t.alternate_screen ? terminal::terminfo_string("smcup") : std::string{}) +
              terminal::terminfo_string("enacs");
    t.keypad_on = terminal::terminfo_string("smkx");
    // The hand-back's moves: to the shell's line on a grid that stays, and to the spot whose
    // report tells an alternate screen that the terminal ignored.
    for (int row = 0; row < screen_rows; ++row) {
        t.hand_back.shell_line[static_cast<std::size_t>(row)] = codes.move(row, 0);
    }
    t.hand_back.shell_line[screen_rows] = codes.move(screen_rows - 1, 0) + "\r\n";
    t.hand_back.probe_spot = codes.move(0, screen_columns - 1);
    t.hand_back.cursor_up = terminal::terminfo_string("cuu1");
    t.writer.emplace(std::move(codes), terminal::make_glyphs(t.utf8, acsc));
    t.writer->set_home_region(viewer_window_top - 1, viewer_window_bottom - 1);
    t.start_over();
    terminal::install_signal_handlers();
    terminal::guard_curses_exit(false);
    // The terminal is taken over by the first frame, in the same write: the first screen comes
    // whole and at once. Long work before it shows the grid after a frame time, as at any time.
    last_look_ns_ = monotonic_ns();
    last_frame_ns_ = last_look_ns_;
}

TerminalBackend::~TerminalBackend() { shut_down(last_image_); }

bool TerminalBackend::stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }

void TerminalBackend::shut_down(const ScreenImage& last, std::string_view message_for_stderr) {
    if (shut_down_) return;
    Terminal& t = *terminal_;

    // The last grid where it stands, then the terminal back to its own modes, the last screen
    // placed for the shell's next line.
    ScreenImage final_image = last;
    final_image.cursor_visible = false;
    last_image_ = final_image;
    draw(false);
    terminal::keep_for_crash(final_image, t.utf8);
    shut_down_ = true;
    terminal::hand_back();
    if (t.screen != nullptr) {
        with_output_discarded(t.fd(), [&t] {
            endwin();
            if (t.keyboard != nullptr) delwin(t.keyboard);
            delscreen(t.screen);
        });
    } else {
        terminal::release_checked_description();
    }
    terminal::curses_done();
    t.keyboard = nullptr;
    t.screen = nullptr;
    terminal::restore_saved_modes();
    terminal::uninstall_signal_handlers();
    t.printer.close();
    if (t.own_output) std::fclose(t.output);
    t.output = nullptr;
    terminal::write_all(terminal::message_fd(), message_for_stderr.data(),
                        message_for_stderr.size());
    g_instance_alive = false;
}

std::string TerminalBackend::ending_signal_message(int signal_number) {
    return std::string(terminal::ending_signal_line(signal_number));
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
    const terminal::StopsHeld held;
    // After a stop the terminal shows whatever the shell left: taken over again and drawn whole.
    if (terminal::take_resume()) {
        t.send(t.enter + t.keypad_on);
        whole = true;
    }
    if (whole) t.start_over();
    ScreenImage shown;
    const bool notice = terminal::compose_screen(last_image_, t.columns, t.lines, shown);
    // Leaving the notice or coming to it, the terminal may hold anything: repainted whole.
    if (notice != t.showing_notice) t.writer->invalidate(t.lines, t.columns);
    t.showing_notice = notice;
    std::string out;
    if (!t.taken_over) {
        t.taken_over = true;
        t.prepare_restore();
        out = t.enter;
    }
    t.writer->frame(shown, out);
    t.send(out);
    last_frame_ns_ = monotonic_ns();
}

// ---- Input ----

void TerminalBackend::read_events(int first_timeout_ms, std::vector<InputEvent>& out) {
    Terminal& t = *terminal_;
    if (t.screen == nullptr) {
        if (!t.set_up_key_reading()) throw TerminalUnusable("cannot set up the terminal");
        // A resize before curses was set up: curses saw the new size, but no key tells of it.
        const int lines = t.lines, columns = t.columns;
        t.read_size();
        if (t.lines != lines || t.columns != columns) draw(true);
    }
    int wait_ms = std::max(first_timeout_ms, 0);
    for (;;) {
        if (terminal::resume_pending()) draw(false);
        wtimeout(t.keyboard, wait_ms);
        wint_t wc = 0;
        const std::int64_t asked_at = wait_ms > 0 ? monotonic_ns() : 0;
        const int got = wget_wch(t.keyboard, &wc);
        if (got == ERR) {
            if (terminal::resume_pending()) draw(false);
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
    // Before curses is set up, a glance that finds nothing waiting leaves it for the first wait.
    if (terminal_->screen == nullptr) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 0) == 0) {
            last_look_ns_ = monotonic_ns();
            return;
        }
    }
    read_events(0, out);
}

// ---- Clock, bell, printer ----

std::int64_t TerminalBackend::hundredths_since_midnight() { return wall_clock_hundredths(); }

void TerminalBackend::bell() {
    if (!shut_down_) terminal_->send(terminal::terminfo_string("bel"));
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

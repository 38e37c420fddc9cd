// Signal handlers and the restore they perform. Everything a handler writes is prepared ahead,
// so that it only writes bytes and sets modes: async-signal-safe.
#include "console/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/terminal/cursor_report.h"
#include "console/terminal/hand_back.h"
#include "console/terminal/terminfo_codes.h"

namespace norvalix::terminal {
namespace {

char g_restore_bytes[1024];
std::size_t g_restore_length = 0;
// For a grid that stays: the cursor to the shell's line, by that line's row.
char g_shell_line_bytes[screen_rows + 1][64];
std::size_t g_shell_line_length[screen_rows + 1] = {};
char g_cursor_up[16];
std::size_t g_cursor_up_length = 0;
bool g_alternate_screen = false;  // left by the hand-back, which then asks where the cursor is
bool g_ask_cursor = false;        // the terminal is also the input: its answer can be read
bool g_taken_over = false;        // the grid has been drawn: it is what the hand-back leaves
int g_tty_out_fd = -1;
int g_tty_in_fd = -1;
termios g_saved_termios{};
bool g_have_saved_termios = false;
termios g_program_termios{};
bool g_have_program_termios = false;
volatile sig_atomic_t g_resumed = 0;
volatile sig_atomic_t g_restore_armed = 0;

// Handlers that end the process run on their own stack, so that a stack overflow is restored
// from too.
alignas(16) char g_alternate_stack[64 * 1024];

// Two copies of what the hand-back needs of the latest screen, so that a handler always finds
// a whole one while the other is being written.
struct KeptScreen {
    char text[max_hand_back_text];  // for a normal screen that does not hold the grid
    std::size_t length = 0;
    int shell_row = 0;              // where the shell's line comes on a grid that stays
};
KeptScreen g_kept[2];
std::atomic<int> g_kept_ready{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The lines that tell of an end by a signal, by signal number.
constexpr int max_signal = 65;
char g_signal_lines[max_signal][96];
std::size_t g_signal_line_length[max_signal] = {};

int g_message_fd = -1;  // standard error, kept apart from curses' doings on descriptor 2
enum class CursesPhase { none, setting_up, running };
volatile CursesPhase g_curses_phase = CursesPhase::none;
bool g_exit_guard_registered = false;
// An address in the stack as it was when the terminal began to be set up: faults below it are
// the stack's growth.
std::uintptr_t g_stack_mark = 0;
// While the terminal is set up, before the handlers are installed, a fault is watched for on
// its own; the action it replaced is the one the handlers put back.
struct sigaction g_before_fault_guard{};
bool g_fault_guarded = false;

// Appends `bytes` to `to` of `size` bytes, where they fit whole.
void append_bytes(char* to, std::size_t size, std::size_t& length, std::string_view bytes) {
    if (bytes.empty() || length + bytes.size() > size) return;
    std::memcpy(to + length, bytes.data(), bytes.size());
    length += bytes.size();
}

void use_alternate_stack() {
    stack_t alternate{};
    alternate.ss_sp = g_alternate_stack;
    alternate.ss_size = sizeof g_alternate_stack;
    sigaltstack(&alternate, nullptr);
}

void append_restore_bytes(std::string_view bytes) {
    append_bytes(g_restore_bytes, sizeof g_restore_bytes, g_restore_length, bytes);
}

void write_message(const char* bytes, std::size_t length) {
    write_all(message_fd(), bytes, length);
}

// Whether descriptors `a` and `b` are the same terminal.
bool same_terminal(int a, int b) {
    struct stat first{}, second{};
    return isatty(a) == 1 && isatty(b) == 1 && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
           first.st_rdev == second.st_rdev;
}

// A signal's name as the shell's kill knows it.
const char* signal_name(int signal_number) {
    switch (signal_number) {
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGILL: return "SIGILL";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGUSR1: return "SIGUSR1";
    case SIGSEGV: return "SIGSEGV";
    case SIGUSR2: return "SIGUSR2";
    case SIGALRM: return "SIGALRM";
    case SIGTERM: return "SIGTERM";
    case SIGXCPU: return "SIGXCPU";
    case SIGXFSZ: return "SIGXFSZ";
    case SIGVTALRM: return "SIGVTALRM";
    case SIGPROF: return "SIGPROF";
    case SIGSYS: return "SIGSYS";
#ifdef SIGSTKFLT
    case SIGSTKFLT: return "SIGSTKFLT";
#endif
#ifdef SIGPWR
    case SIGPWR: return "SIGPWR";
#endif
#ifdef SIGPOLL
    case SIGPOLL: return "SIGPOLL";
#endif
    default: return nullptr;
    }
}

void prepare_signal_lines() {
    for (int sig = 1; sig < max_signal; ++sig) {
        const char* name = signal_name(sig);
        if (name == nullptr) continue;
        const char* what = strsignal(sig);
        std::string line = std::string("norvalix: ended by ") + name;
        if (what != nullptr) line += std::string(" (") + what + ")";
        line.resize(std::min(line.size(), sizeof g_signal_lines[sig] - 1));
        std::memcpy(g_signal_lines[sig], line.data(), line.size());
        g_signal_line_length[sig] = line.size();
    }
}

// Memory has run out where no exception can tell of it: the terminal handed back, the end
// explained, status 2 while the terminal is still being set up and 1 after.
[[noreturn]] void on_out_of_memory() {
    const CursesPhase phase = g_curses_phase;
    hand_back();
    static constexpr char line[] = "norvalix: Out of memory\n";
    write_message(line, sizeof line - 1);
    _exit(phase == CursesPhase::setting_up ? exit_status::cannot_start : exit_status::failed);
}

// An exit while curses runs comes from curses itself, which ends the process when it cannot
// allocate.
void on_exit_from_curses() {
    if (g_curses_phase != CursesPhase::none) on_out_of_memory();
}

// The terminal back as it was, the last screen left readable, then the default action of the
// signal: a core for a crash, a plain end for the rest; the shell sees 128 + the signal.
void on_ending_signal(int signal_number) {
    if (g_restore_armed != 0) {
        hand_back();
        if (signal_number > 0 && signal_number < max_signal &&
            g_signal_line_length[signal_number] > 0) {
            char line[sizeof g_signal_lines[0] + 1];
            std::memcpy(line, g_signal_lines[signal_number], g_signal_line_length[signal_number]);
            line[g_signal_line_length[signal_number]] = '\n';
            write_message(line, g_signal_line_length[signal_number] + 1);
        }
    }
    signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);  // delivered with the default action once the handler returns
}

// A fault just below the stack is the stack that could not grow: no memory is left for it
// (an address-space limit). That end is told as memory running out, like curses' own.
void on_fault(int signal_number, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
    const std::uintptr_t mark = g_stack_mark;
    if (signal_number == SIGSEGV && mark != 0 && address < mark && mark - address < (64u << 20)) {
        on_out_of_memory();
    }
    on_ending_signal(signal_number);
}

// A stop (kill -TSTP; the keyboard's suspend character is off in raw mode): the terminal is
// handed back as on leaving, the process stops, and when it goes on its modes are set again
// and the backend is told to draw the whole screen anew.
void on_stop(int signal_number) {
    const int saved_errno = errno;
    if (g_restore_armed != 0) {
        if (g_tty_out_fd >= 0) {
            write_all(g_tty_out_fd, g_restore_bytes, g_restore_length);
            if (g_taken_over && !g_alternate_screen) {
                const auto row = static_cast<std::size_t>(
                    g_kept[g_kept_ready.load(std::memory_order_acquire)].shell_row);
                write_all(g_tty_out_fd, g_shell_line_bytes[row], g_shell_line_length[row]);
            }
        }
        if (g_have_saved_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_saved_termios);
    }
    struct sigaction previous{};
    struct sigaction stop{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(signal_number, &stop, &previous);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);  // stops here until SIGCONT
    sigprocmask(SIG_BLOCK, &just_this, nullptr);
    sigaction(signal_number, &previous, nullptr);
    if (g_restore_armed != 0) {
        if (g_have_program_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_program_termios);
        g_resumed = 1;
    }
    errno = saved_errno;
}

// Going on after a stop that cannot be caught (SIGSTOP): the terminal was not handed back, and
// meanwhile the shell has written over the screen and set its own modes. In the foreground the
// program's modes are set again and the backend is told to draw the whole screen anew; in the
// background (bg) nothing is touched, as a terminal change there would stop the process again.
// After a stop of its own (SIGTSTP) this only does again what `on_stop` does.
void on_continue(int) {
    const int saved_errno = errno;
    if (g_restore_armed != 0 && g_tty_in_fd >= 0 && tcgetpgrp(g_tty_in_fd) == getpgrp()) {
        if (g_have_program_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_program_termios);
        g_resumed = 1;
    }
    errno = saved_errno;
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

// Every signal whose default action ends the process, SIGPIPE, and the stop and the going on.
// SIGTERM and SIGHUP end the run between operations, as the break does; a broken printer pipe
// fails its write instead. SIGQUIT is among the rest: raw mode keeps it off the keyboard, but
// kill can send it.
constexpr int handled_signals[] = {
    SIGINT,  SIGTERM, SIGHUP,  SIGPIPE, SIGTSTP, SIGCONT, SIGSEGV,   SIGBUS,  SIGFPE,
    SIGILL,  SIGABRT, SIGQUIT, SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ,   SIGUSR1, SIGUSR2,
    SIGALRM, SIGPROF, SIGVTALRM,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
};
constexpr std::size_t handled_count = sizeof handled_signals / sizeof handled_signals[0];
struct sigaction g_previous[handled_count]{};
bool g_installed = false;

}  // namespace

void write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void save_terminal_modes(int tty_in_fd) {
    g_tty_in_fd = tty_in_fd;
    g_have_saved_termios = tcgetattr(tty_in_fd, &g_saved_termios) == 0;
}

void enter_program_modes() {
    if (!g_have_saved_termios) return;
    termios modes = g_saved_termios;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(g_tty_in_fd, TCSADRAIN, &modes);
    save_program_modes();
}

void save_program_modes() {
    g_have_program_termios = tcgetattr(g_tty_in_fd, &g_program_termios) == 0;
}

void restore_program_modes() {
    if (g_have_program_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_program_termios);
}

bool take_resume() {
    if (g_resumed == 0) return false;
    g_resumed = 0;
    return true;
}

bool resume_pending() { return g_resumed != 0; }

StopsHeld::StopsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop, &previous_);
}

StopsHeld::~StopsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

void prepare_restore(int tty_out_fd, bool alternate_screen, bool taken_over,
                     const HandBackCodes& codes) {
    g_restore_armed = 0;
    g_tty_out_fd = tty_out_fd;
    g_restore_length = 0;
    append_restore_bytes(codes.region);
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx"}) append_restore_bytes(terminfo_string(name));
    g_alternate_screen = alternate_screen && taken_over;
    if (g_alternate_screen) {
        // Where the cursor stands when the alternate screen has been left tells whether the
        // terminal had one: a spot the shell's cursor is hardly ever found at.
        append_restore_bytes(codes.probe_spot);
        append_restore_bytes(terminfo_string("rmcup"));
    }
    g_taken_over = taken_over;
    g_ask_cursor = g_alternate_screen && same_terminal(g_tty_in_fd, tty_out_fd);
    g_cursor_up_length = 0;
    append_bytes(g_cursor_up, sizeof g_cursor_up, g_cursor_up_length, codes.cursor_up);
    for (int row = 0; row <= screen_rows; ++row) {
        g_shell_line_length[row] = 0;
        append_bytes(g_shell_line_bytes[row], sizeof g_shell_line_bytes[row],
                     g_shell_line_length[row], codes.shell_line[static_cast<std::size_t>(row)]);
    }
    g_restore_armed = 1;
}

void hand_back() {
    if (g_restore_armed == 0) return;
    g_restore_armed = 0;
    const int out = g_tty_out_fd;
    g_tty_out_fd = -1;
    if (out >= 0) {
        write_all(out, g_restore_bytes, g_restore_length);
        const KeptScreen& kept = g_kept[g_kept_ready.load(std::memory_order_acquire)];
        bool grid_stays = !g_alternate_screen;
        int row = 0, column = 0;
        if (g_ask_cursor &&
            ask_cursor_position(g_tty_in_fd, out, cursor_report_timeout_ms, row, column)) {
            // Still where it was put: the alternate screen was never there.
            grid_stays = row == 1 && column == screen_columns;
        }
        if (!g_taken_over) {
            // Nothing was drawn: the terminal shows the shell's screen, the cursor stays put.
        } else if (grid_stays) {
            const auto shell_row = static_cast<std::size_t>(kept.shell_row);
            write_all(out, g_shell_line_bytes[shell_row], g_shell_line_length[shell_row]);
        } else {
            write_all(out, kept.text, kept.length);
        }
    }
    if (g_have_saved_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_saved_termios);
}

std::string_view ending_signal_line(int signal_number) {
    if (signal_number <= 0 || signal_number >= max_signal) return {};
    return {g_signal_lines[signal_number], g_signal_line_length[signal_number]};
}

int message_fd() { return g_message_fd >= 0 ? g_message_fd : STDERR_FILENO; }

void guard_curses_exit(bool setting_up) {
    if (g_message_fd < 0) g_message_fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (!g_exit_guard_registered) {
        g_exit_guard_registered = std::atexit(on_exit_from_curses) == 0;
    }
    g_curses_phase = setting_up ? CursesPhase::setting_up : CursesPhase::running;
    if (setting_up && !g_fault_guarded) {
        volatile char here = 0;
        g_stack_mark = reinterpret_cast<std::uintptr_t>(&here);
        use_alternate_stack();
        struct sigaction fault{};
        sigemptyset(&fault.sa_mask);
        fault.sa_sigaction = on_fault;
        fault.sa_flags = SA_ONSTACK | SA_SIGINFO;
        g_fault_guarded = sigaction(SIGSEGV, &fault, &g_before_fault_guard) == 0;
    }
}

void curses_done() {
    g_curses_phase = CursesPhase::none;
    if (g_fault_guarded) {
        sigaction(SIGSEGV, &g_before_fault_guard, nullptr);
        g_fault_guarded = false;
    }
}

void install_signal_handlers() {
    prepare_signal_lines();
    use_alternate_stack();
    for (std::size_t i = 0; i < handled_count; ++i) {
        const int sig = handled_signals[i];
        struct sigaction action{};
        sigemptyset(&action.sa_mask);
        if (sig == SIGINT) {
            action.sa_handler = on_interrupt;
        } else if (sig == SIGTERM || sig == SIGHUP) {
            action.sa_handler = on_termination;
        } else if (sig == SIGTSTP) {
            action.sa_handler = on_stop;
        } else if (sig == SIGCONT) {
            action.sa_handler = on_continue;
        } else if (sig == SIGPIPE) {
            action.sa_handler = SIG_IGN;
        } else if (sig == SIGSEGV) {
            action.sa_sigaction = on_fault;
            action.sa_flags = SA_ONSTACK | SA_SIGINFO;
        } else {
            action.sa_handler = on_ending_signal;
            action.sa_flags = SA_ONSTACK;
        }
        sigaction(sig, &action, &g_previous[i]);
        // The fault guard of the set-up gives way: its earlier action is the one to put back.
        if (sig == SIGSEGV && g_fault_guarded) {
            g_previous[i] = g_before_fault_guard;
            g_fault_guarded = false;
        }
        // A stop that the parent has us ignore (no job control) stays ignored.
        if (sig == SIGTSTP && g_previous[i].sa_handler == SIG_IGN) {
            sigaction(sig, &g_previous[i], nullptr);
        }
    }
    g_installed = true;
}

void uninstall_signal_handlers() {
    if (!g_installed) return;
    for (std::size_t i = 0; i < handled_count; ++i) {
        sigaction(handled_signals[i], &g_previous[i], nullptr);
    }
    g_installed = false;
}

void keep_for_crash(const ScreenImage& image, bool utf8) {
    const int spare = 1 - g_kept_ready.load(std::memory_order_relaxed);
    KeptScreen& kept = g_kept[spare];
    kept.length = render_hand_back_text(image, utf8, {g_cursor_up, g_cursor_up_length}, kept.text);
    kept.shell_row = shell_line_row(image);
    g_kept_ready.store(spare, std::memory_order_release);
}

void restore_saved_modes() {
    if (g_have_saved_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_saved_termios);
}

}  // namespace norvalix::terminal

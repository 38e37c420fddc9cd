// Signal handlers and the restore they perform. Everything a handler writes is prepared ahead,
// so that it only writes bytes and sets modes: async-signal-safe.
#include "console/terminal/signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/terminal/glyphs.h"
#include "console/terminal/terminfo_codes.h"

namespace norvalix::terminal {
namespace {

char g_restore_bytes[1024];
std::size_t g_restore_length = 0;
int g_tty_out_fd = -1;
int g_tty_in_fd = -1;
termios g_saved_termios{};
bool g_have_saved_termios = false;
termios g_program_termios{};
bool g_have_program_termios = false;
volatile sig_atomic_t g_resumed = 0;
bool g_write_screen_text = false;  // a terminal with an alternate screen gets the text after it
volatile sig_atomic_t g_restore_armed = 0;

// Handlers that end the process run on their own stack, so that a stack overflow is restored
// from too.
alignas(16) char g_alternate_stack[64 * 1024];

// Two copies of the latest screen's text, so that a handler always finds a whole one while the
// other is being written.
char g_crash_text[2][max_screen_text];
std::size_t g_crash_text_length[2] = {0, 0};
std::atomic<int> g_crash_text_ready{0};
static_assert(std::atomic<int>::is_always_lock_free);

void append_restore_bytes(std::string_view bytes) {
    if (bytes.empty() || g_restore_length + bytes.size() > sizeof g_restore_bytes) return;
    std::memcpy(g_restore_bytes + g_restore_length, bytes.data(), bytes.size());
    g_restore_length += bytes.size();
}

// The terminal back as it was, the last screen left readable, then the default action of the
// signal: a core for a crash, a plain end for the rest; the shell sees 128 + the signal.
void on_ending_signal(int signal_number) {
    if (g_restore_armed != 0) {
        g_restore_armed = 0;
        if (g_tty_out_fd >= 0) write_all(g_tty_out_fd, g_restore_bytes, g_restore_length);
        if (g_have_saved_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_saved_termios);
        if (g_write_screen_text) {
            const int ready = g_crash_text_ready.load(std::memory_order_acquire);
            write_all(STDOUT_FILENO, g_crash_text[ready], g_crash_text_length[ready]);
        }
    }
    signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);  // delivered with the default action once the handler returns
}

// A stop (kill -TSTP; the keyboard's suspend character is off in raw mode): the terminal is
// handed back as on leaving, the process stops, and when it goes on its modes are set again
// and the backend is told to draw the whole screen anew.
void on_stop(int signal_number) {
    const int saved_errno = errno;
    if (g_restore_armed != 0) {
        if (g_tty_out_fd >= 0) write_all(g_tty_out_fd, g_restore_bytes, g_restore_length);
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

std::string_view restore_bytes() { return {g_restore_bytes, g_restore_length}; }

void prepare_restore(int tty_out_fd, bool alternate_screen, std::string_view region_bytes,
                     std::string_view leave_bytes) {
    g_restore_armed = 0;
    g_tty_out_fd = tty_out_fd;
    g_restore_length = 0;
    append_restore_bytes(region_bytes);
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx"}) append_restore_bytes(terminfo_string(name));
    if (alternate_screen) {
        append_restore_bytes(terminfo_string("rmcup"));
    } else {
        append_restore_bytes(leave_bytes);
    }
    g_write_screen_text = alternate_screen;
    g_restore_armed = 1;
}

void install_signal_handlers() {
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
        } else if (sig == SIGTSTP) {
            action.sa_handler = on_stop;
        } else if (sig == SIGCONT) {
            action.sa_handler = on_continue;
        } else if (sig == SIGPIPE) {
            action.sa_handler = SIG_IGN;
        } else {
            action.sa_handler = on_ending_signal;
            action.sa_flags = SA_ONSTACK;
        }
        sigaction(sig, &action, &g_previous[i]);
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
    const int spare = 1 - g_crash_text_ready.load(std::memory_order_relaxed);
    g_crash_text_length[spare] = render_screen_text(image, utf8, g_crash_text[spare]);
    g_crash_text_ready.store(spare, std::memory_order_release);
}

void restore_saved_modes() {
    if (g_have_saved_termios) tcsetattr(g_tty_in_fd, TCSADRAIN, &g_saved_termios);
}

void disarm_restore() {
    g_restore_armed = 0;
    g_tty_out_fd = -1;
}

}  // namespace norvalix::terminal

// Signals and crash restore. The terminal is handed back on every way out that a signal takes:
// a break (SIGINT) and the ends that the run acts on between operations (SIGTERM, SIGHUP) are
// passed to the Console; every other signal whose default action ends the process (a crash,
// a limit exceeded, a stray USR1 or ALRM) puts the terminal back at once, from prepared bytes,
// and then ends the process with that default action.
#pragma once

#include <signal.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/backend.h"

namespace norvalix::terminal {

/// Writes all of `bytes` to `fd`, again after an interruption; stops at an error. Safe in a
/// signal handler.
void write_all(int fd, const char* bytes, std::size_t length);

/// Keeps the modes of the terminal on `tty_in_fd` as they are before the start, to be put back
/// on every way out. Call before anything changes them.
void save_terminal_modes(int tty_in_fd);

/// Sets the modes the program runs the terminal in as curses' raw, noecho and nonl set them
/// (every key as typed, nothing echoed, ENTER as a carriage return), for the first frame that
/// goes out before curses is set up; then keeps them as `save_program_modes` does.
void enter_program_modes();

/// Keeps the modes the program runs the terminal in, to be set again after a stop (SIGTSTP).
void save_program_modes();

/// The modes kept by `save_program_modes`, set again.
void restore_program_modes();

/// Whether the process has gone on after a stop (SIGTSTP, or SIGSTOP in the foreground) since
/// the last call: the terminal shows something else meanwhile.
bool take_resume();

/// Whether it has gone on after a stop, without taking the news.
bool resume_pending();

/// While one lives, a stop waits until it is gone: the terminal is handed back between two
/// frames, never in the middle of one, and a frame is never sent to the shell's screen after
/// the process has gone on.
class StopsHeld {
public:
    StopsHeld();
    ~StopsHeld();
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    sigset_t previous_{};
};

/// The control strings of a hand-back, ready to send.
struct HandBackCodes {
    std::string region;       // the scroll region the whole screen
    std::string probe_spot;   // the cursor to row 1, column 80, where the shell's hardly is
    std::string cursor_up;    // one row up, in the same column
    // For a grid that stays: the cursor to column 1 of each row, and for `screen_rows` (past the
    // last row) to the last row and a line end.
    std::array<std::string, screen_rows + 1> shell_line;
};

/// The bound of the wait for a terminal's answer to where its cursor is: long enough that a
/// slow terminal's late answer does not land in the shell's input.
inline constexpr int cursor_report_timeout_ms = 1000;

/// Prepares the hand-back, both for the handlers and for the end of a run: the scroll region
/// reset, the capabilities that reset colours, cursor and keypad, and then, once the terminal
/// has been `taken_over`, for a terminal with an `alternate_screen` the leaving of it and the
/// last screen's text (see `keep_for_crash`), for one without the cursor to the shell's line.
/// Call once curses has read the terminal's description, and again when the terminal's size
/// changes.
void prepare_restore(int tty_out_fd, bool alternate_screen, bool taken_over,
                     const HandBackCodes& codes);

/// Hands the terminal back as prepared, once: the bytes, then (with an alternate screen, where
/// the terminal is also the input) the question of where the cursor is, whose answer tells an
/// alternate screen the terminal ignored, on which the grid stays; the last screen placed for
/// the shell; the terminal's modes as they were before the start. Async-signal-safe.
void hand_back();

/// The line for standard error that tells of an end by `signal_number` ("norvalix: ended by
/// SIGTERM (Terminated)"), without its line end; empty for a signal that is not an end of
/// its own (SIGINT is a break). Made when the handlers are installed.
std::string_view ending_signal_line(int signal_number);

/// Keeps a descriptor of standard error for the lines written after a hand-back, and arranges
/// that an exit from inside curses (which exits by itself only when it cannot allocate), and a
/// fault of a stack that found no memory to grow into, hand the terminal back and say
/// "norvalix: Out of memory": with status 2 while the terminal is being set up, 1 once it has
/// been taken. `setting_up` says which; `curses_done` ends it.
void guard_curses_exit(bool setting_up);
void curses_done();

/// The kept descriptor of standard error (standard error itself before `guard_curses_exit`).
int message_fd();

/// Installs the handlers; `uninstall_signal_handlers` puts the earlier ones back.
void install_signal_handlers();
void uninstall_signal_handlers();

/// Keeps the latest image's text and the row of the shell's line after it ready for the
/// hand-back, which has no time to make them (a handler may do it). Call after
/// `prepare_restore`.
void keep_for_crash(const ScreenImage& image, bool utf8);

/// The terminal's modes as they were before the start (from `save_terminal_modes`).
void restore_saved_modes();


}  // namespace norvalix::terminal

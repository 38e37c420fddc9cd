// Signals and crash restore. The terminal is handed back on every way out that a signal takes:
// a break (SIGINT) and the ends that the run acts on between operations (SIGTERM, SIGHUP) are
// passed to the Console; every other signal whose default action ends the process (a crash,
// a limit exceeded, a stray USR1 or ALRM) puts the terminal back at once, from prepared bytes,
// and then ends the process with that default action.
#pragma once

#include <signal.h>

#include <cstddef>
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

/// Prepares what the handlers write to the terminal `tty_out_fd`: `region_bytes` (the scroll
/// region the whole screen), the capabilities that reset colours, cursor and keypad and leave
/// the alternate screen, and, for a terminal without one, `leave_bytes` (which takes the
/// cursor below the grid). Call once curses has read the terminal's description, and again
/// when the terminal's size changes.
void prepare_restore(int tty_out_fd, bool alternate_screen, std::string_view region_bytes,
                     std::string_view leave_bytes);

/// The bytes prepared by `prepare_restore`: the hand-back on leaving is the same.
std::string_view restore_bytes();

/// Installs the handlers; `uninstall_signal_handlers` puts the earlier ones back.
void install_signal_handlers();
void uninstall_signal_handlers();

/// Keeps the text of the latest image ready for a handler, which has no time to make it. For
/// a terminal with an alternate screen the handler writes it on the normal screen.
void keep_for_crash(const ScreenImage& image, bool utf8);

/// The terminal's modes as they were before the start (from `save_terminal_modes`).
void restore_saved_modes();

/// The handlers will not touch the terminal again (it has been handed back).
void disarm_restore();

}  // namespace norvalix::terminal

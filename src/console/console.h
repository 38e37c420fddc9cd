// The Console: the one layer through which the program draws on the 25 by 80 screen, reads the
// keyboard and the time of day, and reads its data files (text_file.h).
//
// Terms used throughout:
//  - rows 1 to 25 from the top, columns 1 to 80 from the left; the cursor column may also be 81,
//    the past-the-end position of a row that has just been filled;
//  - the text window: the rows, top to bottom, to which line ends, wrapping, scrolling and
//    clearing apply; row 25 has rules of its own (a line end there scrolls the window);
//  - a line end: the cursor goes to column 1 of the next row, scrolling the text window when
//    the cursor is on its bottom row or on row 25 outside it;
//  - the fit test: a text that does not fit in the rest of the row begins on the next row.
//
// Every operation starts with the break check. An operation that fails calls the installed
// error handler with an error number and, when the handler returns, is performed again from
// its beginning; callers never see a failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/backend.h"

namespace norvalix {

// ---- Error numbers a failed operation hands to the error handler ----
namespace error {
inline constexpr int illegal_function_call = 5;
inline constexpr int out_of_memory = 7;
inline constexpr int device_timeout = 24;
inline constexpr int device_fault = 25;
inline constexpr int out_of_paper = 27;
inline constexpr int bad_file_number = 52;
inline constexpr int file_not_found = 53;
inline constexpr int file_already_open = 55;
inline constexpr int device_io_error = 57;
inline constexpr int input_past_end = 62;
inline constexpr int bad_file_name = 64;
inline constexpr int too_many_files = 67;
inline constexpr int device_unavailable = 68;
inline constexpr int permission_denied = 70;
inline constexpr int disk_not_ready = 71;
inline constexpr int disk_media_error = 72;
inline constexpr int path_file_access_error = 75;
inline constexpr int path_not_found = 76;
}  // namespace error

/// Exit statuses of the program.
namespace exit_status {
inline constexpr int normal = 0;       ///< the main menu's last item
inline constexpr int failed = 1;       ///< a fatal message, or an entry a tour needs is missing
inline constexpr int cannot_start = 2; ///< bad command line, standard input not a terminal
inline constexpr int broken = 130;     ///< Ctrl-Break or SIGINT
}  // namespace exit_status

/// Thrown by `end_program`: unwinds to the screen loop, which restores the terminal.
struct ProgramEnd {
    int status;
    std::string reason = {};  ///< a fatal end's line for standard error; empty otherwise
};

/// Thrown when a failure happens while the error handler itself runs: such a failure is not
/// handled again; the program ends with status 1 and `message` on standard error.
struct UnhandledFailure {
    int error_number;
    std::string message;
};

using ErrorHandler = void (*)(int error_number);

// ---- Set-up ----

/// Makes `backend` the one the Console draws on and reads from, and resets every piece of
/// Console state (screen blank, window 1 to 25, cursor at 1,1, queue empty, no files open,
/// echo off, no break requested, no handler).
void attach_backend(Backend& backend);
Backend& current_backend();

// ---- Screen ----

/// Prints `text` at the cursor after the fit test, wrapping at column 80; no line end after it.
void print_text(std::string_view text);
/// Prints `text` as print_text does, then a line end (which may scroll the text window).
void print_line(std::string_view text = {});
/// Makes rows `top` to `bottom` the text window and puts the cursor at its row `top`, column 1;
/// error 5 unless 1 <= top <= bottom <= 25.
void set_text_window(int top, int bottom);
/// The whole screen (rows 1 to 25) as the text window, the cursor at row 1, column 1.
void reset_text_window();
/// Blanks the rows of the text window and row 25 as well, whatever the window; the cursor goes
/// to the window's top row, column 1.
void clear_window();
/// Moves the cursor to a row of the text window or to row 25, column 1 to 80; error 5 else.
void position_cursor(int row, int column);

// ---- Keyboard ----

/// Prints `prompt` at the cursor (no fit test), lets the user type and edit one line, performs
/// a line end after ENTER and returns the typed text (at most 255 characters).
std::string read_typed_line(std::string_view prompt);

/// Never waits: "" when no key is queued, else the next key (one character, or character 0
/// followed by the scan code).
std::string poll_key();

/// Requests Ctrl-Break from outside the keyboard (the SIGINT handler): async-signal-safe.
void request_break_from_signal() noexcept;
/// Requests the end of the run from outside (SIGTERM, SIGHUP): async-signal-safe.
void request_termination_from_signal(int signal_number) noexcept;

// ---- Clock and numbers ----

/// "hh:mm:ss", the second rounded to the nearest whole second.
std::string time_of_day();

/// The seconds of `time_of_day` (its last two characters) as a number, 0 to 59.
int time_of_day_seconds();

/// Waits, presenting the screen first, until input or a signal arrives or the second that
/// `time_of_day` shows is due to turn, whichever comes first: a pause that watches the clock
/// wakes once a second, not in slices.
void wait_for_next_second();

/// The number the text begins with, 0 when it begins with none.
double numeric_value(std::string_view text);

/// Rounds to the nearest integer, an exact half to the even neighbour, clamped to 16 bits.
std::int16_t round_to_integer(double value);

// ---- The end, failures and the break check ----

/// Closes all files and ends the run with `status`: nothing is printed, nothing awaited.
[[noreturn]] void end_program(int status = exit_status::normal);

/// As `end_program(exit_status::failed)` after a fatal message: the end names the failure,
/// its error number and the message, for the line on standard error once the terminal has
/// been handed back.
[[noreturn]] void end_program_fatally(int error_number, std::string_view message);

/// The standard name of an error number ("Device timeout"); "Unknown error" for the rest.
const char* error_name(int error_number);

void set_error_handler(ErrorHandler handler);

/// Acts on a pending Ctrl-Break: prints "*Break*" and "Hit any key to return to system",
/// waits for one key and ends the program.
void check_break();

/// Hands `error_number` to the installed handler. Returns when the handler asks for the
/// failed operation to be performed again. Used by the Console's own operations.
void route_failure(int error_number);

/// Waits up to `timeout_ms` for input without spinning, moving what arrives into the keyboard
/// queue. Used by the pause and the key flush; presents the screen first. `for_key` says the
/// program cannot go on without a key (a pause that waits for ENTER).
void wait_for_input(int timeout_ms, bool for_key = false);

/// Sleeps until a key, a signal or a resize arrives, moving what arrives into the keyboard
/// queue; presents the screen first. For waits that no clock ends.
void wait_for_key();

// ---- Reading the model (tests, the final screen, the printer) ----

const ScreenImage& screen_image();
int cursor_row();
int cursor_column();  ///< 1 to 81
int window_top();
int window_bottom();
bool printer_echo_on();
/// Switches printer echo off, as Ctrl-P does when it is on.
void stop_printer_echo();
std::size_t queued_key_count();

}  // namespace norvalix

// The real terminal beneath the Console. ncursesw reads the terminal's description and the
// keys; the screen is sent by our own screen writer, which keeps a scroll region set between
// frames (curses sets and resets one around every scroll) so that a line scrolled in costs
// little more than its text. Its rooms, in src/console/terminal/: glyphs (how each byte is
// drawn), drawing (the grid or the small-terminal notice), screen_writer and terminfo_codes
// (the bytes for a change of screen), keys (key decoding), signals (signal handlers and crash
// restore), printer (printer echo's target) and terminal_check (TERM refused before start).
//
// The 25 by 80 grid is drawn at the top left of the terminal, each byte as its code page 437
// glyph, light grey on black. No byte of the grid ever reaches the terminal as a control
// character. A terminal smaller than 80 by 25 shows a notice of the size it needs instead, and
// the grid comes back when it grows. The screen reaches the terminal before every wait and,
// during long work, whenever it has changed and a frame time has passed.
//
// The terminal is in raw mode, so Ctrl-C arrives as byte 3 and Ctrl-\ as byte 28 (Ctrl-Break);
// SIGINT still requests a break, SIGTERM and SIGHUP end the run, and every other signal that
// ends a process puts the terminal back the way it was before the process dies.
//
// Only one TerminalBackend may exist at a time: the terminal, the signal handlers and the state
// they restore belong to the process.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace norvalix {

/// The terminal cannot be set up for the program (keys cannot be read from it): the program
/// cannot start, even when this is found after the first screen went out.
class TerminalUnusable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TerminalBackend final : public Backend {
public:
    /// Takes over the terminal: sets the locale, switches the terminal to raw mode without echo,
    /// hides the cursor and installs the signal handlers. `printer_path` is the file or device
    /// of printer echo (--printer); empty when there is none. Throws std::runtime_error when the
    /// terminal cannot be set up (an unknown TERM, no terminal), and std::logic_error when
    /// another TerminalBackend is alive.
    explicit TerminalBackend(std::string printer_path = {});
    ~TerminalBackend() override;

    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    /// The line for standard error after an end by the signal `signal_number` ("norvalix:
    /// ended by SIGTERM (Terminated)"); empty for one that is no end of its own.
    static std::string ending_signal_message(int signal_number);

    /// Whether standard input is a terminal: the program cannot run otherwise.
    static bool stdin_is_terminal();

    /// Gives the terminal back. `last` is presented where it stands first; then the modes,
    /// cursor and colours are as they were before the start, and the signal handlers too. The
    /// terminal is left as the old machine left its screen: `last` once, its rows where they
    /// were drawn, and the cursor in column 1 of the row after `last`'s cursor (its own row
    /// when that stands in column 1), below the last row only when that row is past it. On a
    /// terminal without an alternate screen, or one that ignored it (as its report of the
    /// cursor tells), the grid stays; after a working one its text is written once on the
    /// normal screen. Last, `message_for_stderr` (whole lines) on standard error. Only the
    /// first call does anything; after it the backend draws and reads nothing.
    void shut_down(const ScreenImage& last, std::string_view message_for_stderr = {});

    void present(const ScreenImage& image) override;
    void collect_input(int timeout_ms, bool for_key, std::vector<InputEvent>& out) override;
    void glance_input(std::vector<InputEvent>& out) override;
    bool frame_due() override;
    std::int64_t hundredths_since_midnight() override;
    void bell() override;
    /// True whenever a printer path was given; the file is opened, for appending, on the first
    /// call. When that open fails, the next write tries again and reports why it failed.
    bool open_printer() override;
    PrinterStatus write_printer(std::string_view bytes) override;

private:
    struct Terminal;  // everything that speaks curses

    void read_events(int first_timeout_ms, std::vector<InputEvent>& out);
    void draw(bool whole);

    std::unique_ptr<Terminal> terminal_;
    ScreenImage last_image_{};
    bool shut_down_ = false;
    std::int64_t last_look_ns_ = 0;
    std::int64_t last_frame_ns_ = 0;
};

}  // namespace norvalix

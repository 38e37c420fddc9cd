// The line mode's backend: the Console's grid presented as plain lines of text on an output
// (standard output), and keys read a line at a time from an input (standard input).
//
// Nothing is drawn: at each wait the rows that changed are written as lines (line_text.h).
// At a wait for a key the next line of the input is typed, its text and then ENTER; between
// such waits the input is not read, so that lines given ahead (a script on a pipe) are kept
// for the prompts they answer and no key flush takes them. The input is used as it comes: a
// terminal stays in its own line mode with its own editing and echo; a typed line read from
// anything else is written after its prompt, so that the output reads as the session. The end
// of the input acts as Ctrl-Break, and any key wait after it as a key. SIGINT and SIGQUIT
// (Ctrl-C and Ctrl-\ on a terminal) request a break; SIGTERM and SIGHUP end the run as they
// do on the terminal. A closed output ends the run as SIGPIPE does; any other failed write
// ends it with a message.
//
// Only one LinesBackend may exist at a time: the signal handlers belong to the process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/lines/line_text.h"
#include "console/terminal/printer.h"

namespace norvalix {

struct LinesSettings {
    int input_fd = 0;
    int output_fd = 1;
    bool utf8 = false;         ///< glyphs as UTF-8, else as ASCII stand-ins
    std::string printer_path;  ///< --printer; empty: none
    /// For tests: a clock that starts here (hundredths since midnight) and moves by the time
    /// each wait asks for, without sleeping. Unset: the wall clock and real waits.
    std::optional<std::int64_t> virtual_clock_start;
};

class LinesBackend final : public Backend {
public:
    /// Installs the signal handlers; throws std::logic_error when another LinesBackend is alive
    /// and std::runtime_error when its wake-up pipe cannot be made.
    explicit LinesBackend(LinesSettings settings);
    ~LinesBackend() override;
    LinesBackend(const LinesBackend&) = delete;
    LinesBackend& operator=(const LinesBackend&) = delete;

    /// Writes the rows of `last` that changed since the last wait and ends the line, then
    /// puts the signal handlers back. Only the first call does anything; afterwards nothing is
    /// read or written.
    void shut_down(const ScreenImage& last);

    void present(const ScreenImage& image) override { image_ = image; }
    void collect_input(int timeout_ms, bool for_key, std::vector<InputEvent>& out) override;
    void glance_input(std::vector<InputEvent>& out) override;
    std::int64_t hundredths_since_midnight() override;
    void bell() override {}  // a bell is no text: the line mode stays silent
    bool open_printer() override;
    PrinterStatus write_printer(std::string_view bytes) override;

private:
    void write_out(std::string_view text);
    void wait_for_wake(int timeout_ms);
    bool read_more(int timeout_ms);
    bool type_next_line(std::vector<InputEvent>& out);
    void end_if_output_closed(std::vector<InputEvent>& out);

    LinesSettings settings_;
    lines::LinePresenter presenter_;
    terminal::Printer printer_;
    ScreenImage image_{};
    std::string pending_input_;  // read and not yet typed
    bool input_is_terminal_ = false;
    bool input_ended_ = false;
    bool end_typed_ = false;      // the end of the input has been given as Ctrl-Break
    bool prompt_due_ = true;      // the next wait for a key shows its prompt even if unchanged
    bool output_closed_ = false;  // the reader of the output has gone
    bool shut_down_ = false;
    std::int64_t virtual_ms_ = 0;  // the virtual clock, in milliseconds since midnight
};

}  // namespace norvalix

// The seam beneath the Console: everything that touches a real terminal, clock or printer.
//
// The Console keeps the whole truth of the screen (the 25 by 80 grid, the cursor, the text
// window) and applies every rule of printing to it. A backend only shows that grid, hands over
// what the user typed, reads the time of day and writes to the printer. Two backends exist: the
// ncursesw terminal and the headless one used by the tests, which runs on a virtual clock.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace norvalix {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;

/// One row of the screen: 80 code page 437 bytes.
using ScreenRow = std::array<unsigned char, screen_columns>;

/// What the backend is asked to show: the grid, the cursor cell and whether the cursor is seen.
struct ScreenImage {
    std::array<ScreenRow, screen_rows> cells{};
    int cursor_row = 1;     ///< 1 to 25
    int cursor_column = 1;  ///< 1 to 80 (the past-the-end position is drawn in column 80)
    bool cursor_visible = false;
};

/// A key or an event delivered by the backend.
struct InputEvent {
    enum class Kind : std::uint8_t {
        character,       ///< a key with a character code (code 1 to 255)
        extended,        ///< a key without one: character 0 then the scan code in `code`
        break_request,   ///< Ctrl-Break (Ctrl-\ or SIGINT); never queued
        printer_toggle,  ///< Ctrl-P; switches printer echo, never queued
        terminate,       ///< end the program at the next break check; `code` is the signal
                         ///< it stands for (0: SIGTERM)
    };
    Kind kind = Kind::character;
    unsigned char code = 0;
};

/// Scan codes of the keys that have no character of their own.
namespace scan {
inline constexpr unsigned char home = 71, up = 72, left = 75, right = 77, end = 79, down = 80,
                               insert = 82, del = 83, ctrl_left = 115, ctrl_right = 116,
                               ctrl_end = 117, f1 = 59, f10 = 68;
}

/// Result of a printer write, as the Console maps it onto its error numbers.
enum class PrinterStatus : std::uint8_t { ok, not_configured, device_full, timed_out, failed };

class Backend {
public:
    virtual ~Backend() = default;

    /// Shows the image as one update. Called before every wait and at the end of the run.
    virtual void present(const ScreenImage& image) = 0;

    /// Appends to `out` what the user typed, waiting at most `timeout_ms` for the first event
    /// (0: never wait). `for_key` says the Console needs a key to go on (a typed line, the
    /// break prompt) rather than merely passing time.
    virtual void collect_input(int timeout_ms, bool for_key, std::vector<InputEvent>& out) = 0;

    /// A cheap look for input between operations (the break check). May do nothing when it
    /// looked only a moment ago.
    virtual void glance_input(std::vector<InputEvent>& out) = 0;

    /// Asked at the break check's look at the terminal during long work: whether a frame time
    /// has passed since the screen was last shown, so that a changed grid should be presented
    /// now. True at most once a frame time.
    virtual bool frame_due() { return false; }

    /// Local wall-clock time of day in hundredths of a second since midnight.
    virtual std::int64_t hundredths_since_midnight() = 0;

    virtual void bell() = 0;

    /// Opens the printer for printer echo; false when none is configured.
    virtual bool open_printer() = 0;

    /// Writes bytes to the printer opened by `open_printer`.
    virtual PrinterStatus write_printer(std::string_view bytes) = 0;
};

}  // namespace norvalix

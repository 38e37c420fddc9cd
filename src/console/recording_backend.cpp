// Recording what is presented, as terminal output.
#include "console/recording_backend.h"

#include "console/cp437.h"
#include "console/recording.h"

namespace norvalix {
namespace {

// Turns successive screen images into the escape sequences and glyphs that lead from one to the
// next, and passes them to the recorder. present and record_final both go through record, which
// compares the new image with recorded_ and then replaces it, so each recorded frame builds on the
// one before.
void move_to(std::string& out, int row, int column) {
    out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string frame_output(const std::optional<ScreenImage>& before, const ScreenImage& now) {
    std::string out;
    if (!before) out += "\x1b[0m\x1b[37;40m\x1b[H\x1b[2J";  // the colours, a blank terminal
    for (int r = 0; r < screen_rows; ++r) {
        const ScreenRow& row = now.cells[static_cast<std::size_t>(r)];
        int first = screen_columns, last = -1;
        for (int c = 0; c < screen_columns; ++c) {
            const auto at = static_cast<std::size_t>(c);
            const bool blank_before = row[at] == ' ' || row[at] == 0;
            // Without an earlier image the terminal has just been cleared, so cells holding a
            // blank or 0 need no drawing.
            const bool changed = before ? before->cells[static_cast<std::size_t>(r)][at] != row[at]
                                        : !blank_before;
            if (changed) {
                // One span per row runs from the first changed cell to the last, unchanged cells
                // between included: changes in columns 3 and 10 redraw 3 to 10.
                first = std::min(first, c);
                last = c;
            }
        }
        if (last < 0) continue;
        move_to(out, r + 1, first + 1);
        for (int c = first; c <= last; ++c) out += cp437_utf8(row[static_cast<std::size_t>(c)]);
    }
    const bool cursor_moved = !before || !out.empty() || before->cursor_row != now.cursor_row ||
                              before->cursor_column != now.cursor_column;
    // Drawing cells moves the terminal's cursor, so it is put back after any output. Column 81,
    // past the end of a full row, becomes 80.
    if (cursor_moved) move_to(out, now.cursor_row, std::min(now.cursor_column, screen_columns));
    if (!before || before->cursor_visible != now.cursor_visible) {
        out += now.cursor_visible ? "\x1b[?25h" : "\x1b[?25l";
    }
    return out;
}

void RecordingBackend::record(const ScreenImage& image) {
    const std::string output = frame_output(recorded_, image);
    recorded_ = image;
    record_output(output);
}

void RecordingBackend::present(const ScreenImage& image) {
    beneath_.present(image);
    record(image);
}

void RecordingBackend::record_final(const ScreenImage& image) {
    ScreenImage final_image = image;
    final_image.cursor_visible = false;
    record(final_image);
}

void RecordingBackend::bell() {
    beneath_.bell();
    record_output("\a");
}

}  // namespace norvalix

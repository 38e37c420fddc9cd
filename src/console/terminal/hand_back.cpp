// The hand-back's placement of the shell's next line and the last screen's text for a normal
// screen.
#include "console/terminal/hand_back.h"

#include <algorithm>
#include <cstring>

#include "console/cp437.h"
#include "console/terminal/glyphs.h"

namespace norvalix::terminal {
namespace {

bool blank(unsigned char byte) { return byte == 0 || byte == 32 || byte == 255; }

bool row_blank(const ScreenRow& row) { return std::all_of(row.begin(), row.end(), blank); }

void append(char* out, std::size_t& length, std::string_view bytes) {
    std::memcpy(out + length, bytes.data(), bytes.size());
    length += bytes.size();
}

}  // namespace

int shell_line_row(const ScreenImage& image) {
    const int row = std::clamp(image.cursor_row, 1, screen_rows) - 1;
    return image.cursor_column <= 1 ? row : row + 1;
}

std::size_t render_hand_back_text(const ScreenImage& image, bool utf8, std::string_view cursor_up,
                                  char* out) {
    const int shell_row = shell_line_row(image);
    int rows = shell_row;  // written so that the shell's line comes after them
    for (int r = screen_rows - 1; r >= rows; --r) {
        if (!row_blank(image.cells[static_cast<std::size_t>(r)])) {
            rows = r + 1;
            break;
        }
    }
    // The rows are joined by line ends; a last one only where the shell's line comes right
    // after them, so that the screen scrolls only when that line is past the last row.
    std::size_t length = 0;
    for (int r = 0; r < rows; ++r) {
        if (r > 0) append(out, length, "\r\n");
        const ScreenRow& row = image.cells[static_cast<std::size_t>(r)];
        const auto end = std::find_if_not(row.rbegin(), row.rend(), blank).base();
        for (auto it = row.begin(); it != end; ++it) {
            if (utf8) {
                append(out, length, cp437_utf8(*it));
            } else {
                out[length++] = ascii_substitute(*it);
            }
        }
    }
    if (rows == 0) return 0;
    if (shell_row == rows) {
        append(out, length, "\r\n");
    } else {
        for (int r = shell_row; r < rows - 1; ++r) append(out, length, cursor_up);
        append(out, length, "\r");
    }
    return length;
}

}  // namespace norvalix::terminal

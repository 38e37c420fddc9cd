// The grid as lines: decorations left out, changed rows only, the prompt last.
#include "console/lines/line_text.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/terminal/glyphs.h"

namespace norvalix::lines {

bool is_decoration(unsigned char byte) {
    // 176 to 178 are the shades, 179 to 218 the single and double strokes of boxes and
    // rules, 219 to 223 the blocks.
    return byte >= 176 && byte <= 223;
}

void append_glyph(std::string& out, unsigned char byte, bool utf8) {
    if (byte == 0 || byte == 255 || is_decoration(byte)) {
        out += ' ';
    } else if (utf8) {
        out += cp437_utf8(byte);
    } else {
        out += terminal::ascii_substitute(byte);
    }
}

std::string row_line(const ScreenImage& image, int row, bool utf8, int columns) {
    const ScreenRow& cells = image.cells[static_cast<std::size_t>(row)];
    std::string line;
    for (int c = 0; c < columns; ++c) append_glyph(line, cells[static_cast<std::size_t>(c)], utf8);
    return line;
}

namespace {

void trim_trailing_blanks(std::string& line) {
    const std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
}

}  // namespace

std::string LinePresenter::at_wait(const ScreenImage& image, bool for_key) {
    const int prompt_row = for_key ? image.cursor_row - 1 : -1;
    std::string text;
    bool gap = false;      // unchanged or blank rows since the last line written
    bool written = false;  // a line written at this wait
    auto write_line = [&](const std::string& line) {
        if (gap && written) text += '\n';
        text += line;
        written = true;
        gap = false;
    };
    for (int r = 0; r < screen_rows; ++r) {
        if (r == prompt_row) continue;
        const auto index = static_cast<std::size_t>(r);
        const bool changed = !last_ || last_->cells[index] != image.cells[index];
        std::string line = changed ? row_line(image, r, utf8_) : std::string();
        trim_trailing_blanks(line);
        if (line.empty()) {
            gap = true;
            continue;
        }
        write_line(line);
        text += '\n';
    }
    if (for_key) {
        // The prompt's own blanks up to the cursor stay: the answer is typed after them.
        const int columns = std::min(image.cursor_column, screen_columns + 1) - 1;
        std::string prompt = row_line(image, prompt_row, utf8_, columns);
        if (prompt.find_first_not_of(' ') == std::string::npos) prompt.clear();
        if (!prompt.empty()) write_line(prompt);
    }
    last_ = image;
    if (text.empty()) return text;
    // What follows a prompt left open begins on a line of its own.
    if (inside_line_) text.insert(text.begin(), '\n');
    inside_line_ = text.back() != '\n';
    return text;
}

}  // namespace norvalix::lines

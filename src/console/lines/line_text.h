// The screen as plain lines of text, for a reader who hears or feels it line by line.
//
// At each wait the rows that changed since the last wait are written top to bottom, one line
// each, without their trailing blanks. What the screen draws only to be seen is left out: a
// rule or a box edge is a blank, shading too, so that a rule becomes an empty line and a
// framed text keeps only its text. A run of unchanged or blank rows between two lines becomes
// one empty line. At a wait for a key the cursor's row is the prompt: it comes last, up to the
// cursor, with no line end after it. Glyphs are UTF-8, or plain ASCII stand-ins where the
// locale is not UTF-8; no byte of the grid is ever written as a control character.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"

namespace norvalix::lines {

/// Whether a code page 437 byte is drawn only to be seen: a box or rule stroke, a shade or a
/// block.
bool is_decoration(unsigned char byte);

/// Appends the glyph of `byte` as it is written in a line: UTF-8 when `utf8`, else its ASCII
/// stand-in; a decoration, 0 and 255 as a blank.
void append_glyph(std::string& out, unsigned char byte, bool utf8);

/// Row `row` (0 to 24) of `image` as a line: columns 1 to `columns`, trailing blanks left off.
std::string row_line(const ScreenImage& image, int row, bool utf8, int columns = screen_columns);

/// Turns the grid at each wait into the text written there.
class LinePresenter {
public:
    explicit LinePresenter(bool utf8) : utf8_(utf8) {}

    /// The text for the wait on `image`: the changed rows' lines, and when `for_key` the
    /// prompt last without a line end. Empty when nothing changed and no prompt is due.
    std::string at_wait(const ScreenImage& image, bool for_key);

    /// The text for the end of the run: the rows that changed since the last wait.
    std::string at_end(const ScreenImage& image) { return at_wait(image, false); }

    /// Whether `image`'s cells differ from those of the last wait.
    bool differs(const ScreenImage& image) const { return !last_ || last_->cells != image.cells; }

    /// Whether the text written so far ends inside a line (a prompt with nothing typed after
    /// it yet).
    bool inside_line() const { return inside_line_; }
    /// What was written after the last prompt (a typed line and its line end) closed it.
    void line_closed() { inside_line_ = false; }

private:
    bool utf8_;
    std::optional<ScreenImage> last_;
    bool inside_line_ = false;
};

}  // namespace norvalix::lines

// A picture of the screen: the 80 by 25 grid of code page 437 bytes as an SVG image.
//
// Each cell is `cell_width` by `cell_height` units, light grey on black. Letters and symbols
// are text in a monospace font, each character centred in its own cell. The line-drawing
// characters (179 to 218), the shades (176 to 178) and the blocks (219 to 223) are drawn as
// strokes and rectangles instead, so that boxes, rules and shading join across cells exactly,
// whatever font the viewer has. Blank cells (0, 32 and the no-break space 255) draw nothing.
#pragma once

#include <string>

#include "console/backend.h"

namespace norvalix::svg {

inline constexpr int cell_width = 10;
inline constexpr int cell_height = 20;
inline constexpr int image_width = screen_columns * cell_width;   // 800
inline constexpr int image_height = screen_rows * cell_height;    // 500

/// Half the distance between the two strokes of a double line, and a stroke's width.
inline constexpr int double_offset = 2;
inline constexpr int stroke_width = 2;

inline constexpr const char* foreground = "#AAAAAA";
inline constexpr const char* background = "#000000";

struct Options {
    /// Draws the cursor (an underline in its cell) when the image says it is seen.
    bool show_cursor = true;
    /// A title for the image (its <title> element), empty for none.
    std::string title;
};

/// The SVG document (UTF-8, ending with a line end) that shows `image`.
std::string screen_svg(const ScreenImage& image, const Options& options = {});

}  // namespace norvalix::svg

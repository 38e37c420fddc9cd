// The screen as SVG: text for letters, strokes for line drawing, patterns for the shades.
#include "svg_screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "console/cp437.h"

namespace norvalix::svg {
namespace {

// ---- Line drawing ----
//
// A line-drawing character is four arms from the cell centre to the middle of each edge: none,
// single or double. A single arm is one stroke on the axis; a double arm two strokes at
// `double_offset` either side of it. Where an arm ends inside the cell depends on the arms
// across it, so that corners close, crossings cross and tees meet the line they stand on.

enum Arm : std::uint8_t { up, right, down, left };

// The weights of the arms (up, right, down, left), 0 none, 1 single, 2 double, of the
// characters 179 to 218.
constexpr std::array<std::array<std::uint8_t, 4>, 40> line_arms = {{
    {1, 0, 1, 0},  // 179 vertical
    {1, 0, 1, 1},  // 180
    {1, 0, 1, 2},  // 181
    {2, 0, 2, 1},  // 182
    {0, 0, 2, 1},  // 183
    {0, 0, 1, 2},  // 184
    {2, 0, 2, 2},  // 185
    {2, 0, 2, 0},  // 186 double vertical
    {0, 0, 2, 2},  // 187
    {2, 0, 0, 2},  // 188
    {2, 0, 0, 1},  // 189
    {1, 0, 0, 2},  // 190
    {0, 0, 1, 1},  // 191
    {1, 1, 0, 0},  // 192
    {1, 1, 0, 1},  // 193
    {0, 1, 1, 1},  // 194
    {1, 1, 1, 0},  // 195
    {0, 1, 0, 1},  // 196 horizontal
    {1, 1, 1, 1},  // 197
    {1, 2, 1, 0},  // 198
    {2, 1, 2, 0},  // 199
    {2, 2, 0, 0},  // 200
    {0, 2, 2, 0},  // 201
    {2, 2, 0, 2},  // 202
    {0, 2, 2, 2},  // 203
    {2, 2, 2, 0},  // 204
    {0, 2, 0, 2},  // 205 double horizontal
    {2, 2, 2, 2},  // 206
    {1, 2, 0, 2},  // 207
    {2, 1, 0, 1},  // 208
    {0, 2, 1, 2},  // 209
    {0, 1, 2, 1},  // 210
    {2, 1, 0, 0},  // 211
    {1, 2, 0, 0},  // 212
    {0, 2, 1, 0},  // 213
    {0, 1, 2, 0},  // 214
    {2, 1, 2, 1},  // 215
    {1, 2, 1, 2},  // 216
    {1, 0, 0, 1},  // 217
    {0, 1, 1, 0},  // 218
}};

constexpr bool is_line_drawing(unsigned char byte) { return byte >= 179 && byte <= 218; }

struct Vector {
    int x;
    int y;
};

// The unit vector of each arm, pointing from the centre to its edge.
constexpr std::array<Vector, 4> arm_direction = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

constexpr Arm opposite(int arm) { return static_cast<Arm>((arm + 2) % 4); }
constexpr Arm clockwise(int arm) { return static_cast<Arm>((arm + 1) % 4); }

// Where the stroke of an arm begins, as a distance from the centre towards the arm's edge:
// 0 the centre, +offset the nearer stroke of a double line across it, -offset the farther.
// (A stroke that begins at the centre covers half a stroke width beyond it: its square cap
// fills the crossing with a single line.)
int single_start(const std::array<std::uint8_t, 4>& arms, int arm) {
    // A tee on a double line stands on its near stroke; any other line reaches the centre.
    const bool across_double = arms[clockwise(arm)] == 2 && arms[opposite(clockwise(arm))] == 2;
    return across_double && arms[opposite(arm)] == 0 ? double_offset : 0;
}

// The same for the stroke of a double arm that lies towards `side`, one of the two
// directions across the arm.
int double_start(const std::array<std::uint8_t, 4>& arms, int side) {
    if (arms[side] == 2) return double_offset;             // turns into the double arm there
    if (arms[opposite(side)] == 2) return -double_offset;  // the outside of a double corner
    return 0;                                              // straight on, or onto a single line
}

void append_number(std::string& out, int value) { out += std::to_string(value); }

// One stroke of an arm: from `start` to the edge (less half a stroke, which the square cap
// fills), `lateral` units to the side `side` of the axis.
void append_stroke(std::string& path, int centre_x, int centre_y, int arm, int start, int side,
                   int lateral) {
    const Vector along = arm_direction[static_cast<std::size_t>(arm)];
    const Vector across = arm_direction[static_cast<std::size_t>(side)];
    const int half = along.x != 0 ? cell_width / 2 : cell_height / 2;
    const int end = half - stroke_width / 2;
    const int x = centre_x + across.x * lateral;
    const int y = centre_y + across.y * lateral;
    path += 'M';
    append_number(path, x + along.x * start);
    path += ' ';
    append_number(path, y + along.y * start);
    if (along.x != 0) {
        path += 'H';
        append_number(path, x + along.x * end);
    } else {
        path += 'V';
        append_number(path, y + along.y * end);
    }
}

std::string line_path(unsigned char byte, int left_x, int top_y) {
    const auto& arms = line_arms[static_cast<std::size_t>(byte - 179)];
    const int centre_x = left_x + cell_width / 2;
    const int centre_y = top_y + cell_height / 2;
    std::string path;
    for (int arm = 0; arm < 4; ++arm) {
        if (arms[static_cast<std::size_t>(arm)] == 1) {
            append_stroke(path, centre_x, centre_y, arm, single_start(arms, arm), clockwise(arm),
                          0);
        } else if (arms[static_cast<std::size_t>(arm)] == 2) {
            const int sides[] = {clockwise(arm), opposite(clockwise(arm))};
            for (int side : sides) {
                append_stroke(path, centre_x, centre_y, arm, double_start(arms, side), side,
                              double_offset);
            }
        }
    }
    return path;
}

// ---- Shades and blocks ----

constexpr bool is_shade(unsigned char byte) { return byte >= 176 && byte <= 178; }
constexpr bool is_block(unsigned char byte) { return byte >= 219 && byte <= 223; }

// The shade patterns, tiled from the image's origin so that shaded cells join seamlessly:
// a quarter, a half and three quarters of 2 by 2 dots lit.
constexpr std::array<std::string_view, 3> shade_id = {"shade-light", "shade-medium", "shade-dark"};

std::string shade_pattern(unsigned char byte) {
    std::string out = "<pattern id=\"";
    out += shade_id[static_cast<std::size_t>(byte - 176)];
    out += "\" patternUnits=\"userSpaceOnUse\" ";
    switch (byte) {
    case 176:
        out += "width=\"8\" height=\"4\"><path d=\"M0 0h2v2h-2zM4 2h2v2h-2z\"/>";
        break;
    case 177:
        out += "width=\"4\" height=\"4\"><path d=\"M0 0h2v2h-2zM2 2h2v2h-2z\"/>";
        break;
    default:
        out += "width=\"8\" height=\"4\"><path d=\"M2 0h6v2h-6zM0 2h4v2h-4zM6 2h2v2h-2z\"/>";
        break;
    }
    out += "</pattern>";
    return out;
}

// A rectangle: the part of `count` cells, from the cell at `left_x`, `top_y`, that the shade
// or block byte fills.
std::string fill_rect(unsigned char byte, int left_x, int top_y, int count) {
    int x = left_x;
    int y = top_y;
    int width = cell_width * count;
    int height = cell_height;
    switch (byte) {
    case 220: y += cell_height / 2; height = cell_height / 2; break;  // lower half
    case 221: width = cell_width / 2; break;                           // left half
    case 222: x += cell_width / 2; width = cell_width / 2; break;      // right half
    case 223: height = cell_height / 2; break;                         // upper half
    default: break;                                                    // whole cells
    }
    std::string out = "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                      "\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\"";
    if (is_shade(byte)) {
        out += " fill=\"url(#";
        out += shade_id[static_cast<std::size_t>(byte - 176)];
        out += ")\"";
    }
    out += "/>";
    return out;
}

// Shades and the full and half-height blocks join their like in one rectangle along the row.
constexpr bool joins_along_row(unsigned char byte) {
    return is_shade(byte) || byte == 219 || byte == 220 || byte == 223;
}

// ---- Text ----

constexpr bool is_blank(unsigned char byte) { return byte == 0 || byte == 32 || byte == 255; }
void append_escaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
}

// The baseline of a row's text, from the top of its cells.
constexpr int baseline = 15;
constexpr int font_size = 16;

}  // namespace

std::string screen_svg(const ScreenImage& image, const Options& options) {
    const std::string width = std::to_string(image_width);
    const std::string height = std::to_string(image_height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
           height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
    if (!options.title.empty()) {
        out += "<title>";
        append_escaped(out, options.title);
        out += "</title>\n";
    }

    std::array<bool, 3> shade_used{};
    for (const ScreenRow& row : image.cells) {
        for (unsigned char byte : row) {
            if (is_shade(byte)) shade_used[static_cast<std::size_t>(byte - 176)] = true;
        }
    }
    if (shade_used[0] || shade_used[1] || shade_used[2]) {
        out += "<defs fill=\"";
        out += foreground;
        out += "\">";
        for (unsigned char byte = 176; byte <= 178; ++byte) {
            if (shade_used[static_cast<std::size_t>(byte - 176)]) out += shade_pattern(byte);
        }
        out += "</defs>\n";
    }

    out += "<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"";
    out += background;
    out += "\"/>\n";

    std::string text;
    std::string lines;
    std::string fills;
    for (int r = 0; r < screen_rows; ++r) {
        const ScreenRow& row = image.cells[static_cast<std::size_t>(r)];
        const int top = r * cell_height;
        std::string row_text;
        for (int c = 0; c < screen_columns;) {
            const unsigned char byte = row[static_cast<std::size_t>(c)];
            const int left_x = c * cell_width;
            if (is_blank(byte)) {
                ++c;
            } else if (is_line_drawing(byte)) {
                lines += "<path d=\"" + line_path(byte, left_x, top) + "\"/>\n";
                ++c;
            } else if (is_shade(byte) || is_block(byte)) {
                int count = 1;
                if (joins_along_row(byte)) {
                    while (c + count < screen_columns &&
                           row[static_cast<std::size_t>(c + count)] == byte) {
                        ++count;
                    }
                }
                fills += fill_rect(byte, left_x, top, count) + "\n";
                c += count;
            } else {
                // A character of a font, centred in its own cell: one <tspan> each, since a
                // list of positions on one element is not honoured by every renderer.
                row_text += "<tspan x=\"" + std::to_string(left_x + cell_width / 2) + "\">";
                append_escaped(row_text, cp437_utf8(byte));
                row_text += "</tspan>";
                ++c;
            }
        }
        if (!row_text.empty()) {
            text += "<text y=\"" + std::to_string(top + baseline) + "\">" + row_text + "</text>\n";
        }
    }

    if (!fills.empty()) {
        out += "<g fill=\"";
        out += foreground;
        out += "\">\n" + fills + "</g>\n";
    }
    if (!lines.empty()) {
        out += "<g fill=\"none\" stroke=\"";
        out += foreground;
        out += "\" stroke-width=\"" + std::to_string(stroke_width) +
               "\" stroke-linecap=\"square\">\n" + lines + "</g>\n";
    }
    if (!text.empty()) {
        out += "<g fill=\"";
        out += foreground;
        out += "\" font-family=\"'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', "
               "monospace\" font-size=\"" +
               std::to_string(font_size) + "\" text-anchor=\"middle\">\n" + text + "</g>\n";
    }
    if (options.show_cursor && image.cursor_visible) {
        const int column = std::clamp(image.cursor_column, 1, screen_columns);
        const int row = std::clamp(image.cursor_row, 1, screen_rows);
        out += "<rect class=\"cursor\" x=\"" + std::to_string((column - 1) * cell_width) +
               "\" y=\"" + std::to_string((row - 1) * cell_height + baseline + 1) +
               "\" width=\"" + std::to_string(cell_width) + "\" height=\"2\" fill=\"";
        out += foreground;
        out += "\"/>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace norvalix::svg

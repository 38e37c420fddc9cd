// The SVG picture of a screen: its size, the text and its escaping, line drawing that joins,
// shades and blocks, blank cells and the cursor.
#include "svg_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace norvalix::svg {
namespace {

ScreenImage blank_image() {
    ScreenImage image;
    for (ScreenRow& row : image.cells) row.fill(' ');
    return image;
}

// Puts bytes into the image from row `row`, column `column` (both from 1).
void put(ScreenImage& image, int row, int column, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ScreenRow& cells = image.cells[static_cast<std::size_t>(row - 1)];
        cells[static_cast<std::size_t>(column - 1) + i] = static_cast<unsigned char>(bytes[i]);
    }
}

std::string byte(int value) { return std::string(1, static_cast<char>(value)); }

std::vector<std::smatch> all_matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::smatch> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        found.push_back(*it);
    }
    return found;
}

// The matches point into the text searched, so it must outlive them.
std::vector<std::smatch> all_matches(std::string&& text, const std::regex& pattern) = delete;

std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

// The part of the document after the pattern definitions: what is drawn.
std::string drawn_part(const std::string& svg) {
    const std::size_t defs_end = svg.find("</defs>");
    return defs_end == std::string::npos ? svg : svg.substr(defs_end);
}

// ---- Strokes rasterized into the pixels of one cell ----

struct Segment {
    int x1, y1, x2, y2;
};

// The strokes of the one line-drawing path of a document ("M x y H x2" or "M x y V y2").
std::vector<Segment> line_segments(const std::string& svg) {
    const std::string drawn = drawn_part(svg);  // the matches point into it
    const auto paths = all_matches(drawn, std::regex("<path d=\"([^\"]*)\""));
    EXPECT_EQ(paths.size(), 1U);
    std::vector<Segment> segments;
    if (paths.empty()) return segments;
    const std::string d = paths.front()[1];
    for (const std::smatch& m : all_matches(d, std::regex("M(-?\\d+) (-?\\d+)([HV])(-?\\d+)"))) {
        const int x = std::stoi(m[1]);
        const int y = std::stoi(m[2]);
        const int to = std::stoi(m[4]);
        segments.push_back(m[3] == "H" ? Segment{x, y, to, y} : Segment{x, y, x, to});
    }
    EXPECT_FALSE(segments.empty()) << d;
    return segments;
}

// The pixels of the cell at `left`, `top` that the strokes cover, as rows of '#' and '.':
// a stroke is `stroke_width` wide with square caps, so it covers half a width beyond its ends.
std::vector<std::string> rasterize(const std::vector<Segment>& segments, int left, int top) {
    std::vector<std::string> pixels(cell_height, std::string(cell_width, '.'));
    const int half = stroke_width / 2;
    for (const Segment& s : segments) {
        const int x_from = std::min(s.x1, s.x2) - half;
        const int x_to = std::max(s.x1, s.x2) + half;
        const int y_from = std::min(s.y1, s.y2) - half;
        const int y_to = std::max(s.y1, s.y2) + half;
        for (int y = y_from; y < y_to; ++y) {
            for (int x = x_from; x < x_to; ++x) {
                const int px = x - left;
                const int py = y - top;
                EXPECT_TRUE(px >= 0 && px < cell_width && py >= 0 && py < cell_height)
                    << "a stroke leaves its cell at " << x << "," << y;
                if (px >= 0 && px < cell_width && py >= 0 && py < cell_height) {
                    pixels[static_cast<std::size_t>(py)][static_cast<std::size_t>(px)] = '#';
                }
            }
        }
    }
    return pixels;
}

std::vector<std::string> cell_pixels(int value, int row = 1, int column = 1) {
    ScreenImage image = blank_image();
    put(image, row, column, byte(value));
    return rasterize(line_segments(screen_svg(image)), (column - 1) * cell_width,
                     (row - 1) * cell_height);
}

// Rows of a 10 by 20 cell picture: `count` copies of `row`.
void add(std::vector<std::string>& rows, int count, const std::string& row) {
    for (int i = 0; i < count; ++i) rows.push_back(row);
}

// ---- The document ----

TEST(SvgScreen, IsTheWholeGridAtCellSizeOnABlackBackground) {
    const std::string svg = screen_svg(blank_image());
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0U);
    EXPECT_NE(svg.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("width=\"800\" height=\"500\" viewBox=\"0 0 800 500\""), std::string::npos);
    EXPECT_EQ(image_width, screen_columns * cell_width);
    EXPECT_EQ(image_height, screen_rows * cell_height);
    EXPECT_NE(svg.find("<rect width=\"800\" height=\"500\" fill=\"#000000\"/>"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgScreen, BlankCellsDrawNothing) {
    ScreenImage image = blank_image();
    put(image, 3, 1, std::string(80, '\0'));
    put(image, 4, 1, std::string(80, static_cast<char>(255)));  // the no-break space
    const std::string svg = screen_svg(image);
    EXPECT_EQ(svg.find("<text"), std::string::npos);
    EXPECT_EQ(svg.find("<path"), std::string::npos);
    EXPECT_EQ(svg.find("<defs"), std::string::npos);
    EXPECT_EQ(count_of(svg, "<rect"), 1U);  // the background alone
}

// The characters of the text of a row: (x, content) of each <tspan>, left to right.
std::vector<std::pair<int, std::string>> row_glyphs(const std::string& svg, int row) {
    const std::regex row_pattern("<text y=\"(\\d+)\">(.*?)</text>");
    for (const std::smatch& text : all_matches(svg, row_pattern)) {
        const int baseline = std::stoi(text[1]);
        if (baseline <= (row - 1) * cell_height || baseline >= row * cell_height) continue;
        std::vector<std::pair<int, std::string>> glyphs;
        const std::string spans = text[2];
        for (const std::smatch& span :
             all_matches(spans, std::regex("<tspan x=\"(\\d+)\">([^<]*)</tspan>"))) {
            glyphs.emplace_back(std::stoi(span[1]), span[2]);
        }
        return glyphs;
    }
    return {};
}

TEST(SvgScreen, EachCharacterIsCentredInItsCellOnTheRowsBaseline) {
    ScreenImage image = blank_image();
    put(image, 2, 3, "AB CD");
    const std::string svg = screen_svg(image);
    const std::vector<std::pair<int, std::string>> expected = {
        {25, "A"}, {35, "B"}, {55, "C"}, {65, "D"}};  // the blank at column 5 draws nothing
    EXPECT_EQ(row_glyphs(svg, 2), expected);
    EXPECT_EQ(count_of(svg, "<text "), 1U);  // one row of text
    // Centred: the x of a character is the middle of its cell.
    EXPECT_NE(svg.find("text-anchor=\"middle\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"#AAAAAA\" font-family="), std::string::npos);
    EXPECT_NE(svg.find("monospace"), std::string::npos);
}

TEST(SvgScreen, EscapesTheCharactersThatXmlReserves) {
    ScreenImage image = blank_image();
    put(image, 1, 1, "A&B<C>D\"E'F");
    Options options;
    options.title = "Tom & <Jerry>";
    const std::string svg = screen_svg(image, options);
    std::string row_one;
    for (const auto& [x, glyph] : row_glyphs(svg, 1)) row_one += glyph;
    EXPECT_EQ(row_one, "A&amp;B&lt;C&gt;D&quot;E&apos;F") << svg;
    EXPECT_NE(svg.find("<title>Tom &amp; &lt;Jerry&gt;</title>"), std::string::npos);
    // No reserved character is left bare in any text.
    for (const std::smatch& m : all_matches(svg, std::regex(">([^<]*)</(tspan|title)>"))) {
        const std::string content = m[1];
        EXPECT_EQ(content.find('<'), std::string::npos);
        EXPECT_EQ(content.find('>'), std::string::npos);
        EXPECT_EQ(std::regex_search(content, std::regex("&(?!(amp|lt|gt|quot|apos);)")), false)
            << content;
    }
}

TEST(SvgScreen, OtherBytesAreTheirCodePage437Glyphs) {
    ScreenImage image = blank_image();
    put(image, 1, 1, byte(1) + byte(130) + byte(224) + byte(254));
    const std::string svg = screen_svg(image);
    const std::vector<std::pair<int, std::string>> expected = {
        {5, "\u263A"}, {15, "\u00E9"}, {25, "\u03B1"}, {35, "\u25A0"}};
    EXPECT_EQ(row_glyphs(svg, 1), expected);
}

// ---- Line drawing ----

TEST(SvgScreen, ASingleCornerIsTwoStrokesMeetingAtTheCellCentre) {
    ScreenImage image = blank_image();
    put(image, 3, 5, byte(218));  // the cell from 40,40 to 50,60; its centre 45,50
    const std::string svg = screen_svg(image);
    EXPECT_EQ(svg.find("<text"), std::string::npos);  // drawn, not a glyph of a font
    const auto segments = line_segments(svg);
    ASSERT_EQ(segments.size(), 2U);
    for (const Segment& s : segments) {
        EXPECT_EQ(s.x1, 45);
        EXPECT_EQ(s.y1, 50);
    }
    std::vector<std::string> expected;
    add(expected, 9, "..........");
    add(expected, 2, "....######");
    add(expected, 9, "....##....");
    EXPECT_EQ(rasterize(segments, 40, 40), expected);
}

TEST(SvgScreen, ADoubleCornerClosesBothItsStrokes) {
    std::vector<std::string> expected;
    add(expected, 7, "..........");
    add(expected, 2, "..########");
    add(expected, 2, "..##......");
    add(expected, 2, "..##..####");
    add(expected, 7, "..##..##..");
    EXPECT_EQ(cell_pixels(201), expected);  // double down and right
}

TEST(SvgScreen, ASingleTeeStandsOnTheNearStrokeOfADoubleLine) {
    std::vector<std::string> expected;
    add(expected, 7, "..........");
    add(expected, 2, "##########");
    add(expected, 2, "..........");
    add(expected, 2, "##########");
    add(expected, 7, "....##....");
    EXPECT_EQ(cell_pixels(209, 12, 40), expected);  // down single and horizontal double
}

TEST(SvgScreen, ASingleLineTurningOntoADoubleOneReachesItsFarStroke) {
    std::vector<std::string> expected;
    add(expected, 7, "..........");
    add(expected, 2, "######....");
    add(expected, 2, "....##....");
    add(expected, 2, "######....");
    add(expected, 7, "....##....");
    EXPECT_EQ(cell_pixels(184), expected);  // down single and left double
}

TEST(SvgScreen, ADoubleCrossLeavesFourCornersOpenToEachOther) {
    std::vector<std::string> expected;
    add(expected, 7, "..##..##..");
    add(expected, 2, "####..####");
    add(expected, 2, "..........");
    add(expected, 2, "####..####");
    add(expected, 7, "..##..##..");
    EXPECT_EQ(cell_pixels(206, 25, 80), expected);
}

TEST(SvgScreen, ASingleLineCrossesADoubleOneWhole) {
    std::vector<std::string> expected;
    add(expected, 9, "..##..##..");
    add(expected, 2, "##########");
    add(expected, 9, "..##..##..");
    EXPECT_EQ(cell_pixels(215), expected);  // vertical double and horizontal single
}

// Where the strokes of a line-drawing cell cross each edge, as the offsets along the edge.
struct EdgeCrossings {
    std::set<int> top, right, bottom, left;
};

EdgeCrossings edge_crossings(int value) {
    const std::vector<std::string> pixels = cell_pixels(value);
    EdgeCrossings edges;
    for (int x = 0; x < cell_width; ++x) {
        if (pixels.front()[static_cast<std::size_t>(x)] == '#') edges.top.insert(x);
        if (pixels.back()[static_cast<std::size_t>(x)] == '#') edges.bottom.insert(x);
    }
    for (int y = 0; y < cell_height; ++y) {
        if (pixels[static_cast<std::size_t>(y)].front() == '#') edges.left.insert(y);
        if (pixels[static_cast<std::size_t>(y)].back() == '#') edges.right.insert(y);
    }
    return edges;
}

TEST(SvgScreen, EveryLineLeavesItsCellWhereTheNeighbourOfItsKindTakesItUp) {
    // The pixels a single and a double line cover where they cross a vertical edge (rows)
    // and a horizontal edge (columns).
    const std::set<int> none;
    const std::set<int> single_rows = {9, 10};
    const std::set<int> double_rows = {7, 8, 11, 12};
    const std::set<int> single_columns = {4, 5};
    const std::set<int> double_columns = {2, 3, 6, 7};
    auto rows_of = [&](int weight) {
        return weight == 0 ? none : weight == 1 ? single_rows : double_rows;
    };
    auto columns_of = [&](int weight) {
        return weight == 0 ? none : weight == 1 ? single_columns : double_columns;
    };
    struct Case {
        int value;
        int up, right, down, left;  // 0 none, 1 single, 2 double, as the glyph's name says
    };
    const Case cases[] = {
        {179, 1, 0, 1, 0},  // │
        {180, 1, 0, 1, 1},  // ┤
        {181, 1, 0, 1, 2},  // ╡
        {183, 0, 0, 2, 1},  // ╖
        {184, 0, 0, 1, 2},  // ╕
        {186, 2, 0, 2, 0},  // ║
        {188, 2, 0, 0, 2},  // ╝
        {192, 1, 1, 0, 0},  // └
        {196, 0, 1, 0, 1},  // ─
        {197, 1, 1, 1, 1},  // ┼
        {198, 1, 2, 1, 0},  // ╞
        {199, 2, 1, 2, 0},  // ╟
        {202, 2, 2, 0, 2},  // ╩
        {205, 0, 2, 0, 2},  // ═
        {207, 1, 2, 0, 2},  // ╧
        {208, 2, 1, 0, 1},  // ╨
        {211, 2, 1, 0, 0},  // ╙
        {213, 0, 2, 1, 0},  // ╒
        {216, 1, 2, 1, 2},  // ╪
        {217, 1, 0, 0, 1},  // ┘
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const EdgeCrossings edges = edge_crossings(c.value);
        EXPECT_EQ(edges.top, columns_of(c.up));
        EXPECT_EQ(edges.right, rows_of(c.right));
        EXPECT_EQ(edges.bottom, columns_of(c.down));
        EXPECT_EQ(edges.left, rows_of(c.left));
    }
}

TEST(SvgScreen, EveryLineDrawingCharacterIsDrawnInsideItsCell) {
    for (int value = 179; value <= 218; ++value) {
        SCOPED_TRACE(value);
        ScreenImage image = blank_image();
        put(image, 7, 9, byte(value));
        const std::string svg = screen_svg(image);
        EXPECT_EQ(svg.find("<text"), std::string::npos);
        // rasterize fails the test for any pixel outside the cell.
        const auto pixels = rasterize(line_segments(svg), 8 * cell_width, 6 * cell_height);
        // Something is drawn, and it reaches at least two edges.
        const EdgeCrossings edges = edge_crossings(value);
        const int touched = !edges.top.empty() + !edges.right.empty() + !edges.bottom.empty() +
                            !edges.left.empty();
        EXPECT_GE(touched, 2);
        bool drawn = false;
        for (const std::string& pixel_row : pixels) {
            drawn = drawn || pixel_row.find('#') != std::string::npos;
        }
        EXPECT_TRUE(drawn);
    }
}

// ---- Shades and blocks ----

// The lit share of a shade pattern: its rectangles ("M x y h w v h") over its tile.
double lit_share(const std::string& svg, const std::string& id) {
    const std::regex pattern("<pattern id=\"" + id +
                             "\" patternUnits=\"userSpaceOnUse\" width=\"(\\d+)\" "
                             "height=\"(\\d+)\"><path d=\"([^\"]*)\"/></pattern>");
    std::smatch m;
    if (!std::regex_search(svg, m, pattern)) {
        ADD_FAILURE() << "no pattern " << id;
        return -1;
    }
    const int tile = std::stoi(m[1]) * std::stoi(m[2]);
    const std::string d = m[3];
    int lit = 0;
    for (const std::smatch& r : all_matches(d, std::regex("M\\d+ \\d+h(\\d+)v(\\d+)"))) {
        lit += std::stoi(r[1]) * std::stoi(r[2]);
    }
    return static_cast<double>(lit) / tile;
}

TEST(SvgScreen, AShadeCellIsFilledWithItsPattern) {
    ScreenImage image = blank_image();
    put(image, 2, 3, byte(177));
    const std::string svg = screen_svg(image);
    EXPECT_NE(svg.find("<rect x=\"20\" y=\"20\" width=\"10\" height=\"20\" "
                       "fill=\"url(#shade-medium)\"/>"),
              std::string::npos)
        << svg;
    EXPECT_DOUBLE_EQ(lit_share(svg, "shade-medium"), 0.5);
    EXPECT_EQ(svg.find("shade-light"), std::string::npos);  // only the patterns in use
    EXPECT_EQ(svg.find("shade-dark"), std::string::npos);
    EXPECT_EQ(svg.find("<text"), std::string::npos);
}

TEST(SvgScreen, TheThreeShadesLightAQuarterAHalfAndThreeQuarters) {
    ScreenImage image = blank_image();
    put(image, 1, 1, byte(176) + byte(177) + byte(178));
    const std::string svg = screen_svg(image);
    EXPECT_DOUBLE_EQ(lit_share(svg, "shade-light"), 0.25);
    EXPECT_DOUBLE_EQ(lit_share(svg, "shade-medium"), 0.5);
    EXPECT_DOUBLE_EQ(lit_share(svg, "shade-dark"), 0.75);
    // Tiled from the image's origin, so that neighbouring cells continue one pattern.
    EXPECT_EQ(count_of(svg, "patternUnits=\"userSpaceOnUse\""), 3U);
}

TEST(SvgScreen, ARunOfOneShadeIsOneRectangle) {
    ScreenImage image = blank_image();
    put(image, 25, 71, std::string(10, static_cast<char>(176)));
    const std::string svg = screen_svg(image);
    EXPECT_NE(svg.find("<rect x=\"700\" y=\"480\" width=\"100\" height=\"20\" "
                       "fill=\"url(#shade-light)\"/>"),
              std::string::npos)
        << svg;
    EXPECT_EQ(count_of(drawn_part(svg), "<rect"), 2U);  // the background and the run
}

TEST(SvgScreen, BlocksFillTheirPartOfTheCell) {
    ScreenImage image = blank_image();
    put(image, 1, 1, byte(219) + " " + byte(220) + " " + byte(221) + " " + byte(222) + " " +
                         byte(223));
    const std::string svg = screen_svg(image);
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"20\" y=\"10\" width=\"10\" height=\"10\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"40\" y=\"0\" width=\"5\" height=\"20\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"65\" y=\"0\" width=\"5\" height=\"20\"/>"), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"80\" y=\"0\" width=\"10\" height=\"10\"/>"), std::string::npos);
    EXPECT_EQ(svg.find("<text"), std::string::npos);
}

// ---- The cursor ----

TEST(SvgScreen, TheCursorIsAnUnderlineInItsCellWhenItIsSeen) {
    ScreenImage image = blank_image();
    image.cursor_row = 25;
    image.cursor_column = 53;
    image.cursor_visible = true;
    const std::regex cursor("<rect class=\"cursor\" x=\"(\\d+)\" y=\"(\\d+)\" width=\"(\\d+)\" "
                            "height=\"(\\d+)\"");
    std::smatch m;
    const std::string svg = screen_svg(image);
    ASSERT_TRUE(std::regex_search(svg, m, cursor)) << svg;
    EXPECT_EQ(std::stoi(m[1]), 520);
    EXPECT_EQ(std::stoi(m[3]), cell_width);
    const int y = std::stoi(m[2]);
    EXPECT_GE(y, 24 * cell_height + cell_height / 2);  // in the lower half of row 25's cell
    EXPECT_LE(y + std::stoi(m[4]), 25 * cell_height);

    Options no_cursor;
    no_cursor.show_cursor = false;
    EXPECT_EQ(screen_svg(image, no_cursor).find("cursor"), std::string::npos);
    image.cursor_visible = false;
    EXPECT_EQ(screen_svg(image).find("cursor"), std::string::npos);
}

TEST(SvgScreen, TheCursorPastTheEndOfARowIsDrawnInColumn80) {
    ScreenImage image = blank_image();
    image.cursor_row = 1;
    image.cursor_column = 81;
    image.cursor_visible = true;
    EXPECT_NE(screen_svg(image).find("<rect class=\"cursor\" x=\"790\""), std::string::npos);
}

}  // namespace
}  // namespace norvalix::svg

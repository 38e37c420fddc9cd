// The screen writer's bytes for pairs of screens, on a terminal that speaks like xterm: only
// what changed, a scroll of the rows that moved with its region kept for the next one, the
// bottom-right cell without a scroll of the screen, and nothing at all for an unchanged screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/terminal/screen_writer.h"

namespace norvalix::terminal {
namespace {

std::string csi(const std::string& rest) { return "\x1b[" + rest; }

TerminalCodes xterm_codes() {
    TerminalCodes c;
    c.move = [](int row, int column) {
        return csi(std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
    };
    c.set_region = [](int top, int bottom) {
        return csi(std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r");
    };
    c.to_column = [](int column) { return csi(std::to_string(column + 1) + "G"); };
    c.right = [](int n) { return csi(std::to_string(n) + "C"); };
    c.left = [](int n) { return csi(std::to_string(n) + "D"); };
    c.carriage_return = "\r";
    c.scroll_forward = "\n";
    c.scroll_reverse = "\x1bM";
    c.clear_screen = csi("H") + csi("2J");
    c.clear_to_line_end = csi("K");
    c.hide_cursor = csi("?25l");
    c.show_cursor = csi("?25h");
    c.start_line_drawing = "\x1b(0";
    c.end_line_drawing = "\x1b(B";
    c.margins_off = csi("?7l");
    c.margins_on = csi("?7h");
    c.normal_colours = csi("m") + csi("37m") + csi("40m");
    c.coloured = true;
    c.auto_margins = true;
    c.deferred_wrap = true;
    c.erase_in_colour = true;
    return c;
}

// Printable ASCII as itself, byte 196 (a single rule) as the line-drawing 'q', the rest '?'.
GlyphTable test_glyphs() {
    GlyphTable g{};
    for (int b = 0; b < 256; ++b) g[static_cast<std::size_t>(b)].text = "?";
    for (int b = 32; b < 127; ++b) g[static_cast<std::size_t>(b)].text = std::string(1, static_cast<char>(b));
    g[0].text = " ";
    g[196] = Glyph{"q", true};
    return g;
}

// 72 characters, each line's own all along (so that only a scroll spares rewriting them).
std::string text_line(int n) {
    std::string line = "Line " + std::to_string(n) + " ";
    line.resize(72, static_cast<char>('a' + n % 26));
    return line;
}

void put(ScreenImage& image, int row, int column, const std::string& text) {
    auto& cells = image.cells[static_cast<std::size_t>(row - 1)];
    for (std::size_t i = 0; i < text.size(); ++i) {
        cells[static_cast<std::size_t>(column - 1) + i] = static_cast<unsigned char>(text[i]);
    }
}

// The viewers' page: a title, a rule, lines `first`.. in rows 4 to 22, a rule, a prompt.
ScreenImage page(int first) {
    ScreenImage image{};
    for (auto& row : image.cells) row.fill(' ');
    put(image, 1, 1, "A PLAIN TEXT");
    put(image, 2, 1, std::string(80, '='));
    for (int row = 4; row <= 22; ++row) put(image, row, 1, text_line(first + row - 4));
    put(image, 23, 1, std::string(80, '='));
    put(image, 25, 1, "ENTER for more:");
    image.cursor_row = 25;
    image.cursor_column = 16;
    return image;
}

ScreenImage with(ScreenImage image, const std::function<void(ScreenImage&)>& change) {
    change(image);
    return image;
}

struct Case {
    const char* what;
    std::vector<ScreenImage> before;  // presented first, in order
    ScreenImage after;
    std::string expected;
    std::function<void(TerminalCodes&)> terminal = nullptr;
};

TEST(ScreenWriterTest, SendsOnlyWhatTurnsOneScreenIntoTheNext) {
    const ScreenImage shown = page(1);
    const std::string row22 = csi("22;1H");
    const Case cases[] = {
        {"nothing changed", {shown}, shown, ""},
        {"one line scrolled in: the region set, a line feed, the text",
         {shown}, page(2), csi("4;22r") + row22 + "\n" + text_line(20)},
        {"the next line scrolled in: the region kept, a return to the row's start",
         {shown, page(2)}, page(3), "\r\n" + text_line(21)},
        {"three lines at once",
         {shown}, page(4), csi("4;22r") + row22 + "\n\n\n" + csi("20;1H") + text_line(20) +
                               csi("21;1H") + text_line(21) + row22 + text_line(22)},
        {"one line back: a reverse scroll at the region's top",
         {page(2)}, shown, csi("4;22r") + csi("4;1H") + "\x1bM" + text_line(1)},
        {"the bottom-right cell, with a deferred wrap",
         {shown}, with(shown, [](ScreenImage& i) { put(i, 25, 80, "X"); }), csi("80GX")},
        {"the bottom-right cell where the wrap comes at once: margins off around it",
         {shown}, with(shown, [](ScreenImage& i) { put(i, 25, 80, "X"); }),
         csi("80G") + csi("?7l") + "X" + csi("?7h"),
         [](TerminalCodes& c) { c.deferred_wrap = false; }},
        {"the bottom-right cell where the margins cannot be switched off: written a cell early "
         "and pushed into place by inserting the cell before it",
         {shown}, with(shown, [](ScreenImage& i) { put(i, 25, 80, "X"); }),
         csi("79GX") + csi("1D") + csi("@") + " ",
         [](TerminalCodes& c) {
             c.deferred_wrap = false;
             c.margins_off = c.margins_on = "";
             c.insert_character = csi("@");
         }},
        {"a cell after the last column's: an absolute move, wherever the wrap left the cursor",
         {with(shown, [](ScreenImage& i) { put(i, 25, 80, "X"); })},
         with(shown, [](ScreenImage& i) { put(i, 25, 80, "X"); put(i, 25, 1, "e"); }),
         csi("25;1He")},
        {"only the visible cursor moved: the cell it passes is written again",
         {with(shown, [](ScreenImage& i) { i.cursor_visible = true; })},
         with(shown, [](ScreenImage& i) { i.cursor_visible = true; i.cursor_column = 17; }), " "},
        {"the cursor shown, at its cell",
         {shown}, with(shown, [](ScreenImage& i) { i.cursor_visible = true; }),
         csi("?25h")},
        {"a line's text removed: a clear to its end",
         {shown}, with(shown, [](ScreenImage& i) { put(i, 5, 1, std::string(72, ' ')); }),
         csi("5;1H") + csi("K")},
        {"two changes in a row: the cells between written again",
         {shown}, with(shown, [](ScreenImage& i) { put(i, 1, 1, "a"); put(i, 1, 5, "X"); }),
         csi("1;1Ha") + " PLX"},
        {"a line-drawing rule: the set selected around it",
         {shown}, with(shown, [](ScreenImage& i) { put(i, 24, 1, "\xc4\xc4"); }),
         csi("24;1H") + "\x1b(0qq\x1b(B"},
    };
    for (const Case& c : cases) {
        TerminalCodes codes = xterm_codes();
        if (c.terminal) c.terminal(codes);
        ScreenWriter writer(codes, test_glyphs());
        writer.invalidate(25, 80);
        std::string ignored;
        for (const ScreenImage& image : c.before) writer.frame(image, ignored);
        std::string out;
        writer.frame(c.after, out);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(ScreenWriterTest, StartsOverOnAResetTerminalOfItsSize) {
    ScreenWriter writer(xterm_codes(), test_glyphs());
    writer.invalidate(25, 80);
    std::string first;
    writer.frame(page(1), first);
    EXPECT_EQ(first.rfind(csi("1;25r") + "\x1b(B" + xterm_codes().normal_colours + csi("?7h") +
                              csi("H") + csi("2J") + csi("?25l"),
                          0),
              0u);
    std::string scrolled;
    writer.frame(page(2), scrolled);
    EXPECT_EQ(writer.whole_region(), csi("1;25r"));

    // After a resize the whole screen is drawn again, in a terminal of the new size.
    writer.invalidate(30, 100);
    std::string again;
    writer.frame(page(2), again);
    EXPECT_EQ(again.rfind(csi("1;30r"), 0), 0u);
    EXPECT_NE(again.find(text_line(20)), std::string::npos);
}

TEST(ScreenWriterTest, StartsOverWithTheHomeRegionWhereTheTerminalHasIt) {
    ScreenWriter writer(xterm_codes(), test_glyphs());
    writer.set_home_region(3, 21);
    writer.invalidate(25, 80);
    std::string first, scrolled, back;
    writer.frame(page(1), first);
    EXPECT_EQ(first.rfind(csi("4;22r") + "\x1b(B", 0), 0u);
    // The first line scrolled into those rows needs no region of its own.
    writer.frame(page(2), scrolled);
    EXPECT_EQ(scrolled, csi("22;1H") + "\n" + text_line(20));
    writer.frame(page(1), back);
    EXPECT_EQ(back, csi("4;1H") + "\x1bM" + text_line(1));
    EXPECT_EQ(writer.whole_region(), csi("1;25r")) << "the hand-back still resets the whole screen";

    // A terminal without those rows starts over with the whole screen as its region.
    writer.invalidate(20, 80);
    std::string small;
    writer.frame(page(1), small);
    EXPECT_EQ(small.rfind(csi("1;20r"), 0), 0u);

    // So does one that could not show the last cell of the region's bottom row.
    TerminalCodes plain = xterm_codes();
    plain.deferred_wrap = false;
    plain.margins_off = plain.margins_on = plain.insert_character = "";
    ScreenWriter without_margins(plain, test_glyphs());
    without_margins.set_home_region(3, 21);
    without_margins.invalidate(25, 80);
    std::string whole;
    without_margins.frame(page(1), whole);
    EXPECT_EQ(whole.rfind(csi("1;25r"), 0), 0u);
}

TEST(ScreenWriterTest, WritesTheBlanksWhereClearingLeavesTheDefaultColours) {
    TerminalCodes codes = xterm_codes();
    codes.erase_in_colour = false;
    ScreenWriter writer(codes, test_glyphs());
    writer.invalidate(25, 80);
    std::string first, scrolled;
    writer.frame(page(1), first);
    EXPECT_NE(first.find(std::string(80, ' ')), std::string::npos) << "a blank row is written";
    writer.frame(page(2), scrolled);
    // The scrolled-in row is blank in the default colours: written whole, its blanks too.
    EXPECT_EQ(scrolled, csi("4;22r") + csi("22;1H") + "\n" + text_line(20) + std::string(8, ' '));
}

}  // namespace
}  // namespace norvalix::terminal

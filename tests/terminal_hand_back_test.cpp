// The hand-back of the terminal: where the shell's next line comes, the last screen's text for a
// normal screen, and the reading of the terminal's answer to where its cursor is.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/terminal/cursor_report.h"
#include "console/terminal/glyphs.h"
#include "console/terminal/hand_back.h"

namespace norvalix::terminal {
namespace {

ScreenImage image_with(const std::vector<std::pair<int, std::string>>& rows, int cursor_row,
                       int cursor_column) {
    ScreenImage image;
    for (auto& row : image.cells) row.fill(' ');
    for (const auto& [number, text] : rows) {
        auto& row = image.cells[static_cast<std::size_t>(number - 1)];
        for (std::size_t i = 0; i < text.size(); ++i) row[i] = static_cast<unsigned char>(text[i]);
    }
    image.cursor_row = cursor_row;
    image.cursor_column = cursor_column;
    return image;
}

std::string text_of(const ScreenImage& image, bool utf8 = true) {
    std::string out(max_hand_back_text, '\0');
    out.resize(render_hand_back_text(image, utf8, "<up>", out.data()));
    return out;
}

TEST(ShellLine, ComesAfterTheCursorsRowOrOnItInColumnOne) {
    struct Case {
        int row, column, expected;  // expected: from 0, screen_rows when past the last row
    } cases[] = {
        {1, 1, 0}, {1, 2, 1}, {3, 1, 2}, {3, 40, 3}, {24, 80, 24}, {25, 1, 24}, {25, 2, 25},
        {25, 80, 25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell_line_row(image_with({}, c.row, c.column)), c.expected)
            << "cursor at row " << c.row << ", column " << c.column;
    }
}

TEST(HandBackText, WritesTheRowsDownToTheShellsLineAndComesBackUpToIt) {
    struct Case {
        const char* what;
        ScreenImage image;
        std::string expected;
    };
    std::string full;
    std::vector<std::pair<int, std::string>> every_row;
    for (int r = 1; r <= screen_rows; ++r) {
        every_row.emplace_back(r, "row " + std::to_string(r));
        full += (r > 1 ? "\r\n" : "") + ("row " + std::to_string(r));
    }
    const Case cases[] = {
        {"a blank screen, the cursor at the top", image_with({}, 1, 1), ""},
        {"the cursor in column 1 below the text", image_with({{1, "A"}, {2, "B  "}}, 3, 1),
         "A\r\nB\r\n"},
        {"the cursor after the text of the last row", image_with({{1, "A"}, {2, "B"}}, 2, 5),
         "A\r\nB\r\n"},
        {"blank rows down to the cursor's", image_with({{1, "A"}}, 4, 3), "A\r\n\r\n\r\n\r\n"},
        {"text below the shell's line", image_with({{1, "A"}, {2, "B"}, {5, "E"}}, 2, 9),
         "A\r\nB\r\n\r\n\r\nE<up><up>\r"},
        {"a full screen, the cursor in column 1 of row 25", image_with(every_row, 25, 1),
         full + "\r"},
        {"a full screen, the cursor further on row 25", image_with(every_row, 25, 12),
         full + "\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(c.image), c.expected) << c.what;
}

TEST(HandBackText, DrawsEachByteAsTheScreenDoes) {
    const ScreenImage image = image_with({{1, "\xCD\x01 x"}}, 2, 1);
    EXPECT_EQ(text_of(image, true),
              std::string(cp437_utf8(0xCD)) + std::string(cp437_utf8(0x01)) + " x\r\n");
    const std::string ascii = {ascii_substitute(0xCD), ascii_substitute(0x01), ' ', 'x', '\r', '\n'};
    EXPECT_EQ(text_of(image, false), ascii);
}

TEST(ReplyScanner, PicksTheCursorReportOutOfWhatTheTerminalSends) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;  // as the reads deliver them
        int row, column;
        bool done;
    } cases[] = {
        {"both answers", {"\x1b[12;40R\x1b[?1;2c"}, 12, 40, true},
        {"keys typed before them", {"ab\x1b[A7\x1b[5;7R\x1b[?6c"}, 5, 7, true},
        {"answers cut between reads", {"\x1b[1", "2;4", "0R\x1b", "[?1;", "2c"}, 12, 40, true},
        {"the attributes alone", {"\x1b[?62;22c"}, 0, 0, true},
        {"the report alone, so far", {"\x1b[3;9R"}, 3, 9, false},
        {"a key with a modifier is no report", {"\x1b[1;5A"}, 0, 0, false},
        {"a report without a row", {"\x1b[;5R"}, 0, 0, false},
        {"an escape begun again", {"\x1b\x1b[2;3R"}, 2, 3, false},
    };
    for (const Case& c : cases) {
        ReplyScanner scanner;
        for (const std::string& piece : c.pieces) scanner.feed(piece.data(), piece.size());
        EXPECT_EQ(scanner.row(), c.row) << c.what;
        EXPECT_EQ(scanner.column(), c.column) << c.what;
        EXPECT_EQ(scanner.done(), c.done) << c.what;
    }
}

// The terminal played by two pipes: what the program asks, and what it is answered.
struct PipeTerminal : ::testing::Test {
    int asked[2] = {-1, -1}, answers[2] = {-1, -1};
    void SetUp() override {
        ASSERT_EQ(pipe(asked), 0);
        ASSERT_EQ(pipe(answers), 0);
    }
    void TearDown() override {
        for (int fd : {asked[0], asked[1], answers[0], answers[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    std::string questions() {
        fcntl(asked[0], F_SETFL, O_NONBLOCK);
        char bytes[64];
        const ssize_t got = read(asked[0], bytes, sizeof bytes);
        return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string{};
    }
};

TEST_F(PipeTerminal, AsksAndReadsTheAnswer) {
    const std::string_view answer = "x\x1b[1;80R\x1b[?1;2c";
    ASSERT_EQ(write(answers[1], answer.data(), answer.size()),
              static_cast<ssize_t>(answer.size()));
    int row = 0, column = 0;
    EXPECT_TRUE(ask_cursor_position(answers[0], asked[1], 5000, row, column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 80);
    EXPECT_EQ(questions(), "\x1b[6n\x1b[c");
}

TEST_F(PipeTerminal, GivesUpWhenNoAnswerComes) {
    int row = 7, column = 7;
    EXPECT_FALSE(ask_cursor_position(answers[0], asked[1], 30, row, column));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    close(answers[1]);  // a terminal that went away: no wait at all
    answers[1] = -1;
    EXPECT_FALSE(ask_cursor_position(answers[0], asked[1], 60'000, row, column));
}

}  // namespace
}  // namespace norvalix::terminal

// Data no editor meant: every byte value printed, and lines of a megabyte read back whole.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace norvalix::test {
namespace {

// The grid as 25 rows of 80 bytes, nothing trimmed.
using Grid = std::vector<std::string>;

Grid whole_grid() {
    Grid rows;
    for (const ScreenRow& row : screen_image().cells) rows.emplace_back(row.begin(), row.end());
    return rows;
}

// A byte put into a grid at row, column (counted from 1).
struct Cell {
    int row;
    int column;
    char byte;
};

class HostileDataTest : public ConsoleTest {
protected:
    // Every cell of the screen holds '.', so that a blank written shows; then the text window
    // is rows 4 to 22 and the cursor at row 10, column 20.
    void prepare() {
        restart();
        reset_text_window();
        for (int row = 1; row <= screen_rows; ++row) print_text(std::string(80, '.'));
        set_text_window(4, 22);
        position_cursor(10, 20);
    }

    static Grid background() { return Grid(screen_rows, std::string(80, '.')); }

    static Grid with(Grid grid, const std::vector<Cell>& cells) {
        for (const Cell& c : cells)
            grid[static_cast<std::size_t>(c.row - 1)][static_cast<std::size_t>(c.column - 1)] =
                c.byte;
        return grid;
    }

    // The window rows 4 to 22 blank, the rest as `grid` holds it.
    static Grid window_blanked(Grid grid) {
        for (int row = 4; row <= 22; ++row)
            grid[static_cast<std::size_t>(row - 1)] = std::string(80, ' ');
        return grid;
    }
};

// "A", the byte, "Z" printed as a line at row 10, column 20 of the window rows 4 to 22: a byte
// that is no control of the Console stands between the two letters as itself, and each control
// does its own action and nothing else.
TEST_F(HostileDataTest, EveryByteIsItsGlyphOrTheConsolesControlAction) {
    struct Expected {
        Grid grid;
        std::pair<int, int> cursor;  // after the line end of print_line
        int bells;
    };
    const auto expected_for = [](int byte) -> Expected {
        const Grid g = background();
        switch (byte) {
        case 7:  // the bell, no cell
            return {with(g, {{10, 20, 'A'}, {10, 21, 'Z'}}), {11, 1}, 1};
        case 9:  // blanks to the next tab stop, column 25
            return {with(g, {{10, 20, 'A'}, {10, 21, ' '}, {10, 22, ' '}, {10, 23, ' '},
                             {10, 24, ' '}, {10, 25, 'Z'}}),
                    {11, 1}, 0};
        case 10:
        case 13:  // a line end
            return {with(g, {{10, 20, 'A'}, {11, 1, 'Z'}}), {12, 1}, 0};
        case 11:  // column 1 of the window's top row
            return {with(g, {{10, 20, 'A'}, {4, 1, 'Z'}}), {5, 1}, 0};
        case 12:  // the window blanked (rows 1 to 3 and 23 to 25 kept), then its top row
            return {with(window_blanked(g), {{4, 1, 'Z'}}), {5, 1}, 0};
        case 28:  // one cell right
            return {with(g, {{10, 20, 'A'}, {10, 22, 'Z'}}), {11, 1}, 0};
        case 29:  // one cell left: Z over A
            return {with(g, {{10, 20, 'Z'}}), {11, 1}, 0};
        case 30:  // one row up; the line end comes back to row 10
            return {with(g, {{10, 20, 'A'}, {9, 21, 'Z'}}), {10, 1}, 0};
        case 31:  // one row down
            return {with(g, {{10, 20, 'A'}, {11, 21, 'Z'}}), {12, 1}, 0};
        default:
            return {with(g, {{10, 20, 'A'}, {10, 21, static_cast<char>(byte)}, {10, 22, 'Z'}}),
                    {11, 1}, 0};
        }
    };
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE("byte " + std::to_string(byte));
        prepare();
        const int bells_before = backend.bells();
        print_line(std::string{'A', static_cast<char>(byte), 'Z'});
        const Expected expected = expected_for(byte);
        EXPECT_EQ(whole_grid(), expected.grid);
        EXPECT_EQ(cursor(), expected.cursor);
        EXPECT_EQ(backend.bells() - bells_before, expected.bells);
        EXPECT_EQ(queued_key_count(), 0U);
    }
}

// A form feed on row 25 outside the window blanks the window, not row 25, and goes to the
// window's top row.
TEST_F(HostileDataTest, FormFeedOnRow25LeavesRow25) {
    prepare();
    position_cursor(25, 10);
    print_text("A\x0c" "Z");
    EXPECT_EQ(whole_grid(), with(window_blanked(background()), {{25, 10, 'A'}, {4, 1, 'Z'}}));
    EXPECT_EQ(cursor(), std::make_pair(4, 2));
}

class LongLinesTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "norvalix-long-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override {
        ConsoleTest::TearDown();
        std::filesystem::remove_all(directory_);
    }
    std::string write(const std::string& bytes) {
        const std::string path = (directory_ / "long").string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::filesystem::path directory_;
};

// `length` bytes of every value but 0, 10, 13 and 26, in a cycle that does not divide any
// power of two, so that no two lines look alike at the same offset.
std::string filler(std::size_t length, int seed) {
    std::string text;
    text.reserve(length);
    int value = seed;
    while (text.size() < length) {
        value = value % 255 + 1;
        if (value == 10 || value == 13 || value == 26) continue;
        text.push_back(static_cast<char>(value));
    }
    return text;
}

TEST_F(LongLinesTest, LinesOfAMegabyteAreReadWhole) {
    constexpr std::size_t megabyte = 1024 * 1024;
    // A line feed and a NUL inside a long line: the line feed stays, the NUL is dropped.
    std::string with_controls = filler(megabyte, 7);
    with_controls[megabyte / 3] = '\n';
    std::string stored = with_controls;
    for (std::size_t at = 4096; at < stored.size(); at += 65536) stored.insert(at, 1, '\0');

    const std::vector<std::string> lines = {
        filler(megabyte, 1),     filler(megabyte - 1, 2), "short",
        filler(megabyte + 1, 3), with_controls,           "",
        filler(3 * megabyte + 17, 4),
    };
    std::string file;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        file += (i == 4 ? stored : lines[i]) + "\r\n";
    file += lines.back();  // the last line ended by the end of the file
    const std::string path = write(file);

    open_for_reading(1, path);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        ASSERT_FALSE(at_end_of_file(1));
        const std::string_view line = read_file_line(1);
        ASSERT_EQ(line.size(), lines[i].size());
        EXPECT_TRUE(line == lines[i]);  // not EXPECT_EQ: a failure would print megabytes
    }
    EXPECT_TRUE(at_end_of_file(1));
    EXPECT_TRUE(failures().empty());
}

// `length` bytes cycling through 32 to 255: no control of the Console among them.
std::string printable(std::size_t length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(32 + i % 224);
    return text;
}

// A megabyte line printed runs on across rows and scrolls the window like any text: the grid
// afterwards holds its last rows, and nothing outside the window moved.
TEST_F(LongLinesTest, AMegabyteLinePrintedScrollsOnlyTheWindow) {
    const std::string line = printable(1024 * 1024);
    const std::string path = write(line + "\r\n");
    reset_text_window();
    for (int row = 1; row <= 25; ++row) print_text(std::string(80, '.'));
    set_text_window(4, 22);
    open_for_reading(1, path);
    print_line(read_file_line(1));
    const Grid rows = whole_grid();
    for (int row : {1, 2, 3, 23, 24, 25})
        EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], std::string(80, '.'));
    // 1 MiB is 13107 rows and 16 bytes: the window shows the rows that end the line, then the
    // blank row of the line end.
    const std::size_t full_rows = line.size() / 80;
    const std::size_t rest = line.size() % 80;
    EXPECT_EQ(rows[20], line.substr(line.size() - rest) + std::string(80 - rest, ' '));
    EXPECT_EQ(rows[19], line.substr((full_rows - 1) * 80, 80));
    EXPECT_EQ(rows[21], std::string(80, ' '));
    EXPECT_EQ(cursor(), std::make_pair(22, 1));
}

}  // namespace
}  // namespace norvalix::test

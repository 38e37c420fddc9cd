// The screen model: line ends, the fit test, wrapping, control characters, the text window,
// clearing, positioning and the routing of their failures.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console_fixture.h"

namespace norvalix::test {
namespace {

using ScreenTest = ConsoleTest;

// ---- Line ends ----

struct LineEndCase {
    const char* name;
    int top, bottom;
    int row;             // where the line end starts, column 1
    const char* labels;  // the rows afterwards, as `labelled` reads them
    std::pair<int, int> cursor;
};

// A line end moves the cursor one row down until it is on the window's bottom row; there the
// window's rows move up instead. With a window of 4 to 22 and the cursor on 22, R4 is lost, R5 to
// R22 move to rows 4 to 21, row 22 turns blank and the rows outside keep their labels. Row 25
// below a band has no row under it, so a line end there scrolls the band and puts the cursor on
// the band's bottom row.
TEST_F(ScreenTest, LineEndMovesDownOrScrollsTheWindow) {
    const LineEndCase cases[] = {
        {"inside the window", 1, 25, 5, "1-25", {6, 1}},
        {"inside a band", 4, 22, 10, "1-25", {11, 1}},
        {"bottom of a band", 4, 22, 22, "1-3 5-22 _ 23-25", {22, 1}},
        {"bottom of the whole screen", 1, 25, 25, "2-25 _", {25, 1}},
        {"row 25 in rows 24 to 25", 24, 25, 25, "1-23 25 _", {25, 1}},
        {"one-row window on row 25", 25, 25, 25, "1-24 _", {25, 1}},
        {"one-row window on row 1", 1, 1, 1, "_ 2-25", {1, 1}},
        {"row 25 below a band", 4, 22, 25, "1-3 5-22 _ 23-25", {22, 1}},
        {"row 25 below a one-row window", 1, 1, 25, "_ 2-25", {1, 1}},
    };
    for (const LineEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        label_rows();
        set_text_window(c.top, c.bottom);
        // The position comes after the window because set_text_window moves the cursor to the
        // window's top row, and because the rows accepted depend on the window in force.
        position_cursor(c.row, 1);
        print_line();
        EXPECT_EQ(grid(), labelled(c.labels));
        EXPECT_EQ(cursor(), c.cursor);
    }
}

// ---- Full rows and the past-the-end position ----

TEST_F(ScreenTest, AFullRowLeavesTheCursorPastItsEnd) {
    // Eighty characters from column 1 end in column 80. The cursor then reports column 81 and
    // stays on row 2 until something more is printed.
    const std::string rule(80, '=');
    position_cursor(2, 1);
    print_text(rule);
    EXPECT_EQ(cursor(), std::make_pair(2, 81));
    EXPECT_EQ(screen_image().cursor_column, 80);  // drawn in the last column

    print_line();  // counts from the filled row: one row down, no blank row
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
    print_line(rule);
    print_text("next");
    EXPECT_EQ(grid(), grid_with({{2, rule}, {3, rule}, {4, "next"}}));
}

// After a full row the cursor waits past column 80, so the next text finds no room and starts on
// the row below. The move is put off until there is something to print, which lets row 25 be
// filled without losing row 1.
TEST_F(ScreenTest, TwentyFiveFullRowsFillTheScreenWithoutScrolling) {
    std::vector<std::string> expected;
    for (int row = 1; row <= screen_rows; ++row) {
        expected.emplace_back(80, static_cast<char>('A' + row - 1));
        print_text(expected.back());
    }
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(cursor(), std::make_pair(25, 81));

    print_text("Z");  // only now does the screen move
    expected.erase(expected.begin());
    expected.emplace_back("Z");
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(cursor(), std::make_pair(25, 2));
}

TEST_F(ScreenTest, RowTwentyFiveScrollsOnlyOnALineEnd) {
    label_rows();
    const std::string text(78, 't');
    position_cursor(25, 1);
    print_text(text);
    std::vector<std::string> expected = labelled("1-24");
    expected.push_back(text);
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(cursor(), std::make_pair(25, 79));

    print_line();
    expected = labelled("2-24");
    expected.push_back(text);
    expected.emplace_back();
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
}

TEST_F(ScreenTest, AFullLineOnRowTwentyFourEndsOnRowTwentyFive) {
    label_rows();
    const std::string rule(80, '-');
    position_cursor(24, 1);
    print_line(rule);
    // The "_" holds the place of row 24, index 23, for the rule. R25 is still expected because the
    // line end makes one move down, onto row 25, without scrolling.
    std::vector<std::string> expected = labelled("1-23 _ 25");
    expected[23] = rule;
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
}

TEST_F(ScreenTest, ALongLineWrapsInsideABand) {
    const std::string line = std::string(80, 'a') + std::string(20, 'b');

    label_rows();
    set_text_window(4, 22);
    print_line(line);
    std::vector<std::string> expected = labelled("1-3 _ _ 6-25");
    expected[3] = std::string(80, 'a');
    expected[4] = std::string(20, 'b');
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(cursor(), std::make_pair(6, 1));

    // On the bottom row the wrap scrolls once and the line end once more.
    label_rows();
    set_text_window(4, 22);
    position_cursor(22, 1);
    print_line(line);
    // The 80 'a' cover R22 on row 22. The wrap moves them to row 21 and the 20 'b' go on row 22;
    // the line end then moves both up to rows 20 and 21 and blanks row 22. R4 and R5 are scrolled
    // out, so R6 to R21 stand on rows 4 to 19.
    expected = labelled("1-3 6-21 _ _ _ 23-25");
    expected[19] = std::string(80, 'a');
    expected[20] = std::string(20, 'b');
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(cursor(), std::make_pair(22, 1));
}

TEST_F(ScreenTest, TextEndingInColumnEightyOfTheBottomRowScrollsNothing) {
    label_rows();
    set_text_window(4, 22);
    position_cursor(22, 1);
    print_text(std::string(80, 'x'));
    std::vector<std::string> expected = labelled("1-25");
    expected[21] = std::string(80, 'x');
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(cursor(), std::make_pair(22, 81));
}

// ---- The fit test ----

struct FitCase {
    const char* name;
    int column;  // where the text starts on row 1; 81 after a full row of 'p'
    std::size_t length;
    Rows rows;   // rows holding text afterwards
    std::pair<int, int> cursor;
};

// The room is 81 minus the cursor's column. A text longer than the room moves to column 1 of the
// next row before its first character, unless it starts in column 1 already. From column 5 the
// room is 76, so 76 characters stay and 77 move. From column 50 the room is 31: 100 characters
// move to row 2, fill it and wrap the last 20 onto row 3.
TEST_F(ScreenTest, TheFitTestMovesATextThatDoesNotFitToTheNextRow) {
    const std::string p80(80, 'p');
    const FitCase cases[] = {
        {"room 76, 78 characters", 5, 78, {{2, std::string(78, 't')}}, {2, 79}},
        {"room 76, 77 characters", 5, 77, {{2, std::string(77, 't')}}, {2, 78}},
        {"ends exactly in column 80", 5, 76, {{1, "    " + std::string(76, 't')}}, {1, 81}},
        {"from column 1 it wraps instead", 1, 100,
         {{1, std::string(80, 't')}, {2, std::string(20, 't')}}, {2, 21}},
        {"moved once, then wrapped", 50, 100,
         {{2, std::string(80, 't')}, {3, std::string(20, 't')}}, {3, 21}},
        {"past the end the room is 0", 81, 1, {{1, p80}, {2, "t"}}, {2, 2}},
        {"an empty text is never moved", 81, 0, {{1, p80}}, {1, 81}},
        {"an empty text in mid-row", 40, 0, {}, {1, 40}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // position_cursor refuses column 81, so the past-the-end position is reached by filling a
        // row.
        if (c.column == 81) print_text(p80);
        else position_cursor(1, c.column);
        print_text(std::string(c.length, 't'));
        EXPECT_EQ(grid(), grid_with(c.rows));
        EXPECT_EQ(cursor(), c.cursor);
    }
}

TEST_F(ScreenTest, TheFitTestIsMadeOncePerCallOnTheWholeText) {
    print_text(std::string(30, 'a'));
    print_text(std::string(30, 'b'));  // room 50: fits
    print_text(std::string(20, 'c'));  // room 20: fits, the cursor goes past the end
    print_text(std::string(2, 'd'));   // room 0: next row
    // At column 3, with room 78: the whole text of 83 characters counts, not the piece
    // before its first line end.
    print_text("ee\r" + std::string(80, 'f'));
    // The last text is 2 + 1 + 80 = 83 characters, so all of it moves to row 3; the carriage
    // return then leads to row 4, which the 80 'f' fill. Measured by the piece "ee" alone, it
    // would have stayed on row 2, right after "dd".
    EXPECT_EQ(grid(), grid_with({{1, std::string(30, 'a') + std::string(30, 'b') +
                                       std::string(20, 'c')},
                               {2, "dd"},
                               {3, "ee"},
                               {4, std::string(80, 'f')}}));
    EXPECT_EQ(cursor(), std::make_pair(4, 81));
}

// ---- Control characters and glyphs ----

struct ControlCase {
    const char* name;
    int top, bottom;
    std::pair<int, int> start;  // column 81: after a full row of 'p'
    std::string text;
    Rows rows;
    std::pair<int, int> cursor;
    int bells;
};

// Tab stops are columns 9, 17 and so on in steps of 8: a tab after "a" fills columns 2 to 8 and
// 'b' lands in 9, while a tab on column 9 goes on to 17. From column 74 the next stop is 81, the
// past-the-end position. The moves 28 to 31 write no cell and stop at an edge, except that 28 from
// the past-the-end position wraps to the next row.
TEST_F(ScreenTest, ControlCharactersActOnTheCursor) {
    const std::string p80(80, 'p');
    const std::string b8(8, ' ');
    // A hex escape takes in the hex digits that follow it, and 'b' is one, so "\x1c" and "b" stand
    // as two literals that the language joins. A carriage return past the end depends on the call:
    // within one text it ends row 1 and 'b' goes on row 2; at the start of a new text the fit test
    // first moves to row 2, so 'b' goes on row 3.
    const ControlCase cases[] = {
        {"7 rings the bell", 1, 25, {1, 1}, "a\ab", {{1, "ab"}}, {1, 3}, 1},
        {"9 to the first stop", 1, 25, {1, 1}, "a\tb", {{1, "a       b"}}, {1, 10}, 0},
        {"9 on a stop goes to the next", 1, 25, {1, 1}, "12345678\tb",
         {{1, "12345678" + b8 + "b"}}, {1, 18}, 0},
        {"9 up to the past-the-end", 1, 25, {1, 74}, "\t", {}, {1, 81}, 0},
        {"9 past the end wraps first", 1, 25, {1, 1}, p80 + "\tb", {{1, p80}, {2, b8 + "b"}},
         {2, 10}, 0},
        {"9 at column 75 fills the row, then wraps", 1, 25, {1, 75}, "\tb", {{2, "b"}}, {2, 2}, 0},
        {"10 is a line end", 1, 25, {1, 1}, "a\nb", {{1, "a"}, {2, "b"}}, {2, 2}, 0},
        {"13 is a line end", 1, 25, {1, 1}, "a\rb", {{1, "a"}, {2, "b"}}, {2, 2}, 0},
        {"13 past the end moves one row", 1, 25, {1, 1}, p80 + "\rb", {{1, p80}, {2, "b"}},
         {2, 2}, 0},
        {"a fit test first, then 13", 1, 25, {1, 81}, "\rb", {{1, p80}, {3, "b"}}, {3, 2}, 0},
        {"13 at the bottom scrolls", 4, 22, {22, 1}, "a\rb", {{21, "a"}, {22, "b"}}, {22, 2}, 0},
        {"11 goes to the window's top", 4, 22, {10, 5}, "\vb", {{4, "b"}}, {4, 2}, 0},
        {"28 right", 1, 25, {1, 1}, "\x1c\x1c" "b", {{1, "  b"}}, {1, 4}, 0},
        {"28 stops in column 80", 1, 25, {1, 80}, "\x1c", {}, {1, 80}, 0},
        // A text printed from column 1 has no fit test: a control may follow a full row in it.
        {"28 from the past-the-end position wraps", 1, 25, {1, 1}, p80 + "\x1c" "b",
         {{1, p80}, {2, "b"}}, {2, 2}, 0},
        {"29 left", 1, 25, {1, 5}, "\x1d" "b", {{1, "   b"}}, {1, 5}, 0},
        {"29 stops in column 1", 1, 25, {1, 1}, "\x1d" "b", {{1, "b"}}, {1, 2}, 0},
        {"29 from the past-the-end position goes to column 79", 1, 25, {1, 1},
         p80 + "\x1d" "b", {{1, std::string(78, 'p') + "bp"}}, {1, 80}, 0},
        {"30 up", 4, 22, {10, 1}, "\x1e" "b", {{9, "b"}}, {9, 2}, 0},
        {"30 stops on the top row", 4, 22, {4, 1}, "\x1e" "b", {{4, "b"}}, {4, 2}, 0},
        {"30 from row 25 to the bottom row", 4, 22, {25, 1}, "\x1e" "b", {{22, "b"}}, {22, 2}, 0},
        {"31 down", 4, 22, {10, 1}, "\x1f" "b", {{11, "b"}}, {11, 2}, 0},
        {"31 stops on the bottom row", 4, 22, {22, 1}, "\x1f" "b", {{22, "b"}}, {22, 2}, 0},
        {"31 stays on row 25", 4, 22, {25, 1}, "\x1f" "b", {{25, "b"}}, {25, 2}, 0},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        set_text_window(c.top, c.bottom);
        if (c.start.second == 81) {
            print_text(p80);
        } else {
            position_cursor(c.start.first, c.start.second);
        }
        // One backend serves all the cases, so the rings are taken as a difference and not as a
        // total.
        const int bells_before = backend.bells();
        print_text(c.text);
        EXPECT_EQ(grid(), grid_with(c.rows));
        EXPECT_EQ(cursor(), c.cursor);
        EXPECT_EQ(backend.bells() - bells_before, c.bells);
    }
}

// A form feed inside a text blanks the 19 rows of the window and puts the cursor at 4,1, where 'b'
// follows. Row 25 keeps its label, unlike after clear_window, which blanks it too.
TEST_F(ScreenTest, FormFeedBlanksTheWindowButNotRowTwentyFive) {
    label_rows();
    set_text_window(4, 22);
    position_cursor(10, 5);
    print_text("\fb");
    std::vector<std::string> expected = labelled("1-3 _19 23-25");
    expected[3] = "b";
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(cursor(), std::make_pair(4, 2));
}

TEST_F(ScreenTest, EveryOtherByteIsWrittenAsItsGlyph) {
    std::string text;
    for (int byte = 0; byte < 256; ++byte) {
        const bool acts = byte == 7 || (byte >= 9 && byte <= 13) || (byte >= 28 && byte <= 31);
        if (!acts) text += static_cast<char>(byte);
    }
    // 256 bytes less the 10 that act: 7, 9 to 13 and 28 to 31. The cells and the cursor expected
    // below follow from this number.
    ASSERT_EQ(text.size(), 246u);
    print_text(text);
    std::string shown;
    for (int row = 1; row <= 4; ++row) {
        // The cells are read raw, since row_text cuts trailing blanks and would shift the bytes
        // after them. The 246 bytes take three rows of 80 and 6 cells of the fourth, which leaves
        // 74 blanks and the cursor at 4,7.
        const ScreenRow& cells = screen_image().cells[static_cast<std::size_t>(row - 1)];
        shown.append(cells.begin(), cells.end());
    }
    EXPECT_EQ(shown.substr(0, text.size()), text);
    EXPECT_EQ(shown.substr(text.size()), std::string(320 - text.size(), ' '));
    EXPECT_EQ(cursor(), std::make_pair(4, 7));
    EXPECT_EQ(backend.bells(), 0);
}

// ---- Text window, clearing, positioning ----

TEST_F(ScreenTest, SettingTheWindowMovesTheCursorAndClearsNothing) {
    label_rows();
    position_cursor(10, 7);
    set_text_window(4, 22);
    EXPECT_EQ(grid(), labelled("1-25"));
    EXPECT_EQ(cursor(), std::make_pair(4, 1));
    EXPECT_EQ(std::make_pair(window_top(), window_bottom()), std::make_pair(4, 22));

    position_cursor(25, 80);  // row 25 is always reachable
    print_text("x");
    EXPECT_EQ(cursor(), std::make_pair(25, 81));
    // The label's three characters, 76 blanks and the 'x' make 80: moving the cursor along the row
    // wrote nothing.
    EXPECT_EQ(row_text(25), "R25" + std::string(76, ' ') + "x");

    reset_text_window();
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(window_top(), window_bottom()), std::make_pair(1, 25));
}

struct ClearCase {
    int top, bottom;
    const char* labels;
};

// Row 25 is blanked even when the window does not reach it: with 4 to 22, rows 1 to 3 and 23 to 24
// keep their labels. The cursor goes to column 1 of the window's top row.
TEST_F(ScreenTest, ClearWindowBlanksTheWindowAndRowTwentyFive) {
    const ClearCase cases[] = {
        {24, 25, "1-23 _ _"},
        {1, 1, "_ 2-24 _"},
        {4, 22, "1-3 _19 23-24 _"},
        {1, 25, "_25"},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + " to " + std::to_string(c.bottom));
        label_rows();
        set_text_window(c.top, c.bottom);
        position_cursor(25, 9);
        clear_window();
        EXPECT_EQ(grid(), labelled(c.labels));
        EXPECT_EQ(cursor(), std::make_pair(c.top, 1));
    }
}

// ---- Failures of the window and the cursor ----

struct BadCall {
    const char* name;
    bool window;  // set_text_window(a, b), else position_cursor(a, b)
    int a, b;
};

// With the window at 4 to 22, rows 3 and 23 are refused though they are on the screen; row 25 is
// accepted, but not with column 0. The bounds of a window must satisfy 1 <= top <= bottom <= 25.
TEST_F(ScreenTest, BadWindowsAndPositionsRaiseIllegalFunctionCall) {
    const BadCall cases[] = {
        {"window top 0", true, 0, 10},    {"window top above bottom", true, 5, 4},
        {"window bottom 26", true, 1, 26}, {"window 0 to 0", true, 0, 0},
        {"row above the window", false, 3, 1}, {"row below the window", false, 23, 1},
        {"row 0", false, 0, 1},           {"row 26", false, 26, 1},
        {"column 0", false, 10, 0},       {"column 81", false, 10, 81},
        {"column 0 on row 25", false, 25, 0},
    };
    for (const BadCall& c : cases) {
        SCOPED_TRACE(c.name);
        // restart empties the script, so the handler has no reply and ends the run on its first
        // call, and failures() holds this case's number alone.
        restart();
        set_text_window(4, 22);
        position_cursor(10, 5);
        try {
            if (c.window) set_text_window(c.a, c.b);
            else position_cursor(c.a, c.b);
            ADD_FAILURE() << "the call returned";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, exit_status::failed);  // the handler ended the run
        }
        EXPECT_EQ(failures(), std::vector<int>{error::illegal_function_call});
        // A refused call leaves the window and the cursor as they were, so a retry starts from the
        // same state.
        EXPECT_EQ(std::make_pair(window_top(), window_bottom()), std::make_pair(4, 22));
        EXPECT_EQ(cursor(), std::make_pair(10, 5));
    }
}

TEST_F(ScreenTest, AFailedCallIsPerformedAgainAfterTheHandlerReturns) {
    set_text_window(4, 22);
    // The handler widens the window, so the same call succeeds when it is performed again.
    script_handler({Reply::retry}, [](int) { reset_text_window(); });
    // Row 3 lies above the window, so the first attempt fails. The handler's reset opens rows 1 to
    // 25 and moves the cursor to 1,1; the repeated call then puts it at 3,7.
    position_cursor(3, 7);
    EXPECT_EQ(failures(), std::vector<int>{error::illegal_function_call});
    EXPECT_EQ(cursor(), std::make_pair(3, 7));
}

TEST_F(ScreenTest, TheHandlerIsCalledAgainForAsLongAsTheCauseStays) {
    // Two replies are scripted and the window 0 to 1 stays wrong, so calls 1 and 2 retry and call
    // 3, beyond the list, ends the program. That makes three recorded numbers.
    script_handler({Reply::retry, Reply::retry});
    EXPECT_THROW(set_text_window(0, 1), ProgramEnd);
    EXPECT_EQ(failures(), std::vector<int>(3, error::illegal_function_call));
}

TEST_F(ScreenTest, AFailureWhileTheHandlerRunsIsNotHandledAgain) {
    // The action itself fails, with window 9 to 2, while the failure of row 0 is being handled.
    // The second failure leaves through the handler and position_cursor as UnhandledFailure, so
    // the scripted retry is not reached and one number is recorded.
    script_handler({Reply::retry}, [](int) { set_text_window(9, 2); });
    try {
        position_cursor(0, 1);
        ADD_FAILURE() << "the call returned";
    } catch (const UnhandledFailure& failure) {
        EXPECT_EQ(failure.error_number, error::illegal_function_call);
    }
    EXPECT_EQ(failures(), std::vector<int>{error::illegal_function_call});

    // Handling is over: the next failure reaches the handler again.
    script_handler({Reply::retry}, [](int) { reset_text_window(); });
    set_text_window(2, 3);
    position_cursor(20, 1);
    EXPECT_EQ(failures(), std::vector<int>{error::illegal_function_call});
    EXPECT_EQ(cursor(), std::make_pair(20, 1));
}

TEST_F(ScreenTest, AFailureWithNoHandlerIsUnhandled) {
    // Takes away the handler that SetUp installed; the failure of column 0 then comes out as
    // UnhandledFailure instead of ProgramEnd.
    set_error_handler(nullptr);
    EXPECT_THROW(position_cursor(1, 0), UnhandledFailure);
}

// ---- Presenting ----

// Every wait leaves the backend showing the grid and cursor as they are, whichever way they
// were written; the backend hears of a wait only when something changed since the last one
// (a row written over with what it held counts as unchanged).
TEST_F(ScreenTest, AWaitPresentsEveryChangeAndNothingElse) {
    struct Step {
        const char* name;
        std::function<void()> act;
        // Whether the wait after the step must present. The outcome counts, not the writing: an
        // "x" cleared again before the wait is no change.
        bool changes;
    };
    // Each write but the cursor moves leaves the cursor where the step before left it, so
    // that only the cells tell the change.
    const Step steps[] = {
        {"text", [] { print_text("abc"); }, true},
        {"nothing", [] {}, false},
        {"the same text over itself", [] { position_cursor(1, 1); print_text("abc"); }, false},
        {"a cell", [] { position_cursor(2, 1); print_text("d"); position_cursor(1, 4); }, true},
        {"text wrapping onto the next row",
         [] { position_cursor(3, 78); print_text("wxyz"); position_cursor(1, 4); }, true},
        {"the blanks of a tab over text",
         [] { position_cursor(1, 2); print_text("\t"); position_cursor(1, 4); }, true},
        {"every row labelled", [] { label_rows(); }, true},
        {"the cursor to the foot of a band", [] { set_text_window(5, 9); position_cursor(9, 1); },
         true},
        {"a line end that scrolls the band", [] { print_text("\r"); }, true},
        {"another, over a blank bottom row", [] { print_text("\r"); }, true},
        {"the cursor to row 25", [] { reset_text_window(); position_cursor(25, 1); }, true},
        {"a line end that scrolls the screen", [] { print_line(""); }, true},
        {"row 25 written", [] { print_text("x"); position_cursor(1, 1); }, true},
        {"clearing", [] { clear_window(); }, true},
        {"clearing a blank screen", [] { clear_window(); }, false},
        {"text cleared before the wait", [] { print_text("x"); clear_window(); }, false},
        {"a form feed on a blank screen", [] { print_text("\f"); }, false},
    };
    int presents = 0;
    ScreenImage shown;
    backend.keep_presented(false);
    // The image is copied at the moment it is presented, so the comparison below checks what the
    // backend was given and not the grid as it later became.
    backend.on_present([&](const ScreenImage& image) {
        ++presents;
        shown = image;
    });
    // This wait settles what the fresh Console may still have to show, so that it is not counted
    // against the first step.
    wait_for_input(0);
    // The steps build on each other, with no restart between them: "the same text over itself" is
    // no change because "abc" is already on row 1 with the cursor at 1,4. Moving or dropping a
    // step can change what a later one must report.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = presents;
        step.act();
        wait_for_input(0);
        EXPECT_EQ(presents - before, step.changes ? 1 : 0);
        const ScreenImage& now = screen_image();
        EXPECT_EQ(shown.cells, now.cells);
        EXPECT_EQ(std::make_pair(shown.cursor_row, shown.cursor_column),
                  std::make_pair(now.cursor_row, now.cursor_column));
    }
}

}  // namespace
}  // namespace norvalix::test

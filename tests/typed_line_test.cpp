// The typed line: editing keys, the length limit, the line end after ENTER, the break ways
// out of it, and the key poll.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console_fixture.h"

namespace norvalix::test {
namespace {

// Keys as the keyboard queue holds them: one character, or character 0 and the scan code.
std::string extended(unsigned char scan_code) { return {'\0', static_cast<char>(scan_code)}; }
const std::string Left = extended(scan::left), Right = extended(scan::right),
                  Home = extended(scan::home), End = extended(scan::end),
                  Ins = extended(scan::insert), Del = extended(scan::del),
                  CtrlLeft = extended(scan::ctrl_left), CtrlRight = extended(scan::ctrl_right),
                  CtrlEnd = extended(scan::ctrl_end);
const std::string Enter = "\r", Backspace = "\b", Esc = "\x1b", CtrlC = "\x03",
                  CtrlBreak = "\x1c";

const std::string break_notice = "*Break*";
const std::string any_key_notice = "Hit any key to return to system";

class TypedLineTest : public ConsoleTest {
protected:
    /// Schedules `keys` (in the form above) to be typed at virtual time `at`.
    void keys_at(std::int64_t at, std::string_view keys) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == '\0') {
                backend.press_extended_at(at, static_cast<unsigned char>(keys[++i]));
            } else {
                backend.type_at(at, keys.substr(i, 1));
            }
        }
    }
    void keys(std::string_view keys) { keys_at(backend.elapsed(), keys); }
};

// ---- Editing ----

struct EditCase {
    const char* name;
    std::string keys;  // ENTER follows
    std::string typed;
    int bells;
};

TEST_F(TypedLineTest, EditingKeysChangeTheTypedText) {
    const EditCase cases[] = {
        {"plain text", "abc", "abc", 0},
        {"ENTER alone", "", "", 0},
        {"overtype", "abc" + Left + Left + "X", "aXc", 0},
        {"overtype past the end appends", "abc" + Left + "XYZ", "abXYZ", 0},
        {"Insert inserts", "abc" + Left + Left + Ins + "XY", "aXYbc", 0},
        {"Insert again overtypes", "abc" + Home + Ins + "X" + Ins + "Y", "XYbc", 0},
        {"Backspace at the end", "abc" + Backspace, "ab", 0},
        {"Backspace in the middle", "abc" + Left + Backspace, "ac", 0},
        {"Backspace at the start deletes at it", "abc" + Home + Backspace, "bc", 0},
        {"Backspace on nothing", Backspace + "a", "a", 0},
        {"Delete at the edit position", "abc" + Home + Right + Del, "ac", 0},
        {"Delete at the end does nothing", "abc" + Del, "abc", 0},
        {"Left stops at the start", "abc" + Home + Left + "X", "Xbc", 0},
        {"Right stops at the end", "ab" + Right + "c", "abc", 0},
        {"Home then End", "abc" + Home + End + "d", "abcd", 0},
        {"Ctrl-Left to the last word", "one two three" + CtrlLeft + "X", "one two Xhree", 0},
        {"Ctrl-Left twice", "one two three" + CtrlLeft + CtrlLeft + "X", "one Xwo three", 0},
        {"Ctrl-Left inside a word", "one two" + Left + CtrlLeft + "X", "one Xwo", 0},
        {"Ctrl-Left stops at the start", "  ab" + CtrlLeft + CtrlLeft + "X", "X ab", 0},
        {"Ctrl-Right to the next word", "one two three" + Home + CtrlRight + "X",
         "one Xwo three", 0},
        {"Ctrl-Right over blanks", "one  , two" + Home + CtrlRight + "X", "one  , Xwo", 0},
        {"Ctrl-Right stops at the end", "one two" + Home + CtrlRight + CtrlRight + CtrlRight + "!",
         "one two!", 0},
        {"Ctrl-End erases to the end", "abcdef" + Left + Left + Left + CtrlEnd + "X", "abcX", 0},
        {"Esc erases everything", "abc" + Left + Esc + "d", "d", 0},
        {"Up rings", "ab" + extended(scan::up) + "c", "abc", 1},
        {"Down rings", "ab" + extended(scan::down) + "c", "abc", 1},
        {"F1 and F10 ring", "ab" + extended(scan::f1) + extended(scan::f10), "ab", 2},
        {"control characters ring", "a\x01\t\n\x1a" "b", "ab", 4},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const int bells_before = backend.bells();
        keys(c.keys + Enter);
        EXPECT_EQ(read_typed_line("? "), c.typed);
        std::string shown = "? " + c.typed;  // the screen shows what is returned
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(grid(), grid_with({{1, shown}}));
        EXPECT_EQ(cursor(), std::make_pair(2, 1));
        EXPECT_EQ(backend.bells() - bells_before, c.bells);
    }
}

TEST_F(TypedLineTest, TheCursorStandsAtTheEditPositionWhileTyping) {
    keys("abc" + Left + Left);
    EXPECT_THROW(read_typed_line("? "), OutOfInput);  // stopped at the prompt, waiting
    const ScreenImage& shown = backend.presented().back();
    EXPECT_TRUE(shown.cursor_visible);
    EXPECT_EQ(std::make_pair(shown.cursor_row, shown.cursor_column), std::make_pair(1, 4));
}

TEST_F(TypedLineTest, AnEditThatLeavesTheCursorWhereItStoodIsShown) {
    keys("abc" + Left + Left);
    keys_at(10, Del);  // "ac": only cells change, the cursor stays on the edit position
    EXPECT_THROW(read_typed_line("? "), OutOfInput);
    const ScreenImage& shown = backend.presented().back();
    const ScreenRow& row = shown.cells[0];
    EXPECT_EQ(std::string(row.begin(), row.begin() + 6), "? ac  ");
    EXPECT_EQ(std::make_pair(shown.cursor_row, shown.cursor_column), std::make_pair(1, 4));
}

TEST_F(TypedLineTest, TheTypedTextStopsAtTwoHundredFiftyFiveCharacters) {
    // One too many, then an overtype (allowed at the limit), then an insert (refused).
    keys(std::string(256, 'x') + Home + "y" + Ins + "z" + Enter);
    const std::string typed = read_typed_line("");
    EXPECT_EQ(typed, "y" + std::string(254, 'x'));
    EXPECT_EQ(backend.bells(), 2);
    EXPECT_EQ(grid(), grid_with({{1, "y" + std::string(79, 'x')},
                                 {2, std::string(80, 'x')},
                                 {3, std::string(80, 'x')},
                                 {4, std::string(15, 'x')}}));
}

TEST_F(TypedLineTest, EditingAcrossAWrapRewritesBothRows) {
    keys(std::string(79, 'a') + "bc" + Home + Del + Enter);
    EXPECT_EQ(read_typed_line("? "), std::string(78, 'a') + "bc");
    EXPECT_EQ(grid(), grid_with({{1, "? " + std::string(78, 'a')}, {2, "bc"}}));
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
}

TEST_F(TypedLineTest, TextShortenedBackToColumn80EndsOneRowLower) {
    // In the viewer's prompt window: a wrapped answer cut back to end in column 80 leaves the
    // cursor past the end of row 25, so the line end moves prompt and answer up to row 24.
    set_text_window(24, 25);
    position_cursor(25, 1);
    const std::string prompt = "ENTER (0) to return, or Press ENTER for more:  ";
    keys(std::string(34, 'x') + Backspace + Enter);
    EXPECT_EQ(read_typed_line(prompt), std::string(33, 'x'));
    EXPECT_EQ(grid(), grid_with({{24, prompt + std::string(33, 'x')}}));
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
}

TEST_F(TypedLineTest, TextScrolledOutOfAOneRowWindowLeavesTheRowsAboveAlone) {
    label_rows();
    set_text_window(25, 25);
    // 85 characters wrap once; the row is blanked and typing goes on at its column 1.
    keys(std::string(85, 'a') + Esc + "b" + Enter);
    EXPECT_EQ(read_typed_line("? "), "b");
    EXPECT_EQ(grid(), labelled("1-24 _"));
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
}

TEST_F(TypedLineTest, TextScrolledOutOfATwoRowWindowLeavesTheRowsAboveAlone) {
    label_rows();
    set_text_window(24, 25);
    position_cursor(25, 1);
    keys(std::string(170, 'a') + Esc + Enter);  // wraps twice: the prompt's row is gone
    EXPECT_EQ(read_typed_line("? "), "");
    EXPECT_EQ(grid(), labelled("1-23 _ _"));
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
}

// ---- The line end after ENTER ----

struct LineEndCase {
    const char* name;
    int top, bottom;
    const char* labels;  // the rows afterwards; `answer_row` shows prompt and answer
    int answer_row;
};

TEST_F(TypedLineTest, TheLineEndAfterEnterFollowsTheWindow) {
    const std::string prompt = "ENTER choice (number):  ";
    const LineEndCase cases[] = {
        {"one-row window on row 25", 25, 25, "1-24 _", 0},
        {"rows 24 to 25", 24, 25, "1-23 _ _", 24},
        {"the whole screen", 1, 25, "2-24 _ _", 24},
    };
    for (const LineEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        label_rows();
        set_text_window(c.top, c.bottom);
        position_cursor(25, 1);
        keys("12" + Enter);
        EXPECT_EQ(read_typed_line(prompt), "12");
        std::vector<std::string> expected = labelled(c.labels);
        if (c.answer_row != 0) expected[static_cast<std::size_t>(c.answer_row - 1)] = prompt + "12";
        EXPECT_EQ(grid(), expected);
        EXPECT_EQ(cursor(), std::make_pair(25, 1));
    }
}

TEST_F(TypedLineTest, APromptIsPrintedWithoutTheFitTest) {
    position_cursor(1, 75);
    keys("x" + Enter);
    EXPECT_EQ(read_typed_line("Choose: "), "x");
    EXPECT_EQ(grid(), grid_with({{1, std::string(74, ' ') + "Choose"}, {2, ": x"}}));
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
}

// ---- Ctrl-C and Ctrl-Break ----

TEST_F(TypedLineTest, CtrlCTypedEndsTheRunAfterTheTypedText) {
    keys("abc" + Left + Left + CtrlC + "q");  // the q is thrown away with the queue
    keys_at(500, "z");
    keys_at(600, "y");
    EXPECT_EQ(status_of([] { read_typed_line("? "); }), exit_status::broken);
    EXPECT_EQ(grid(), grid_with({{1, "? abc" + break_notice}, {2, any_key_notice}}));
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
    // Exactly one key was awaited after the notice, and it was not shown.
    EXPECT_EQ(backend.elapsed(), 500);
    EXPECT_TRUE(backend.keys_pending());
    // No line is typed at the notice: the cursor is hidden there.
    const ScreenImage& shown = backend.presented().back();
    EXPECT_FALSE(shown.cursor_visible);
    EXPECT_EQ(std::make_pair(shown.cursor_row, shown.cursor_column), std::make_pair(2, 32));
}

TEST_F(TypedLineTest, CtrlCAlreadyQueuedEndsTheRunAtThePrompt) {
    keys(CtrlC + "q");
    wait_for_input(0);
    ASSERT_EQ(queued_key_count(), 2u);
    keys_at(500, "z");
    EXPECT_EQ(status_of([] { read_typed_line("? "); }), exit_status::broken);
    EXPECT_EQ(grid(), grid_with({{1, "? " + break_notice}, {2, any_key_notice}}));
    EXPECT_EQ(backend.elapsed(), 500);
}

TEST_F(TypedLineTest, CtrlBreakWhileWaitingEndsTheRunAfterTheTypedText) {
    position_cursor(25, 1);
    keys("abc" + Home);
    keys_at(100, CtrlBreak + "q");
    keys_at(500, "z");
    keys_at(600, "y");
    EXPECT_EQ(status_of([] { read_typed_line("? "); }), exit_status::broken);
    // The notice's line end scrolls the whole screen; the key's line end once more.
    EXPECT_EQ(grid(), grid_with({{23, "? abc" + break_notice}, {24, any_key_notice}}));
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
    EXPECT_EQ(backend.elapsed(), 500);
    EXPECT_TRUE(backend.keys_pending());
}

TEST_F(TypedLineTest, TerminationWhileWaitingEndsTheRunAtOnce) {
    keys("abc");
    backend.terminate_at(100);
    EXPECT_EQ(status_of([] { read_typed_line("? "); }), 128 + 15);
    EXPECT_EQ(grid(), grid_with({{1, "? abc"}}));  // nothing printed, no key awaited
    EXPECT_EQ(backend.elapsed(), 100);
}

// ---- Printer echo of a typed line ----

TEST_F(TypedLineTest, ThePrinterGetsThePromptAndTheFinishedLine) {
    backend.attach_printer(true);
    backend.type("\x10");
    wait_for_input(0);
    ASSERT_TRUE(printer_echo_on());
    keys("abd" + Backspace + "c" + Enter);
    EXPECT_EQ(read_typed_line("? "), "abc");
    EXPECT_EQ(backend.printed(), "? abc\r\n");
}

// ---- The key poll ----

TEST_F(TypedLineTest, PollKeyReturnsOneKeyAtATimeAndNeverWaits) {
    EXPECT_EQ(poll_key(), "");  // nothing scheduled: no wait, no OutOfInput
    keys("a" + Left + CtrlC + "\xe9");
    EXPECT_EQ(poll_key(), "a");
    EXPECT_EQ(poll_key(), Left);
    EXPECT_EQ(poll_key(), CtrlC);  // outside a typed line an ordinary key
    EXPECT_EQ(poll_key(), "\xe9");
    EXPECT_EQ(poll_key(), "");
    keys_at(1000, "late");
    EXPECT_EQ(poll_key(), "");
    EXPECT_EQ(backend.elapsed(), 0);
}

TEST_F(TypedLineTest, AQueueThatNeverRunsEmptyGivesEveryKeyInTheOrderTyped) {
    // Eleven keys come for every eight taken, so the queue grows and never runs empty while
    // the keys taken long ago make room.
    std::string typed;
    std::string taken;
    for (int round = 0; round < 60; ++round) {
        std::string some = Left;
        for (int i = 0; i < 10; ++i) some += static_cast<char>('a' + (round + i) % 26);
        keys(some);
        typed += some;
        for (int i = 0; i < 8; ++i) taken += poll_key();
    }
    EXPECT_EQ(queued_key_count(), 60u * 3);
    for (std::string key = poll_key(); !key.empty(); key = poll_key()) taken += key;
    EXPECT_EQ(taken, typed);
}

TEST_F(TypedLineTest, KeysTypedBeforeAPromptAreReadByIt) {
    keys("12");
    wait_for_input(0);
    keys_at(10, "3" + Enter);
    EXPECT_EQ(read_typed_line("? "), "123");
}

}  // namespace
}  // namespace norvalix::test

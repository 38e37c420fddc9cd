// Start-up: the splash screen, its four-second wait and the intro screen.
#include "program_fixture.h"

namespace norvalix::test {
namespace {

class StartUpTest : public ProgramTest {};

std::string times(int count, const char* glyph) {
    std::string text;
    for (int i = 0; i < count; ++i) text += glyph;
    return text;
}

std::vector<std::string> splash_rows() {
    const std::string shade = times(80, "▒");
    std::vector<std::string> rows(25, shade);
    const std::string edge = times(17, "─");
    const std::string inside = times(17, " ");
    auto box_row = [&](const std::string& middle, bool shadow) {
        return times(29, "▒") + " " + middle + " " + (shadow ? "░░" : "▒▒") + times(28, "▒");
    };
    rows[7] = box_row("┌" + edge + "┐", false);
    rows[8] = box_row("│" + inside + "│", true);
    rows[9] = box_row("│  V O S T R A M  │", true);
    rows[10] = box_row("│" + inside + "│", true);
    rows[11] = box_row("│    D U Z I V    │", true);
    rows[12] = box_row("│" + inside + "│", true);
    rows[13] = box_row("└" + edge + "┘", true);
    rows[14] = times(31, "▒") + times(21, "░") + times(28, "▒");
    return rows;
}

std::vector<std::string> intro_rows() {
    const std::string box_edge = times(31, "═");
    const std::string box_blank(31, ' ');
    const std::string side = std::string(23, ' ') + "║";
    const std::string rule = times(78, "─");
    return grid({
        std::string(23, ' ') + "╔" + times(9, "═") + " DEMO DISK OF " + times(8, "═") + "╗",
        side + box_blank + "║",
        side + box_blank + "║",
        side + box_blank + "║",
        side + "        N O R V A L I X        ║",
        side + box_blank + "║",
        side + box_blank + "║",
        side + box_blank + "║",
        std::string(23, ' ') + "╚" + box_edge + "╝",
        "",
        "         Copyright (C) 1992 by Vostram Duziv.  Demonstration edition.",
        "",
        "┌" + rule + "┐",
        "│Portions of this program are automated:  See prompts at bottom of each screen.│",
        "│Because text files are condensed, program operation may be faster than normal.│",
        "├" + rule + "┤",
        "│           Use DOS \"diskcopy\" to make a working copy of this disk,            │",
        "│     or \"xcopy\" the subdirectories\\files into a directory on a hard drive.    │",
        "├" + rule + "┤",
        "│        Engage \"NumLock\" if you will enter numbers from a numeric pad.        │",
        "├" + rule + "┤",
        "│Press CTRL-BREAK or CTRL-C at any time to end program, at end of current line.│",
        "└" + rule + "┘",
        "",
        std::string(26, ' ') + "Press ENTER to continue:",
    });
}

TEST_F(StartUpTest, SplashThenIntroScreenRowForRow) {
    EXPECT_FALSE(run(ScreenId::start_up).ended);
    const auto shown = presented_rows();
    ASSERT_GE(shown.size(), 2U);
    EXPECT_EQ(shown.front(), splash_rows());
    // The banner's print ended its line: the splash waits with the cursor at row 13, column 1.
    EXPECT_EQ(backend.presented().front().cursor_row, 13);
    EXPECT_EQ(backend.presented().front().cursor_column, 1);
    EXPECT_EQ(rows(), intro_rows());
    EXPECT_EQ(cursor_row(), 25);
    EXPECT_EQ(cursor_column(), 53);
}

TEST_F(StartUpTest, SplashWaitsFourSecondsAcrossAMinuteBoundary) {
    struct Case {
        std::int64_t start;         // hundredths since midnight
        std::int64_t intro_at_most;  // hundredths after the start
        std::int64_t intro_at_least;
    };
    // The wait ends at the first reading whose seconds lie 4 ahead: between 3 and 4 seconds.
    const Case cases[] = {
        {10 * 360000 + 57 * 100, 400, 300},           // 10:00:57.00 -> 10:01:01
        {10 * 360000 + 57 * 100 + 49, 400, 300},      // 10:00:57.49 reads as 57
        {10 * 360000 + 57 * 100 + 50, 400, 300},      // 10:00:57.50 reads as 58
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        backend.set_clock(c.start);
        const std::int64_t began = backend.elapsed();
        backend.forget_presented();
        run(ScreenId::start_up);
        const auto intro = find_presented(25, std::string(26, ' ') + "Press ENTER to continue:");
        ASSERT_TRUE(intro.has_value());
        const std::int64_t waited = backend.presented_at()[*intro] - began;
        EXPECT_LE(waited, c.intro_at_most);
        EXPECT_GE(waited, c.intro_at_least);
    }
}

TEST_F(StartUpTest, EnterTypedDuringTheSplashAnswersTheIntroAtOnce) {
    backend.type_at(second, "abc\r");
    run(ScreenId::start_up);
    ASSERT_GE(entered.size(), 2U);
    EXPECT_EQ(entered[1], ScreenId::main_menu);
    // The line end after ENTER on row 25 of the whole screen scrolled the intro up one row;
    // the main menu's key flush presented it before the menu cleared the screen.
    std::vector<std::string> scrolled = intro_rows();
    scrolled.erase(scrolled.begin());
    scrolled[23] = std::string(26, ' ') + "Press ENTER to continue:  abc";
    scrolled.push_back("");
    EXPECT_TRUE(find_presented(1, scrolled[0]).has_value());
    bool seen = false;
    for (const auto& shown : presented_rows()) seen |= shown == scrolled;
    EXPECT_TRUE(seen);
    EXPECT_EQ(rows()[0], "DEMO DISK OF NORVALIX");
}

TEST_F(StartUpTest, CtrlBreakDuringTheSplashEndsBeforeTheIntro) {
    backend.type_at(2 * second, "\x1c");
    backend.type_at(3 * second, " ");
    const RunEnd end = run(ScreenId::start_up);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::broken);
    // The banner's print ended its line: "*Break*" from column 1 of row 13 and the message
    // on row 14, both over the shading and the frame; the wait shows no cursor.
    std::vector<std::string> expected = splash_rows();
    expected[12] = "*Break*" + times(22, "▒") + " │" + times(17, " ") + "│ ░░" + times(28, "▒");
    expected[13] = "Hit any key to return to system" + times(17, "─") + "┘ ░░" + times(28, "▒");
    EXPECT_EQ(rows(), expected);
    ASSERT_FALSE(backend.presented().empty());
    EXPECT_FALSE(backend.presented().back().cursor_visible);
    EXPECT_EQ(backend.presented().back().cursor_row, 14);
    EXPECT_EQ(backend.presented().back().cursor_column, 32);
    EXPECT_LT(backend.elapsed(), 4 * second);
}

}  // namespace
}  // namespace norvalix::test

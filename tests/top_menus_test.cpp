// The main menu, the Notes and Expanding menus, and the choice prompt they share.
#include <algorithm>

#include "program_fixture.h"

namespace norvalix::test {
namespace {

// Runs one menu at a time on the headless backend with typed keys, then checks what is left: the
// screen rows, the cursor, the window, the list of screens entered and how the run ended. A run
// given no more keys stops with the menu waiting at its prompt and counts as not ended. The list
// of screens grows from run to run, so tests that run more than once clear it first. How keys are
// typed matters too: the main menu throws away those already waiting when it is drawn, while the
// Notes menu reads them.
class TopMenusTest : public ProgramTest {};

// grid() fills the list up to the whole screen, which with_prompt() relies on when it writes to
// the last two rows.
const std::vector<std::string> main_menu_rows = grid({
    "DEMO DISK OF NORVALIX",
    double_rule_text,
    "",
    "1) Insects and their kin",
    "2) Environmental Impact (qualitative)",
    "3) Plants as Foods/Hosts",
    "4) Animals (other than insects and their kin) as Prey/Hosts",
    "5) Biological Controls",
    "",
    single_rule_text,
    "",
    "6) Notes (Please read first.)",
    "7) Return to DOS.",
});

// Takes the rows by value, so the shared main_menu_rows keeps its bare form. Indexes 23 and 24 are
// screen rows 24 and 25.
std::vector<std::string> with_prompt(std::vector<std::string> rows) {
    rows[23] = double_rule_text;
    rows[24] = "ENTER choice (number):";  // the two blanks after it are trimmed
    return rows;
}

TEST_F(TopMenusTest, MenusAreDrawnRowForRow) {
    struct Case {
        ScreenId screen;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {ScreenId::main_menu, main_menu_rows},
        {ScreenId::notes_menu, grid({"NOTES ABOUT NORVALIX", double_rule_text, "",
                                     "1) Disclaimer (Please read first.)", "2) Introduction",
                                     "3) Conventions", "4) Expanding \"Norvalix\"",
                                     "5) Major References", "", single_rule_text, "",
                                     "6) Return to Start of Program."})},
        {ScreenId::expanding_menu,
         grid({"EXPANDING \"NORVALIX\"", double_rule_text, "",
               "1) General Advice (with disclaimer)", "2) Adding New Text Entries",
               "3) Adding New Data", "4) Cross-Referencing & Indexing",
               "5) Filenames of Indexes & Format of Text Entries", "", single_rule_text, "",
               "6) Return to Start of Program."})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(screen_name(c.screen));
        backend.forget_presented();
        // No key has been typed, so the menu is still waiting at its prompt.
        EXPECT_FALSE(run(c.screen).ended);
        EXPECT_EQ(rows(), with_prompt(c.rows));
        // The prompt is 22 characters long and two blanks follow it, which puts the cursor in
        // column 25.
        EXPECT_EQ(cursor_row(), 25);
        EXPECT_EQ(cursor_column(), 25);  // typing starts after the prompt's two blanks
    }
}

TEST_F(TopMenusTest, RefusedAnswersAskAgainAndChangeNothingAboveRow25) {
    struct Case {
        ScreenId screen;
        std::vector<std::string> refused;
        std::string accepted;
        ScreenId next;
    };
    // The refused answers include the numbers just outside each menu's range (0 and 8 for the main
    // menu, 0 and 7 for the others) and valid digits with a blank, sign, point or second digit
    // beside them: the whole answer has to be a single digit.
    const Case cases[] = {
        {ScreenId::main_menu, {"", "0", "8", "9", " 1", "1 ", "12", "a", "-1", "+1"}, "6",
         ScreenId::notes_menu},
        {ScreenId::notes_menu, {"0", "7", "8", "9", "44", "x4"}, "4", ScreenId::expanding_menu},
        {ScreenId::expanding_menu, {"0", "7", "8", "9", "1.", ".5"}, "6", ScreenId::main_menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(screen_name(c.screen));
        expect_refused(c.screen, c.refused);
        expect_accepted(c.screen, c.accepted, c.next);
    }
}

TEST_F(TopMenusTest, MainMenuResetsTheWindowBeforeTestingNotesMenuDoesNot) {
    type_soon("9\r");
    run(ScreenId::main_menu);
    EXPECT_EQ(window_top(), 25);  // waiting at the prompt again, in the row-25 window
    // The window is still the single row 25 from the run before, so the main menu has to widen it
    // itself.
    type_soon("6\r");
    entered.clear();
    run(ScreenId::main_menu);
    // The Notes menu was entered with the whole-screen window, and then drew itself.
    EXPECT_EQ(entered, (std::vector<ScreenId>{ScreenId::main_menu, ScreenId::notes_menu}));
}

TEST_F(TopMenusTest, NotesAndExpandingFilesOpenInTheInteractiveViewer) {
    use_shipped_tree();
    struct Case {
        ScreenId menu;
        char digit;
        const char* file;
    };
    // Digit 4 of the Notes menu is left out because it leads to the Expanding menu and not to a
    // file.
    const Case cases[] = {
        {ScreenId::notes_menu, '1', "qavlin\\notes\\disclaim"},
        {ScreenId::notes_menu, '2', "qavlin\\notes\\intro"},
        {ScreenId::notes_menu, '3', "qavlin\\notes\\convens"},
        {ScreenId::notes_menu, '5', "qavlin\\notes\\majrefs"},
        {ScreenId::expanding_menu, '1', "qavlin\\expand\\genadv"},
        {ScreenId::expanding_menu, '2', "qavlin\\expand\\newtext"},
        {ScreenId::expanding_menu, '3', "qavlin\\expand\\newdata"},
        {ScreenId::expanding_menu, '4', "qavlin\\expand\\crossref"},
        {ScreenId::expanding_menu, '5', "qavlin\\expand\\formindx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        entered.clear();
        // The keys are waiting before the menu is drawn, which works only because these menus do
        // not discard them; the main menu would.
        backend.type(std::string{c.digit, '\r'});
        run(c.menu);
        EXPECT_EQ(current_file, c.file);
        // Stops the test if the viewer was not reached, since entered[1] would then be out of
        // range.
        ASSERT_GE(entered.size(), 2U);
        EXPECT_EQ(entered[1], ScreenId::interactive_viewer);
        EXPECT_EQ(rows()[24], "ENTER (0) to return, or Press ENTER for more:");
        // The viewer was stopped at its prompt for more, so its file may still be open when the
        // next case starts.
        close_all_files();
    }
}

TEST_F(TopMenusTest, TypeAheadIsDiscardedByTheMainMenuButReadByTheNotesMenu) {
    // Keys waiting when a menu is drawn: the main menu flushes them, the Notes menu reads them.
    backend.type("6\r");
    run(ScreenId::main_menu);
    // The 6 was thrown away: had it been read, notes_menu would follow in the list.
    EXPECT_EQ(entered, std::vector<ScreenId>{ScreenId::main_menu});
    backend.type("4\r");
    entered.clear();
    run(ScreenId::notes_menu);
    EXPECT_EQ(entered, (std::vector<ScreenId>{ScreenId::notes_menu, ScreenId::expanding_menu}));
}

TEST_F(TopMenusTest, ChoiceSevenClearsTheScreenAndEndsNormally) {
    type_soon("7\r");
    const RunEnd end = run(ScreenId::main_menu);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::normal);
    EXPECT_EQ(rows(), grid({}));
}

TEST_F(TopMenusTest, CtrlBreakAtThePromptEndsWithBreak) {
    // There is no Enter after "12", so the answer is still unfinished when the break arrives a
    // second later.
    type_soon("12");
    backend.type_at(backend.elapsed() + second, "\x1c");
    // This is the key that the closing "Hit any key" line waits for.
    backend.type_at(backend.elapsed() + 2 * second, "x");
    const RunEnd end = run(ScreenId::main_menu);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::broken);
    // The prompt on row 25 of the one-row window: "*Break*" after the typed text, then each
    // line end blanks the row, so the last line shown is gone and the menu above stays.
    std::vector<std::string> expected = main_menu_rows;
    // Only the rule is added, not the prompt as with_prompt() would, because row 25 is blank by
    // the end.
    expected[23] = double_rule_text;
    EXPECT_EQ(rows(), expected);
    // The closing line is no longer in the final rows, so it is looked for in the last image
    // presented.
    const auto& images = backend.presented();
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(screen_text(images.back())[24], "Hit any key to return to system");
}

}  // namespace
}  // namespace norvalix::test

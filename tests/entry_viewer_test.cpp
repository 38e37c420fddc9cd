// The paged entry viewer, interactive and automated, on small entry files written by the test.
#include "program_fixture.h"

namespace norvalix::test {
namespace {

constexpr const char* notes_file = "qavlin\\notes\\sample";
constexpr const char* more_prompt = "ENTER (0) to return, or Press ENTER for more:";
constexpr const char* end_prompt = "ENTER (0) to return:";

// Body lines "body 1" to "body n".
std::vector<std::string> body(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("body " + std::to_string(i));
    return lines;
}

class EntryViewerTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        use_own_tree();
    }

    void write_entry(const std::string& title, const std::vector<std::string>& lines) {
        std::vector<std::string> all{title, "never shown"};
        all.insert(all.end(), lines.begin(), lines.end());
        write_file(notes_file, all);
        current_file = notes_file;
    }

    // The viewer's frame: title, rules on rows 2 and 23, body rows from row 4.
    static std::vector<std::string> frame(const std::string& title,
                                          const std::vector<std::string>& body_rows,
                                          const std::string& row24, const std::string& row25) {
        std::vector<std::string> rows = grid({title, double_rule_text, ""});
        for (std::size_t i = 0; i < body_rows.size(); ++i) rows[3 + i] = body_rows[i];
        rows[22] = double_rule_text;
        rows[23] = row24;
        rows[24] = row25;
        return rows;
    }
};

TEST_F(EntryViewerTest, InteractiveFullPageThenEndWithNoNewLines) {
    write_entry("TITLE", body(18));
    backend.type_at(second, "\r");  // more: the file has ended, so only the end prompt follows
    run(ScreenId::interactive_viewer);
    const auto page = find_presented(25, more_prompt);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(presented_rows()[*page], frame("TITLE", body(18), "", more_prompt));
    EXPECT_EQ(backend.presented()[*page].cursor_column, 48);
    EXPECT_EQ(rows(), frame("TITLE", body(18), "", end_prompt));
}

TEST_F(EntryViewerTest, SecondPageScrollsInFromRow22) {
    write_entry("TITLE", body(19));
    type_soon("\r");
    run(ScreenId::interactive_viewer);
    std::vector<std::string> expected_body = body(19);
    expected_body.erase(expected_body.begin());  // body 2 to 19 on rows 4 to 21
    EXPECT_EQ(rows(), frame("TITLE", expected_body, "", end_prompt));
}

TEST_F(EntryViewerTest, OnlyZeroReturnsOnlyEmptyAsksForMore) {
    write_entry("TITLE", body(30));
    // Refused at the page end, each clearing the prompt rows: " 0", "0 ", "00", "x"; then
    // ENTER for more; at the end an empty answer asks again, and only 0 returns.
    backend.type_at(1 * second, " 0\r");
    backend.type_at(2 * second, "0 \r");
    backend.type_at(3 * second, "00\r");
    backend.type_at(4 * second, "x\r");
    backend.type_at(5 * second, "\r");
    backend.type_at(6 * second, "\r");
    backend.type_at(7 * second, "0\r");
    run(ScreenId::interactive_viewer);
    std::vector<std::string> last_page = body(30);
    last_page.erase(last_page.begin(), last_page.begin() + 12);  // body 13 to 30
    const auto images = presented_rows();
    int more_prompts = 0;
    for (const auto& shown : images) {
        if (shown[24] != more_prompt) continue;
        ++more_prompts;
        EXPECT_EQ(shown, frame("TITLE", body(18), "", more_prompt));  // nothing else changed
    }
    EXPECT_EQ(more_prompts, 1);  // identical screens are recorded once
    const auto end_screen = find_presented(25, end_prompt);
    ASSERT_TRUE(end_screen.has_value());
    EXPECT_EQ(images[*end_screen], frame("TITLE", last_page, "", end_prompt));
    ASSERT_GE(entered.size(), 2U);
    EXPECT_EQ(entered[1], ScreenId::notes_menu);
    EXPECT_EQ(answer, "0");
    EXPECT_GE(backend.elapsed(), 7 * second);  // the empty answer at the end did not leave
}

TEST_F(EntryViewerTest, ZeroAtAPageEndLeavesAtOnce) {
    write_entry("TITLE", body(40));
    type_soon("0\r");
    run(ScreenId::interactive_viewer);
    EXPECT_EQ(entered, (std::vector<ScreenId>{ScreenId::interactive_viewer, ScreenId::notes_menu}));
    EXPECT_EQ(current_file, notes_file);
}

TEST_F(EntryViewerTest, EmptyAndLongLinesAndLongTitles) {
    const std::string long_line(100, 'L');
    const std::string long_title = std::string(80, 'T') + "tail";
    write_entry(long_title, {"", long_line, "after"});
    run(ScreenId::interactive_viewer);
    // The title runs on to row 2, the double rule follows it on row 3; the empty line is an
    // empty row; the 100-character line takes two rows and counts as one line.
    std::vector<std::string> expected = grid({std::string(80, 'T'), "tail", double_rule_text,
                                              "", std::string(80, 'L'), std::string(20, 'L'),
                                              "after"});
    expected[22] = double_rule_text;
    expected[24] = end_prompt;
    EXPECT_EQ(rows(), expected);
}

TEST_F(EntryViewerTest, LongLinesScrollTheFirstRowsOutOfTheBody) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 18; ++i) lines.push_back(std::string(81, static_cast<char>('a' + i - 1)));
    write_entry("TITLE", lines);
    run(ScreenId::interactive_viewer);
    const auto shown = rows();
    // 18 lines of two rows each in a 19-row window: rows 4 to 21 hold the last 9 lines, row
    // 22 is empty where the cursor waits.
    EXPECT_EQ(shown[3], std::string(80, 'j'));
    EXPECT_EQ(shown[4], "j");
    EXPECT_EQ(shown[19], std::string(80, 'r'));
    EXPECT_EQ(shown[20], "r");
    EXPECT_EQ(shown[21], "");
    EXPECT_EQ(shown[0], "TITLE");
    EXPECT_EQ(shown[1], double_rule_text);
    EXPECT_EQ(shown[22], double_rule_text);
}

TEST_F(EntryViewerTest, AutomatedShowsTheNoticeAtEachPageEndAndAtTheEnd) {
    write_entry("TITLE", body(18));
    current_file = "qavlin\\notes\\sample";
    const RunEnd end = run(ScreenId::automated_viewer);
    EXPECT_FALSE(end.ended);
    // Two notices of five seconds each, with the same screen in between.
    const auto first = find_presented(25, notice);
    ASSERT_TRUE(first.has_value());
    const auto images = presented_rows();
    EXPECT_EQ(images[*first], frame("TITLE", body(18), "", notice));
    // Table A row "qavlin\notes" brings the Notes menu after about ten seconds.
    ASSERT_GE(entered.size(), 2U);
    EXPECT_EQ(entered[1], ScreenId::notes_menu);
    const auto notes = find_presented(1, "NOTES ABOUT NORVALIX");
    ASSERT_TRUE(notes.has_value());
    const std::int64_t shown_for = backend.presented_at()[*notes] - backend.presented_at()[*first];
    EXPECT_GE(shown_for, 8 * second);
    EXPECT_LE(shown_for, 10 * second + 10);
}

TEST_F(EntryViewerTest, TwoLineFileGoesStraightToTheEnd) {
    write_entry("ONLY A TITLE", {});
    run(ScreenId::interactive_viewer);
    EXPECT_EQ(rows(), frame("ONLY A TITLE", {}, "", end_prompt));
}

TEST_F(EntryViewerTest, OneLineFileEndsWithTheMessageForOtherErrors) {
    write_file(notes_file, {"LONELY TITLE"});
    current_file = notes_file;
    const RunEnd end = run(ScreenId::interactive_viewer);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::failed);
    // The title on row 1; the read of line 2 fails, and the message follows at the cursor.
    EXPECT_EQ(rows(), grid({"LONELY TITLE", "Unknown source of error:  Chkdsk, etc."}));
}

}  // namespace
}  // namespace norvalix::test

// The numbered-section viewer on small section list files written by the test.
#include "program_fixture.h"

namespace norvalix::test {
namespace {

constexpr const char* section_file = "qavlin\\eipl\\sample";

class NumberedSectionViewerTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        use_own_tree();
    }

    // A section list file: header, skipped line, title, skipped line, then `body`.
    void write_sections(const std::vector<std::string>& body, const std::string& title = "TITLE") {
        std::vector<std::string> lines{"@9", "not shown", title, "not shown either"};
        lines.insert(lines.end(), body.begin(), body.end());
        write_file(section_file, lines);
        current_file = section_file;
    }

    RunEnd view(const std::string& wanted) {
        answer = wanted;
        return run_one(ScreenId::numbered_section_viewer);
    }

    // The presented screens whose row 1 is `title`.
    std::vector<std::vector<std::string>> screens_titled(const std::string& title) const {
        std::vector<std::vector<std::string>> found;
        for (auto& shown : presented_rows()) {
            if (shown[0] == title) found.push_back(shown);
        }
        return found;
    }
};

// Sections 1 to n, each with two text lines and an empty line between sections.
std::vector<std::string> sections(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
        lines.push_back((i < 10 ? " " : "") + std::to_string(i) + ") heading " + std::to_string(i));
        lines.push_back("text of " + std::to_string(i));
        lines.push_back("more text of " + std::to_string(i));
        lines.push_back("");
    }
    return lines;
}

TEST_F(NumberedSectionViewerTest, ListOfExactly19ShownLinesPausesTwiceWithNoChange) {
    write_sections(sections(19));
    view("5");
    const auto lists = screens_titled("TITLE");
    ASSERT_FALSE(lists.empty());
    // Only the numbered lines, on rows 4 to 22, rule on row 24, the notice on row 25.
    std::vector<std::string> expected = grid({"TITLE", double_rule_text, ""});
    for (int i = 1; i <= 19; ++i)
        expected[static_cast<std::size_t>(i + 2)] =
            (i < 10 ? " " : "") + std::to_string(i) + ") heading " + std::to_string(i);
    expected[23] = double_rule_text;
    expected[24] = notice;
    EXPECT_EQ(lists.back(), expected);
    // Two pauses of five seconds with this one screen: the page end, then the end of the list.
    const auto first = find_presented(25, notice);
    const auto section = find_presented(1, "HEADING 5");
    ASSERT_TRUE(first && section);
    const std::int64_t listed_for =
        backend.presented_at()[*section] - backend.presented_at()[*first];
    EXPECT_GE(listed_for, 8 * second);
    EXPECT_LE(listed_for, 10 * second + 10);
}

TEST_F(NumberedSectionViewerTest, SectionShownUnderItsHeadingInCapitals) {
    write_sections({" 3) first", "text 3", "", "10) Fire blight, of pome fruits", "line a", "",
                    "line b", "-2 degrees belong to the section", "0.0 too", "12) next", "never"});
    view("10");
    std::vector<std::string> expected = grid({"FIRE BLIGHT, OF POME FRUITS", double_rule_text, "",
                                              "line a", "line b",
                                              "-2 degrees belong to the section", "0.0 too"});
    expected[22] = double_rule_text;
    expected[24] = notice;
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(choice, 10);
    EXPECT_EQ(answer, "10");
    // The list showed the negative line too (its value is not 0), but not "0.0 too".
    const auto lists = screens_titled("TITLE");
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(lists.back()[5], "-2 degrees belong to the section");
    EXPECT_EQ(lists.back()[6], "12) next");
    // Table C: a file under qavlin\eipl goes back to the impact-on-plants screen.
    ASSERT_GE(entered.size(), 2U);
    EXPECT_EQ(entered[1], ScreenId::impact_on_plants);
}

TEST_F(NumberedSectionViewerTest, MissingNumberTakesTheNextHigherAndTheLastEndsAtTheFile) {
    write_sections({" 2) two", "a", "40) forty", "b", "c"});
    view("7");
    std::vector<std::string> expected = grid({"FORTY", double_rule_text, "", "b", "c"});
    expected[22] = double_rule_text;
    expected[24] = notice;
    EXPECT_EQ(rows(), expected);
}

TEST_F(NumberedSectionViewerTest, NoSectionHighEnoughLeavesTheSearchingNotice) {
    write_sections({" 2) two", "a"});
    view("9");
    std::vector<std::string> expected = grid({searching, double_rule_text});
    expected[22] = double_rule_text;
    expected[24] = notice;
    EXPECT_EQ(rows(), expected);
}

TEST_F(NumberedSectionViewerTest, WantedZeroTakesTheTitleLine) {
    write_sections({" 2) two", "a"}, "TITLE OF THE FILE");
    view("no number");
    EXPECT_EQ(choice, 0);
    // The title line is searched too: its value 0 is not below 0.
    EXPECT_EQ(rows()[0], "E OF THE FILE");
    // Line 4 is no number either: it is the first text line of that section.
    EXPECT_EQ(rows()[3], "not shown either");
}

TEST_F(NumberedSectionViewerTest, SectionPagesOf18ScrollFromRow22) {
    std::vector<std::string> body{" 1) long one"};
    for (int i = 1; i <= 19; ++i) body.push_back("line " + std::string(1, static_cast<char>('a' + i - 1)));
    write_sections(body);
    view("1");
    std::vector<std::string> expected = grid({"LONG ONE", double_rule_text, ""});
    for (int i = 2; i <= 19; ++i)
        expected[static_cast<std::size_t>(i + 1)] = "line " + std::string(1, static_cast<char>('a' + i - 1));
    expected[22] = double_rule_text;
    expected[24] = notice;
    EXPECT_EQ(rows(), expected);
}

TEST_F(NumberedSectionViewerTest, FileOfFewerThanFourLinesEndsWithTheMessage) {
    write_file(section_file, {"@1", "", "TITLE"});
    current_file = section_file;
    const RunEnd end = view("1");
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::failed);
    EXPECT_EQ(rows(), grid({"TITLE", "Unknown source of error:  Chkdsk, etc."}));
}

}  // namespace
}  // namespace norvalix::test

// ID-number entries: heading codes, the search by ID number, the two-entry tour, and the
// family search and family entry list of the taxonomic index tour.
#include "program_fixture.h"
#include "catalogue/heading_codes.h"

namespace norvalix::test {
namespace {


// Codes can begin alike, so which one matches first matters: "*12" also starts with "*1" but gets
// its own heading, while "*37" has none and falls back to "*3". Text after a matched code is
// ignored. The code must start the line, so " *5" stays as stored.
TEST(HeadingCodesTest, EntryCodesMatchTheirFirstCharactersTopToBottom) {
    struct Case {
        const char* line;
        const char* shown;  // nullptr: shown as stored
    };
    const Case cases[] = {
        {"*1", "SYNONYMS"},
        {"*12", "SHRUBS/TREES AS FOODS/HOSTS"},
        {"*36", "MAMMALS AS PREDATORS"},
        {"*37", "ORGANIC MATTER AS FOOD"},  // no "*37": the heading of "*3"
        {"*39 and more", "ORGANIC MATTER AS FOOD"},
        {"*45", "STRUCTURAL MATERIALS AS FOODS"},
        {"*99", "LAWNS/TURF AS FOODS/HOSTS"},
        {"*19", "MISCELLANEOUS INVERTEBRATES AS PREY/HOSTS"},
        {"*5", "HOUSEHOLD GOODS AS FOODS"},
        {"*5 followed by text", "HOUSEHOLD GOODS AS FOODS"},
        {"*", nullptr},
        {"*0", nullptr},
        {"* 5", nullptr},
        {"*bc1", nullptr},
        {"#1", "Controlling Other Invertebrates"},
        {"#1 whatever follows", "Controlling Other Invertebrates"},
        {"#2", nullptr},
        {" #1", nullptr},
        {" *5", nullptr},
        {"text", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto heading = entry_heading(c.line);
        // A missing heading becomes "(none)", which equals none of the expected headings, so the
        // case fails with a readable value.
        if (c.shown == nullptr) EXPECT_FALSE(heading.has_value());
        else EXPECT_EQ(heading.value_or("(none)"), c.shown);
    }
}

class IdEntryDisplayTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        use_own_tree();
        current_file = "qavlin\\ord57\\5741";
    }

    // The wanted ID number goes in through answer, which the screen itself rewrites when it leads
    // on to the second entry.
    RunEnd display(const std::string& wanted) {
        answer = wanted;
        return run_one(ScreenId::id_entry_display);
    }

    // The body starts on row 4, at index 3, and has room for 19 lines: a twentieth would land on
    // index 22 and be overwritten by the rule.
    static std::vector<std::string> frame(const std::string& title,
                                          const std::vector<std::string>& body) {
        std::vector<std::string> rows = grid({title, double_rule_text, ""});
        for (std::size_t i = 0; i < body.size(); ++i) rows[3 + i] = body[i];
        rows[22] = double_rule_text;
        rows[24] = notice;
        return rows;
    }
};

// The number at the start of a line decides where the entry ends: 1990 is above zero and stops it,
// while 0, -3 and plain text do not. The line right after the ID line is passed over unseen, and
// codes without a heading appear as stored.
TEST_F(IdEntryDisplayTest, EntryShownWithItsCodesUpToThePositiveLine) {
    write_file("qavlin\\ord57\\5741",
               {"Family 57.41 file", "57.41.00", "57.41.001  Agrotis ipsilon (Hufnagel)",
                "never shown", "*1", "Agrotis ypsilon", "", "*37", "  text", "0 not an end",
                "-3 not an end either", "*bc2", "#1", "#2 as stored", "1990 ends the entry",
                "after"});
    display("57.41.001");
    EXPECT_EQ(rows(), frame("57.41.001  Agrotis ipsilon (Hufnagel)",
                            {"SYNONYMS", "Agrotis ypsilon", "", "ORGANIC MATTER AS FOOD", "  text",
                             "0 not an end", "-3 not an end either", "*bc2",
                             "Controlling Other Invertebrates", "#2 as stored"}));
}

// The answer is cut to "57.41.001", which also begins "57.41.0011 first match", so that earlier
// line wins. The later exact line is itself a positive number and therefore ends the entry after
// "one".
TEST_F(IdEntryDisplayTest, OnlyTheFirstNineCharactersOfTheFirstMatchCount) {
    write_file("qavlin\\ord57\\5741",
               {"57.41.00", "57.41.0011 first match", "", "one", "57.41.001 second", "", "two"});
    display("57.41.001 and the rest of the answer");
    EXPECT_EQ(rows(), frame("57.41.0011 first match", {"one"}));
}

TEST_F(IdEntryDisplayTest, FirstEntryLeadsToTheSecondThenTheMainMenu) {
    write_file("qavlin\\ord57\\5741", {"57.41.001  A", "", "a"});
    write_file("qavlin\\ord61\\6119", {"61.19.056  B", "", "b"});
    visit.id_entry = 1;
    display("57.41.001");
    EXPECT_EQ(entered[1], ScreenId::id_entry_display);
    EXPECT_EQ(current_file, "qavlin\\ord61\\6119");
    EXPECT_EQ(answer, "61.19.056");
    EXPECT_EQ(visit.id_entry, 2);
    // This calls run_one and not display(), because the first run left the second entry's ID
    // number in answer and display() would overwrite it.
    run_one(ScreenId::id_entry_display);
    EXPECT_EQ(rows(), frame("61.19.056  B", {"b"}));
    EXPECT_EQ(entered[1], ScreenId::main_menu);
}

TEST_F(IdEntryDisplayTest, MissingEntryEndsSilentlyWithTheSearchingScreen) {
    struct Case {
        const char* answer;
    };
    // A short answer, the wrong case, short lines: the search runs to the end of the file.
    write_file("qavlin\\ord57\\5741", {"57.41", "57.41.00", "57.41.ABC  x", "", "57.41.ab"});
    for (const Case c : {Case{"57.41.00"}, Case{"57.41.abc"}, Case{""}}) {
        SCOPED_TRACE(c.answer);
        const RunEnd end = display(c.answer);
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(end.status, exit_status::failed);
        // The searching screen has no notice on row 25, so frame() does not fit here. The answer
        // "57.41.00" fails although the file holds that very line, because a match needs nine
        // characters.
        std::vector<std::string> expected = grid({searching, double_rule_text});
        expected[22] = double_rule_text;
        EXPECT_EQ(rows(), expected);
    }
}

// The ID line has 11 + 80 + 3 = 94 characters. The first 80 fill the row and scroll out of the
// window, leaving the last 14, eleven x and "END". The body still starts on row 4.
TEST_F(IdEntryDisplayTest, LongIdLineWrapsInsideItsOneRowWindow) {
    const std::string id_line = "57.41.001  " + std::string(80, 'x') + "END";
    write_file("qavlin\\ord57\\5741", {id_line, "", "body"});
    display("57.41.001");
    EXPECT_EQ(rows()[0], std::string(id_line.substr(80)));
    EXPECT_EQ(rows()[3], "body");
}

// The line that is normally passed over after the ID line does not exist here, so the search
// succeeds but the entry cannot go on.
TEST_F(IdEntryDisplayTest, IdLineAsTheLastLineEndsWithTheMessage) {
    write_file("qavlin\\ord57\\5741", {"57.41.001  last"});
    const RunEnd end = display("57.41.001");
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::failed);
    // The message in the one-row window of the title: its line end blanked the row again.
    EXPECT_EQ(rows()[0], "");
}

// The order list is the same for each test; the family list differs, and the family's entry file
// matters only once a family line has been found.
class TaxonomicTourTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        use_own_tree();
        write_file("qavlin\\fams\\ords", {"ORDERS", "", "57 - Moths"});
    }
};

// A family line must end in the ID number: "Wrong one" fails on its trailing blank, and the first
// two lines are not considered. The title puts the number first and drops the one character before
// it, here "#". In the entry file each line whose leading number is not zero is listed, even -2:
// characters from the twelfth on, a blank, then the first nine.
TEST_F(TaxonomicTourTest, FamilyLineMakesTheTitleAndEntriesAreListedNameFirst) {
    write_file("qavlin\\fams\\57fams",
               {"FAMILIES 57.41.000", "skipped 57.41.000", "Wrong one 57.41.000 ",
                "Owlet Moths [Family Noctuidae]#57.41.000", "Later 57.41.000"});
    write_file("qavlin\\ord57\\5741",
               {"57.41.001  Agrotis ipsilon", "", "*1", "text", "#1", "",
                "  -2 counts like an ID line", "57.41.002", "57.41.00"});
    run_one(ScreenId::taxonomic_index_tour);
    std::vector<std::string> expected =
        grid({"57.41.000  Owlet Moths [Family Noctuidae]", double_rule_text, "",
              "Agrotis ipsilon 57.41.001", " like an ID line   -2 coun", " 57.41.002",
              " 57.41.00"});
    expected[22] = double_rule_text;
    expected[24] = notice;
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(entered[1], ScreenId::id_entry_display);
    EXPECT_EQ(answer, "57.41.001");
    // This value and the answer above are the starting state from which the entry display goes on
    // to its second entry.
    EXPECT_EQ(visit.id_entry, 1);
    EXPECT_EQ(current_file, "qavlin\\ord57\\5741");
}

// "Other 57.41.000 " ends in a blank, so its last nine characters are not the ID number and no
// line matches. The family list stays on screen without the notice.
TEST_F(TaxonomicTourTest, MissingFamilyEndsSilentlyOverTheFamilyList) {
    write_file("qavlin\\fams\\57fams", {"FAMILIES", "", "Tortricidae 57.24.000", "Other 57.41.000 "});
    const RunEnd end = run_one(ScreenId::taxonomic_index_tour);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::failed);
    std::vector<std::string> expected =
        grid({"FAMILIES", double_rule_text, "", "Tortricidae 57.24.000", "Other 57.41.000"});
    expected[22] = double_rule_text;
    EXPECT_EQ(rows(), expected);
}

// The name is what remains after the nine characters of the number and the separator before them.
// A line holding just the number leaves 9 - 10 = -1 characters, which is not a legal length.
TEST_F(TaxonomicTourTest, FamilyLineOfNineCharactersIsAnIllegalCall) {
    write_file("qavlin\\fams\\57fams", {"FAMILIES", "", "57.41.000"});
    const RunEnd end = run_one(ScreenId::taxonomic_index_tour);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::failed);
    EXPECT_EQ(rows()[0], "Unknown source of error:  Chkdsk, etc.");
}

}  // namespace
}  // namespace norvalix::test

// The commercial list and entry displays on small catalogue files written by the test.
#include "program_fixture.h"

namespace norvalix::test {
namespace {

// Writes small entry and list files, runs one commercial screen on them and compares the rows it
// leaves. SetUp writes the two reference lists, and each test adds the entry or list file it
// needs. The screens take their file and entry number from current_file and choice, which must be
// set before the run. Expected screens are built row by row, so a line out of place fails as
// surely as a wrong text.
constexpr const char* supplier_entries = "qavlin\\bctrade\\bcsups1";
constexpr const char* organism_entries = "qavlin\\bctrade\\bcorgs1";

class CommercialDisplaysTest : public ProgramTest {
protected:
    // The numbers in the organism list matter: the gap between 5 and 10 and the doubled 10 are
    // what the test of forward references rests on.
    void SetUp() override {
        ProgramTest::SetUp();
        use_own_tree();
        // Reference lists: organisms for supplier entries, suppliers for organism entries.
        write_file("qavlin\\bctrade\\bcorgs.lst",
                   {" 5  Organism five", "10  Organism ten", "10  Organism ten again",
                    "20  Organism twenty", "30  Organism thirty"});
        write_file("qavlin\\bctrade\\bcsups.lst",
                   {" 1  Supplier one", " 2  Supplier two", "20  Supplier twenty"});
    }

    // `wanted` is the number looked for after the "#" of an entry's header.
    RunEnd show_entry(const char* file, std::int16_t wanted) {
        current_file = file;
        choice = wanted;
        return run_one(ScreenId::commercial_entry_display);
    }

    // The body starts on the fourth row and has 19 rows before the lower rule; a longer one would
    // be overwritten by the rule or run past it.
    static std::vector<std::string> entry_screen(const std::string& header,
                                                 const std::vector<std::string>& body) {
        std::vector<std::string> rows = grid({header, double_rule_text, ""});
        for (std::size_t i = 0; i < body.size(); ++i) rows[3 + i] = body[i];
        rows[22] = double_rule_text;
        rows[24] = notice;
        return rows;
    }
};

TEST_F(CommercialDisplaysTest, EntrySearchComparesTheNumberAfterTheHashExactly) {
    struct Case {
        const char* header;
        const char* shown;  // the header text from position 6, or nullptr: not found
    };
    // The number is compared by value and as a whole, so "#020" is 20 but "#200" and "#20.5" are
    // not. The text is cut at a fixed position, whatever the number's width: in "# 20  Found"
    // position 6 is still a space, which is why that header keeps one in front.
    const Case cases[] = {
        {"#20  Found", "FOUND"},     {"#020 Found", "FOUND"},   {"# 20  Found", " FOUND"},
        {"#2   Not it", nullptr},    {"#200 Not it", nullptr},  {"#20.5 Not it", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // The lines before the header must be passed over, and the one right after it is never
        // shown.
        write_file(supplier_entries, {"text before", "", c.header, "skipped", "body"});
        const RunEnd end = show_entry(supplier_entries, 20);
        if (c.shown != nullptr) {
            EXPECT_FALSE(end.ended);
            EXPECT_EQ(rows(), entry_screen(c.shown, {"body"}));
        } else {
            // Read past the end: the message on row 1, the whole text window, blanked again.
            EXPECT_TRUE(end.ended);
            EXPECT_EQ(end.status, exit_status::failed);
            std::vector<std::string> expected = grid({"", double_rule_text});
            expected[22] = double_rule_text;
            EXPECT_EQ(rows(), expected);
        }
    }
}

// In the supplier file the header text starts at position 6 and is put in capitals; in the
// organism file it starts at position 7 and keeps its case.
TEST_F(CommercialDisplaysTest, HeaderPositionsAndCaseDependOnTheFile) {
    write_file(supplier_entries, {"#20  Green Valley, Inc. 1992", "", "x"});
    show_entry(supplier_entries, 20);
    EXPECT_EQ(rows()[0], "GREEN VALLEY, INC. 1992");
    write_file(organism_entries, {"#20   Trichogramma pretiosum Riley", "", "x"});
    show_entry(organism_entries, 20);
    EXPECT_EQ(rows()[0], "Trichogramma pretiosum Riley");
}

TEST_F(CommercialDisplaysTest, BodyLinesCodesAndReferencesResolvedForward) {
    // A heading code counts only when written exactly: "*bc1" becomes the heading, while the same
    // with a space after it, or in capitals, is shown as text. References read their list forward
    // only and take the next unread line whose number is not below the one wanted, so by the time
    // "bc   10" comes both tens are used and it gets 20. The next "#" ends the entry.
    write_file(supplier_entries,
               {"#20  Supplier", "skipped", "*bc1", "*bc1 ", "*BC1", "", "bc   7", "bc - 10",
                "bc   10", "BC   20", "b", "bc", "*bc8", "#21 ends it", "never shown"});
    show_entry(supplier_entries, 20);
    EXPECT_EQ(rows(),
              entry_screen("SUPPLIER",
                           {"C O N T A C T   I N F O R M A T I O N   F O R   1 9 9 2", "*bc1",
                            "*BC1", "",
                            "10  Organism ten",        // 7 lies between 5 and 10
                            "10  Organism ten again",  // the same number again: the next line
                            "20  Organism twenty",     // 10 is already passed: the next one
                            "BC   20", "b",
                            "30  Organism thirty",  // "bc" alone is 0: the next line read
                            "S U P P L I E R S"}));
}

TEST_F(CommercialDisplaysTest, ReferencePastTheEndOfItsListEndsWithTheMessage) {
    // The supplier list ends at 20, so looking for 99 reads past its end.
    write_file(organism_entries, {"#20   Organism", "", "*bc8", "bc   99"});
    const RunEnd end = show_entry(organism_entries, 20);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::failed);
    const auto shown = rows();
    EXPECT_EQ(shown[0], "Organism");
    EXPECT_EQ(shown[3], "S U P P L I E R S");
    // The message takes the row where the reference would have stood, and the rows above it stay.
    EXPECT_EQ(shown[4], "Unknown source of error:  Chkdsk, etc.");
}

TEST_F(CommercialDisplaysTest, ListsOfZeroEighteenNineteenAndThirtyEightLines) {
    struct Case {
        int lines;
        bool notice_while_shown;
    };
    // A page holds 19 lines, and the notice comes with a full one: 18 lines stay just short of it,
    // 19 fill one page and 38 fill two.
    for (const Case c : {Case{0, false}, Case{18, false}, Case{19, true}, Case{38, true}}) {
        SCOPED_TRACE(c.lines);
        std::vector<std::string> lines;
        for (int i = 1; i <= c.lines; ++i) lines.push_back(std::to_string(i) + "  line");
        write_file("qavlin\\bctrade\\bcorgs3.lst", lines);
        current_file = "qavlin\\bctrade\\bcorgs3.lst";
        // Drops the screens of the case before, so that presented_rows() holds this run's alone.
        backend.forget_presented();
        run_one(ScreenId::commercial_list_display);
        // When the list is done, the screen entered next is the organisms menu.
        EXPECT_EQ(entered[1], ScreenId::commercial_organisms_menu);
        std::vector<std::string> expected =
            grid({"COMMERCIALLY AVAILABLE BIOLOGICAL CONTROLS VS. CATERPILLARS ON/IN CROPS",
                  double_rule_text, ""});
        const int last_page_first = c.lines > 19 ? c.lines - 18 : 1;
        for (int i = last_page_first; i <= c.lines; ++i)
            expected[static_cast<std::size_t>(3 + i - last_page_first)] = std::to_string(i) + "  line";
        expected[23] = double_rule_text;
        if (c.notice_while_shown) expected[24] = notice;
        EXPECT_EQ(rows(), expected);
        // The end of the list pauses five seconds more with nothing new on the screen.
        EXPECT_EQ(presented_rows().back(), expected);
    }
}

}  // namespace
}  // namespace norvalix::test

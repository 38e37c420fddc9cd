// Every menu walk over the shipped data tree, run twice in a row: each enters its screens in
// order and ends where it should.
#include <algorithm>

#include "menu_walks.h"
#include "program_fixture.h"

namespace norvalix::test {
namespace {

using S = ScreenId;

class ToursTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        use_shipped_tree();
    }

    // Types the tour's keys, answering the interactive viewer with 0 until it leaves, and
    // runs from the menu until the next prompt that no key answers.
    std::vector<ScreenId> run_tour(const MenuWalk& tour) {
        entered.clear();
        type_soon(tour.keys);
        // An interactive viewer on the way asks at every page; "0" leaves at once.
        backend.type_at(backend.elapsed() + 30 * second, "0\r");
        const RunEnd end = run(tour.menu);
        EXPECT_FALSE(end.ended) << "the program ended with status " << end.status;
        return entered;
    }
};

TEST_F(ToursTest, EveryTourRunsInFullTwiceAndEndsWhereItShould) {
    for (const MenuWalk& tour : menu_walks()) {
        SCOPED_TRACE(tour.name + (": " + tour.keys.substr(0, 1)));
        for (int pass = 1; pass <= 2; ++pass) {
            SCOPED_TRACE(pass);
            EXPECT_EQ(run_tour(tour), tour.screens);
            // Back at a prompt of the menu the tour ends in.
            EXPECT_EQ(rows()[24], "ENTER choice (number):");
            backend.clear_schedule();
        }
    }
}

TEST_F(ToursTest, EachCommercialTourRunsInFullAfterTheOther) {
    const MenuWalk* organisms = nullptr;
    const MenuWalk* suppliers = nullptr;
    for (const MenuWalk& tour : menu_walks()) {
        if (std::string(tour.name) == "organisms") organisms = &tour;
        if (std::string(tour.name) == "suppliers") suppliers = &tour;
    }
    ASSERT_TRUE(organisms && suppliers);
    for (const MenuWalk* tour : {suppliers, organisms, suppliers}) {
        SCOPED_TRACE(tour->name);
        EXPECT_EQ(run_tour(*tour), tour->screens);
        backend.clear_schedule();
    }
}

TEST_F(ToursTest, KeysTypedDuringATourAreDiscardedByTheNextKeyFlush) {
    // The animals tour of the impact section: "4" and ENTER typed while it runs would leave
    // the menu for the main menu if they reached its prompt.
    type_soon("3\r");
    for (int at = 3; at < 120; at += 7) backend.type_at(backend.elapsed() + at * second, "4\r");
    run(S::environmental_impact_menu);
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(entered.back(), S::environmental_impact_menu);
    EXPECT_EQ(std::count(entered.begin(), entered.end(), S::numbered_section_viewer), 3);
    EXPECT_EQ(rows()[0], "ENVIRONMENTAL IMPACT (Qualitative)");
}

TEST_F(ToursTest, ChoiceSevenEndsTheProgram) {
    type_soon("7\r");
    const RunEnd end = run(S::main_menu);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, exit_status::normal);
}

}  // namespace
}  // namespace norvalix::test

// The menus and automated screens of the catalogue sections (insects, environmental impact,
// plants, animals, biological controls): each drawn as a whole screen, where each automated
// screen goes next on the way in and on the way back, and which answers each interactive menu
// refuses and accepts.
#include <algorithm>
#include <optional>

#include "catalogue/data_files.h"
#include "program_fixture.h"

namespace norvalix::test {
namespace {

using S = ScreenId;

// Adds nothing to ProgramTest but a suite name of its own. Names used below without a declaration
// here, such as visit, answer, entered and run_one, come in through the included headers.
class SectionMenusTest : public ProgramTest {};

// The answer after a screen handed on `file`: what its tour asks of it, when it asks anything;
// else the answer as it stood.
std::string handed_on_answer(std::optional<DataFileId> file, const std::string& standing) {
    // The file is tested first, so an empty optional is not dereferenced. A file that asks for
    // nothing leaves the standing answer as it was, which is why callers pass in the answer they
    // expect to survive.
    if (file && facts(*file).asks != Asks::nothing) return std::string(wanted(*file));
    return standing;
}

// A std::string and not a literal, because text + q + text needs one operand that is a string
// object; two literals cannot be added.
const std::string q = "\"";  // the quotation-mark string
// The text has 24 characters, its two closing blanks included, which puts the cursor in column 25.
// menu_screen trims those blanks from the expected row, so the cursor check is what covers them.
const std::string prompt = "ENTER choice (number):  ";

// Takes its own copy and shortens it. A row of blanks ends up empty, and the empty test has to
// come first because back() needs at least one character.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

/// A menu screen as the common layout draws it: `printed` from row 1 on, the closing double
/// rule on `closing_row` and `row_25` at the bottom, read back as the screen reads (trailing
/// blanks dropped).
std::vector<std::string> menu_screen(std::vector<std::string> printed, const std::string& row_25,
                                     int closing_row = 24) {
    // The closing rule overwrites its row, so printed text that reached it would vanish from the
    // expectation unnoticed. With the rule on row 24 at most 23 rows may be printed. This is an
    // EXPECT because the ASSERT forms cannot be used in a function that returns a value.
    EXPECT_LT(static_cast<int>(printed.size()), closing_row);
    // The result is indexed up to 24 below, so grid has to hand back at least 25 rows however few
    // were printed.
    std::vector<std::string> rows = grid(std::move(printed));
    // closing_row counts from 1 as the screen does: 24 is index 23, directly above the bottom row
    // at index 24.
    rows[static_cast<std::size_t>(closing_row - 1)] = double_rule_text;
    rows[24] = row_25;
    // Done last, so that it covers the printed rows, the rule and the bottom row alike. It lets a
    // menu text be listed with the blank it is printed with and still match the screen as read
    // back.
    for (std::string& row : rows) row = trimmed(row);
    return rows;
}

/// Compares a screen row by row, so that a failure names the row (1 to 25).
void expect_screen(const std::vector<std::string>& drawn,
                   const std::vector<std::string>& expected) {
    // An ASSERT, since the loop below takes its bound from expected and would index past the end
    // of a shorter drawn. It leaves this helper only; the calling test goes on.
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(drawn[i], expected[i]) << "row " << i + 1;
    }
}

// ---- The interactive menus, waiting at their choice prompt ----

const std::vector<std::string>& insects_rows() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid in the case table that holds it. Each string is one screen row and an empty string is
    // a blank row: the first choice is on row 4, the single rule on row 9 and the last choice on
    // row 11.
    static const auto rows = menu_screen(
        {"INSECTS AND THEIR KIN", double_rule_text, "", "1) Insects and their kin by ID Numbers",
         "2) Taxonomic Index", "3) Alphabetical Index to Scientific Names",
         "4) Alphabetical Index to Common Names", "", single_rule_text, "",
         "5) Return to Start of Program."},
        prompt);
    return rows;
}

const std::vector<std::string>& environmental_impact_rows() {
    // Three choices lead to impact screens and the fourth goes back, so 5 is the first number
    // above the range. The refusal test relies on that when it lists 0 and 5 as wrong answers.
    static const auto rows = menu_screen(
        {"ENVIRONMENTAL IMPACT (Qualitative)", double_rule_text, "",
         "1) Environmental Impact on Materials", "2) Environmental Impact on Plants",
         "3) Environmental Impact on Animals (including Homo sapiens sapiens)", "",
         single_rule_text, "", "4) Return to Start of Program."},
        prompt);
    return rows;
}

const std::vector<std::string>& plants_rows() {
    // Choice 3 is the one the acceptance test takes; it has to lead to the agricultural groups
    // screen with that screen's flag set to 1.
    static const auto rows = menu_screen(
        {"PLANTS AS FOODS/HOSTS", double_rule_text, "", "1) Alphabetical Index",
         "2) Botanical Groups", "3) Agricultural Groups (plants in general)", "",
         single_rule_text, "", "4) Return to Start of Program."},
        prompt);
    return rows;
}

const std::vector<std::string>& biological_controls_rows() {
    // The blank rows are part of what is checked: one parts choice 3 from choice 4, and two stand
    // before the single rule, which puts the rule on row 11. The blank after the text of choice 4
    // is trimmed before the comparison.
    static const auto rows = menu_screen(
        {"BIOLOGICAL CONTROLS OF INSECTS AND THEIR KIN", double_rule_text, "",
         "1) Pathogens/Commensals & Parasitic Worms (specified)",
         "2) Insects and their kin as Parasites/Predators",
         "3) Vertebrates as Predators (specified)", "",
         "4) Commercially Available Organisms & their North American Suppliers ", "", "",
         single_rule_text, "", "5) Return to Start of Program."},
        prompt);
    return rows;
}

const std::vector<std::string>& pathogens_rows() {
    // The heading takes two rows here, so the double rule is on row 3 and the first choice on row
    // 5, one row lower than in the other interactive menus.
    static const auto rows = menu_screen(
        {"PATHOGENS/COMMENSALS & PARASITIC WORMS OF INSECTS AND THEIR KIN",
         "(Text entries marked with " + q + "?" + q +
             " are typically commensal, not pathogenic, to host.)",
         double_rule_text, "", "1) Viruses", "2) Bacteria, Rickettsias, etc.", "3) Fungi",
         "4) Protozoans", "", "5) Nematodes & Other Worms", "", single_rule_text, "",
         "6) Return to Index to Biological Controls."},
        prompt);
    return rows;
}

const std::vector<std::string>& commercial_rows() {
    // The title has exactly 80 characters, the full width of the screen, and the double rule is
    // still expected on row 2. A title that wrapped and then also ended its line would push
    // everything below it down by one row and fail here.
    static const auto rows = menu_screen(
        {"COMMERCIALLY AVAILABLE BIO. CONTROL ORGANISMS AND THEIR NORTH AMERICAN SUPPLIERS",
         double_rule_text, "", "1) Biological Control Organisms Commercially Available",
         "2) North American Suppliers of Biological Control Organisms", "",
         "3) Notes (Please read first.)", "", single_rule_text, "",
         "4) Return to Index to Biological Controls."},
        prompt);
    return rows;
}

// Checks the state in which a menu waits: its rows drawn, the cursor after the prompt and the
// window narrowed to the bottom row. The refusal test at the end covers what happens once an
// answer is typed.
TEST_F(SectionMenusTest, InteractiveMenusAreDrawnRowForRowAndWaitAtThePrompt) {
    struct Case {
        ScreenId screen;
        // A reference is enough because the row functions return objects that live until the
        // program ends.
        const std::vector<std::string>& rows;
    };
    const Case cases[] = {
        {S::insects_menu, insects_rows()},
        {S::environmental_impact_menu, environmental_impact_rows()},
        {S::plants_menu, plants_rows()},
        {S::biological_controls_menu, biological_controls_rows()},
        {S::pathogens_menu, pathogens_rows()},
        {S::commercial_menu, commercial_rows()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(screen_name(c.screen));
        const RunEnd end = run_one(c.screen);
        // Waiting for a key is not the end of the program. Together with the single entry in the
        // list below, this shows that the menu neither finished nor moved on by itself.
        EXPECT_FALSE(end.ended);
        EXPECT_EQ(entered, std::vector<ScreenId>{c.screen});  // still at the prompt
        expect_screen(rows(), c.rows);
        EXPECT_EQ(cursor_row(), 25);
        EXPECT_EQ(cursor_column(), 25);  // typing starts after the prompt's two blanks
        // Top and bottom are both 25, so the window is the prompt's row alone and the menu above
        // lies outside it. An accepted answer has to widen it again to rows 1 to 25, which the
        // last test checks.
        EXPECT_EQ(window_top(), 25);
        EXPECT_EQ(window_bottom(), 25);
    }
}

// ---- The automated screens, as they stand when their pause is over ----

struct AutomatedCase {
    ScreenId screen;
    // The rows as menu_screen builds them, already trimmed, so they can be compared directly with
    // the screen as read back.
    std::vector<std::string> rows;
    // Where the cursor is left: just after the notice when it was printed in the whole-screen
    // window, the top left corner when the row-25 window was set back to the whole screen.
    int cursor_row;
    // Counts from 1. The dead-end notice of the ID numbers screen has 34 characters, so the cursor
    // stands in column 35 after it.
    int cursor_column;
};

const std::vector<AutomatedCase>& automated_cases() {
    // Built once, on the first call. The first screen is the one that passes a closing row of its
    // own, 23 in place of 24, and has a different notice. The order of the cases does not matter
    // to the test, which resets the flags before each run.
    static const std::vector<AutomatedCase> cases = {
        // Insects and their kin: form A, the notice left in the whole-screen window.
        {S::id_numbers_menu,
         menu_screen({"INSECTS AND THEIR KIN BY ID NUMBERS", double_rule_text, "",
                      "01.00.000 - 61.99.999) ID Numbers of Insects and their kin", "",
                      single_rule_text, "",
                      "0) Return to List of Indexes to Insects and their kin."},
                     "DEMO " + q + "DEAD END" + q + ":  AUTOMATED RETURN", 23),
         25, 35},
        {S::scientific_names_index,
         menu_screen({"ALPHABETICAL INDEX TO SCIENTIFIC NAMES OF INSECTS AND THEIR KIN",
                      double_rule_text, "", "a - z) First Letter in Scientific Name", "",
                      single_rule_text, "",
                      "0) Return to List of Indexes to Insects and their kin."},
                     notice),
         25, 79},
        {S::common_names_index,
         menu_screen({"ALPHABETICAL INDEX TO COMMON NAMES OF INSECTS AND THEIR KIN",
                      double_rule_text, "", "a - z) First Letter in Common Name", "",
                      single_rule_text, "",
                      "0) Return to List of Indexes to Insects and their kin."},
                     notice),
         25, 79},
        // Environmental impact: form B.
        {S::impact_on_materials,
         menu_screen({"ENVIRONMENTAL IMPACT ON MATERIALS", double_rule_text, "",
                      "1) Improving the Soil/Recycling Wastes", "2) Damaging Structures",
                      "3) Infesting/Consuming Household Goods",
                      "4) Infesting/Consuming Foodstuffs",
                      "5) Producing Valuable Products (or simply inspiring beautiful designs)",
                      "", single_rule_text, "",
                      "6) Return to List of " + q + "Environmental Impact" + q + " Indexes."},
                     notice),
         1, 1},
        {S::impact_on_plants,
         menu_screen({"ENVIRONMENTAL IMPACT ON PLANTS",
                      double_rule_text,
                      "",
                      " 1) Feeding on Roots (or other underground parts of plants)",
                      " 2) Chewing on the Shoots of Plants",
                      " 3) Sucking Sap from the Shoots of Plants",
                      " 4) Tunneling within Pithy Stems (including Tubers) or Roots",
                      " 5) Boring within Woody Roots, Trunks, Branches, or Twigs",
                      " 6) Mining within Leaves",
                      " 7) Burrowing within Fruit and/or Seeds",
                      " 8) Making Galls in Plants",
                      " 9) Infecting Plants with Disease (specified)",
                      "10) Laying Eggs in and, thus, Injuring Twigs",
                      "11) Controlling Weeds",
                      "12) Pollinating Plants",
                      "",
                      single_rule_text,
                      "",
                      "13) Return to List of " + q + "Environmental Impact" + q + " Indexes."},
                     notice),
         1, 1},
        {S::impact_on_animals,
         menu_screen({"ENVIRONMENTAL IMPACT ON ANIMALS (including Homo sapiens sapiens)",
                      double_rule_text, "",
                      "1) Posing a Medical/Veterinary Threat (specified)",
                      "2) Serving in Medical/Scientific Research",
                      "3) Serving as Food for Wildlife/Human Beings",
                      "   Controlling Other Invertebrates:  See Biological Controls.", "",
                      single_rule_text, "",
                      "4) Return to List of " + q + "Environmental Impact" + q + " Indexes."},
                     notice),
         1, 1},
        {S::medical_veterinary_threat,
         menu_screen({"POSING A MEDICAL/VETERINARY THREAT", double_rule_text, "",
                      "1) Causing Direct Effects (specified)",
                      "2) Serving as Vectors of Pathogens (specified)",
                      "3) Serving as Vectors of Parasitic Worms (specified)", "",
                      single_rule_text, "",
                      "4) Return to List of Indexes to " + q +
                          "Environmental Impact on Animals" + q + "."},
                     notice),
         1, 1},
        // Plants as foods/hosts: form B.
        {S::plants_alphabetical_index,
         menu_screen({"ALPHABETICAL INDEX TO PLANTS", double_rule_text, "",
                      "a - z) First Letter in Name of Plant", "", single_rule_text, "",
                      "0) Return to List of Indexes to Plants."},
                     notice),
         1, 1},
        {S::agricultural_groups,
         menu_screen({"AGRICULTURAL GROUPS OF PLANTS AS FOODS/HOSTS",
                      double_rule_text,
                      "",
                      "145) Agronomic Crops (in general)",
                      "146) Lawns/Turf (in general---see also Grass and Legume families.)",
                      "147) Vegetable Crops (in general)",
                      "148) Flower/Foliage Plants (in general)",
                      "149) Shrubs/Trees [Woody Plants] (in general)",
                      "150) Fruit Crops (in general)",
                      "151) Nut Crops (in general)",
                      "152) Nurserystock (in general)",
                      "153) Seedlings (in general)",
                      "154) Weeds (in general)",
                      "",
                      single_rule_text,
                      "",
                      "155) Return to List of Indexes to Plants."},
                     notice),
         1, 1},
        // Animals as prey/hosts: form B.
        {S::animals_menu,
         menu_screen({"ANIMALS (OTHER THAN INSECTS AND THEIR KIN) AS PREY/HOSTS",
                      double_rule_text,
                      "",
                      "1) Miscellaneous Invertebrates",
                      "",
                      "2) Vertebrates, in general [Subphylum Vertebrata, of Phylum Chordata]",
                      "3) Bony Fishes [Class Osteichthyes]",
                      "4) Amphibians [Class Amphibia]",
                      "5) Reptiles [Class Reptilia]",
                      "6) Birds [Class Aves] (specified)",
                      "7) Mammals [Class Mammalia] (specified)",
                      "",
                      single_rule_text,
                      "",
                      "8) Return to Start of Program."},
                     notice),
         1, 1},
        {S::mammals_menu,
         menu_screen(
             {"MAMMALS AS PREY/HOSTS",
              double_rule_text,
              "",
              " 1) Mammals, in general [Class Mammalia]",
              "",
              " 2) Marsupials [Order Marsupialia]",
              " 3) Insectivorous Mammals [Order Insectivora]",
              " 4) Bats [Order Chiroptera]",
              " 5) People & other Primates [Order Primates]",
              " 6) Carnivorous Mammals [Order Carnivora]",
              " 7) Odd-Toed Ungulates [of Suborder Hippomorpha, of Order Perissodactyla]",
              " 8) Swine [Suborder Suina, of Order Artiodactyla]",
              " 9) Ruminants [Suborder Ruminantia, of Order Artiodactyla]",
              "10) Edentates [Order Edentata]",
              "11) Rodents [Order Rodentia]",
              "12) Rabbits, etc. [Order Lagomorpha]",
              "",
              single_rule_text,
              "",
              "13) Return to List of " + q + "Animals as Prey/Hosts" + q + "."},
             notice),
         1, 1},
        // Biological controls: form B.
        {S::vertebrates_predators_menu,
         menu_screen({"VERTEBRATES AS PREDATORS OF INSECTS AND THEIR KIN", double_rule_text, "",
                      "1) Freshwater Fish feeding on Macroscopic Invertebrates",
                      "2) Amphibians feeding on Invertebrates",
                      "3) Reptiles feeding on Invertebrates", "4) Birds as Predators (specified)",
                      "5) Mammals feeding on Invertebrates", "", single_rule_text, "",
                      "6) Return to Index to Biological Controls."},
                     notice),
         1, 1},
        {S::birds_predators_menu,
         menu_screen(
             {"BIRDS AS PREDATORS OF INSECTS AND THEIR KIN",
              double_rule_text,
              "",
              "1) Insects and their Terrestrial/Freshwater Kin as Notable Prey of Birds",
              "",
              "2) Birds that Feed Primarily on Invertebrates",
              "3) Birds that Feed on Invertebrates and Plant Matter",
              "4) Birds that Feed on Invertebrates and Typically Small Vertebrates",
              "5) Birds that Feed on Invertebrates, Typically Small Vertebrates, & Plant Matter",
              "6) Birds that Feed on Invertebrates, Vertebrates, Plant Matter, & Waste Matter",
              "",
              single_rule_text,
              "",
              "7) Return to Index to " + q + "Vertebrates as Predators" + q + "."},
             notice),
         1, 1},
        {S::commercial_organisms_menu,
         menu_screen({"BIOLOGICAL CONTROL ORGANISMS COMMERCIALLY AVAILABLE", double_rule_text, "",
                      "1) Vs. Weeds", "2) Vs. Insect Pests in Filth/Soil/Water",
                      "3) Vs. Caterpillars on/in Crops", "4) Vs. Various (Other) Pests on/in Crops",
                      "5) Vs. Pests in Stored Products", "", single_rule_text, "",
                      "6) Return to Selection of Commercial Biological Control Topics."},
                     notice),
         1, 1},
    };
    return cases;
}

// Runs each screen with no keys typed and checks what it leaves behind: its rows, the cursor, the
// window and the time the finished picture was shown. Where it goes next is left to the routing
// test below; here it matters only that it goes on.
TEST_F(SectionMenusTest, AutomatedScreensAreDrawnRowForRowAndHoldFiveSeconds) {
    for (const AutomatedCase& c : automated_cases()) {
        SCOPED_TRACE(screen_name(c.screen));
        // As on the way in; the tour states start at 1.
        visit = VisitFlags{};
        // The two tours count their stops from 1, and a cleared VisitFlags would leave them at 0,
        // which is none of the states the routing test lists. The plain flags can stay at 0, as
        // the destination is not checked here.
        visit.medical_veterinary_tour = 1;
        visit.organisms_tour = 1;
        // Drops the pictures of the screen before, so that the last image and its time further
        // down can only come from this run.
        backend.forget_presented();
        const RunEnd end = run_one(c.screen);
        EXPECT_FALSE(end.ended);
        // Two entries are the screen itself and the one it handed over to. A single entry would
        // mean that it stopped to wait for a key.
        ASSERT_EQ(entered.size(), 2U) << "the screen did not go on by itself";
        // The next screen has been entered at this point but must not have drawn anything, or the
        // rows read back would be its own.
        expect_screen(rows(), c.rows);
        EXPECT_EQ(cursor_row(), c.cursor_row);
        EXPECT_EQ(cursor_column(), c.cursor_column);
        // An automated screen has to hand over the whole screen as its window, whether its notice
        // was printed in that window or in one of row 25 alone.
        EXPECT_EQ(window_top(), 1);
        EXPECT_EQ(window_bottom(), 25);
        // The finished screen stands for the five-second pause: between four and five seconds,
        // as the pause counts whole seconds of the clock (plus one look at the clock).
        const auto& images = backend.presented();
        // Must stop the test when nothing was presented, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(images.empty());
        // The last picture sent to the backend has to equal the screen's contents, so the finished
        // screen, its notice included, was really shown and not just prepared.
        EXPECT_EQ(screen_text(images.back()), rows());
        // Time from the last picture to the end of the run, which is how long the finished screen
        // could be read.
        const std::int64_t shown_for = backend.elapsed() - backend.presented_at().back();
        // A pause that starts late in a clock second loses the part already gone. Begun at 10.9
        // seconds it is over when the clock reads 15, after 4.1 seconds; begun at 10.0 it lasts
        // the full five.
        EXPECT_GE(shown_for, 4 * second);
        EXPECT_LE(shown_for, 5 * second + 5);
    }
}

TEST_F(SectionMenusTest, KeysTypedDuringAnAutomatedScreenAreNotRead) {
    // Typed while the notice stands: the screen goes on as if nothing was typed, and the keys
    // wait for the next screen's key flush.
    struct Case {
        // The cases mix screens that hand on a file with screens that go to another menu or list,
        // since neither kind may look at the keys.
        ScreenId screen;
        ScreenId next;
    };
    const Case cases[] = {
        {S::id_numbers_menu, S::insects_menu},
        {S::scientific_names_index, S::automated_viewer},
        {S::plants_alphabetical_index, S::plants_letter_list},
        {S::mammals_menu, S::automated_viewer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(screen_name(c.screen));
        visit = VisitFlags{};
        // Two of the four screens choose their way by a flag, and 1 sends them inwards to the
        // automated viewer. Both flags are set for each case; the two other screens have no flag
        // in the routing table below.
        visit.scientific_names = 1;
        visit.mammals = 1;
        // A value no screen would produce, so any write to the answer shows. It survives a file
        // being handed on only when that file's tour asks for nothing.
        answer = "untouched";
        // The time is absolute, hence the elapsed time added to it. Two seconds in lies well
        // inside a pause that lasts at least four, so the keys arrive while the notice is on the
        // screen.
        backend.type_at(backend.elapsed() + 2 * second, "5\r");
        run_one(c.screen);
        ASSERT_EQ(entered.size(), 2U);
        EXPECT_EQ(entered[1], c.next);
        EXPECT_EQ(answer, "untouched");
        // The digit and the return key. The count is 2 on later turns too and does not grow to 4,
        // which shows that the keys left by one case are gone before the next are typed.
        EXPECT_EQ(queued_key_count(), 2U);  // the next case's screen discards them
    }
}

// ---- Where each automated screen goes, on the way in and on the way back ----

TEST_F(SectionMenusTest, AutomatedScreensGoInOnTheirFlagAndBackUpOnTheWayBack) {
    using Flag = std::int16_t VisitFlags::*;
    // One row is one visit to a screen. The flag is a pointer to a member of VisitFlags, so the
    // same loop can set and read a different field for each screen.
    struct Case {
        ScreenId screen;
        Flag flag;            // the screen's visit flag or tour state; null when it has none
        // For a plain flag, 1 means the way in and 2 the way back. The scientific names index
        // entered at 1 goes to the automated viewer and leaves 2; entered again at 2 it returns to
        // the insects menu.
        std::int16_t before;  // as the menu above, or the screen's last visit, left it
        ScreenId next;
        // A way in raises the state by one and a way back leaves it alone. The medical tour goes
        // 1, 2, 3, handing on a different file each time, and returns to the animals screen at 4.
        // The organisms tour hands on files from 1 to 5, and its way back is tried at 7.
        std::int16_t after;
        // Empty by default, which fits both the ways back and the steps that lead to another menu;
        // for those the current file has to stay as it was.
        std::optional<DataFileId> file = {};  // the current file handed on, if any, with what
                                              // its tour asks of it as the answer
        Flag child = nullptr;                 // the flag of the screen below, set on the way in
    };
    const Case cases[] = {
        {S::id_numbers_menu, nullptr, 0, S::insects_menu, 0},
        {S::scientific_names_index, &VisitFlags::scientific_names, 1, S::automated_viewer, 2,
         DataFileId::scientific_names_index},
        {S::scientific_names_index, &VisitFlags::scientific_names, 2, S::insects_menu, 2},
        {S::common_names_index, &VisitFlags::common_names, 1, S::automated_viewer, 2,
         DataFileId::common_names_index},
        {S::common_names_index, &VisitFlags::common_names, 2, S::insects_menu, 2},

        {S::impact_on_materials, &VisitFlags::impact_on_materials, 1, S::automated_viewer, 2,
         DataFileId::improving_the_soil},
        {S::impact_on_materials, &VisitFlags::impact_on_materials, 2,
         S::environmental_impact_menu, 2},
        {S::impact_on_plants, &VisitFlags::impact_on_plants, 1, S::numbered_section_viewer, 2,
         DataFileId::infecting_plants},
        {S::impact_on_plants, &VisitFlags::impact_on_plants, 2, S::environmental_impact_menu,
         2},
        {S::impact_on_animals, &VisitFlags::impact_on_animals, 1, S::medical_veterinary_threat,
         2, {}, &VisitFlags::medical_veterinary_tour},
        {S::impact_on_animals, &VisitFlags::impact_on_animals, 2, S::environmental_impact_menu,
         2},
        {S::medical_veterinary_threat, &VisitFlags::medical_veterinary_tour, 1,
         S::numbered_section_viewer, 2, DataFileId::direct_effects},
        {S::medical_veterinary_threat, &VisitFlags::medical_veterinary_tour, 2,
         S::numbered_section_viewer, 3, DataFileId::vectors_of_pathogens},
        {S::medical_veterinary_threat, &VisitFlags::medical_veterinary_tour, 3,
         S::numbered_section_viewer, 4, DataFileId::vectors_of_worms},
        {S::medical_veterinary_threat, &VisitFlags::medical_veterinary_tour, 4,
         S::impact_on_animals, 4},

        {S::plants_alphabetical_index, nullptr, 0, S::plants_letter_list, 0},
        {S::agricultural_groups, &VisitFlags::agricultural_groups, 1, S::automated_viewer, 2,
         DataFileId::woody_plants},
        {S::agricultural_groups, &VisitFlags::agricultural_groups, 2, S::plants_menu, 2},

        {S::animals_menu, &VisitFlags::animals, 1, S::mammals_menu, 2, {},
         &VisitFlags::mammals},
        {S::animals_menu, &VisitFlags::animals, 2, S::main_menu, 2},
        {S::mammals_menu, &VisitFlags::mammals, 1, S::automated_viewer, 2,
         DataFileId::swine_hosts},
        {S::mammals_menu, &VisitFlags::mammals, 2, S::animals_menu, 2},

        {S::vertebrates_predators_menu, &VisitFlags::vertebrates, 1, S::birds_predators_menu, 2,
         {}, &VisitFlags::birds},
        {S::vertebrates_predators_menu, &VisitFlags::vertebrates, 2, S::biological_controls_menu,
         2},
        {S::birds_predators_menu, &VisitFlags::birds, 1, S::automated_viewer, 2,
         DataFileId::prey_of_birds},
        {S::birds_predators_menu, &VisitFlags::birds, 2, S::vertebrates_predators_menu, 2},
        // The organisms tour hands on the organism lists from the last item to the first.
        {S::commercial_organisms_menu, &VisitFlags::organisms_tour, 1, S::commercial_list_display,
         2, DataFileId::organisms_vs_stored_product_pests},
        {S::commercial_organisms_menu, &VisitFlags::organisms_tour, 2, S::commercial_list_display,
         3, DataFileId::organisms_vs_various_pests},
        {S::commercial_organisms_menu, &VisitFlags::organisms_tour, 3, S::commercial_list_display,
         4, DataFileId::organisms_vs_caterpillars},
        {S::commercial_organisms_menu, &VisitFlags::organisms_tour, 4, S::commercial_list_display,
         5, DataFileId::organisms_vs_filth_soil_water_pests},
        {S::commercial_organisms_menu, &VisitFlags::organisms_tour, 5, S::commercial_list_display,
         6, DataFileId::organisms_vs_weeds},
        {S::commercial_organisms_menu, &VisitFlags::organisms_tour, 7, S::commercial_menu, 7},
    };
    for (const Case& c : cases) {
        // The state is part of the trace because a screen occurs several times in the table, and
        // its name alone would not tell which visit failed.
        SCOPED_TRACE(::testing::Message() << screen_name(c.screen) << " at " << c.before);
        // Cleared before the case's own flag is set, so that nothing carries over from the visit
        // before and the flags of the screens below start at 0.
        visit = VisitFlags{};
        // A screen without a flag has a null member pointer here, and applying that to visit would
        // be undefined.
        if (c.flag != nullptr) visit.*c.flag = c.before;
        // Both values are markers that no screen writes. They tell a screen that left the file and
        // the answer alone from one that set them to something empty.
        current_file = "untouched";
        answer = "untouched";
        const RunEnd end = run_one(c.screen);
        EXPECT_FALSE(end.ended);
        ASSERT_EQ(entered.size(), 2U);
        // The second entry is the screen handed over to. It is read after the size check, which
        // must stop the test when there is no such entry.
        EXPECT_EQ(entered[1], c.next);
        if (c.flag != nullptr) {
            EXPECT_EQ(visit.*c.flag, c.after);
        }
        // Compares the full path, so a tour that hands on its files in the wrong order fails at
        // the state where it goes wrong.
        EXPECT_EQ(current_file, c.file ? data_path(*c.file) : "untouched");
        // Uses the same rule as the menus: the answer changes only together with a file whose tour
        // asks for something. On a way back the marker has to remain.
        EXPECT_EQ(answer, handed_on_answer(c.file, "untouched"));
        // Only the way in sets the flag of the screen below; the way back leaves it alone.
        for (Flag below : {&VisitFlags::medical_veterinary_tour, &VisitFlags::mammals,
                           &VisitFlags::birds}) {
            // The case's own flag was compared above and is usually not 0, so it is left out of
            // this loop.
            if (below == c.flag) continue;
            // With no child in the case the pointer is null and equals none of the three, so all
            // that are checked must still be 0. For the animals menu at 1, the mammals flag must
            // be 1 and the other two 0.
            EXPECT_EQ(visit.*below, below == c.child ? 1 : 0);
        }
    }
}

// ---- The answers each interactive menu refuses and accepts ----

TEST_F(SectionMenusTest, RefusedAnswersAskAgainSilentlyAndAnAcceptedOneLeadsOn) {
    using Flag = std::int16_t VisitFlags::*;
    // Each menu is tried in two stages from one row: first the refused answers, which must change
    // nothing, then one accepted answer with all that it sets.
    struct Case {
        ScreenId screen;
        // Chosen close to the valid answers: 0 and the first number above the range, a number such
        // as 12 or 33 whose first digit alone would be valid, and a valid digit with a blank or a
        // dot beside it. They show that the whole answer is compared, untrimmed.
        std::vector<std::string> refused;
        std::string accepted;
        ScreenId next;
        // Null for the pathogens menu, whose choice hands a file straight to the viewer and has no
        // screen flag to set.
        Flag flag = nullptr;            // set to 1 by the accepted choice
        std::optional<DataFileId> file = {};  // set by the accepted choice, with what its tour
                                              // asks of it in place of the typed answer
    };
    // The refused numbers follow the length of each menu: the insects menu has five choices, so
    // its list goes on at 6, while the pathogens menu has six and goes on at 7.
    const Case cases[] = {
        {S::insects_menu, {"0", "6", "7", "8", "9", "12", " 3", "3 ", ""}, "3",
         S::scientific_names_index, &VisitFlags::scientific_names},
        {S::environmental_impact_menu, {"0", "5", "6", "7", "8", "9", "13", " 3", "3 "}, "3",
         S::impact_on_animals, &VisitFlags::impact_on_animals},
        {S::plants_menu, {"0", "5", "6", "7", "8", "9", "33", " 3", "3 "}, "3",
         S::agricultural_groups, &VisitFlags::agricultural_groups},
        {S::biological_controls_menu, {"0", "6", "7", "8", "9", "10", " 3", "3."}, "3",
         S::vertebrates_predators_menu, &VisitFlags::vertebrates},
        {S::pathogens_menu, {"0", "7", "8", "9", "44", " 4", "4 "}, "4",
         S::numbered_section_viewer, nullptr, DataFileId::protozoans},
        {S::commercial_menu, {"0", "5", "6", "7", "8", "9", "11", " 1", "1 "}, "1",
         S::commercial_organisms_menu, &VisitFlags::organisms_tour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(screen_name(c.screen));
        visit = VisitFlags{};
        // The value 2 would make the chosen screen turn back at once, as the routing table above
        // shows. An accepted choice therefore has to write 1 over it, and starting from 0 would
        // not prove that it does.
        if (c.flag != nullptr) visit.*c.flag = 2;  // as a tour before left it
        current_file = "untouched";
        // Runs before the accepted answer, while the flag and the file still hold their markers,
        // so that a refused answer acting on either of them is caught below.
        expect_refused(c.screen, c.refused);
        if (c.flag != nullptr) {
            EXPECT_EQ(visit.*c.flag, 2);  // nothing was chosen
        }
        // A refused answer must not choose a file either; this matters most for the pathogens
        // menu, where accepting one sets the current file.
        EXPECT_EQ(current_file, "untouched");

        // Starts from the state the refused answers left, with the flag still at 2 and the file
        // still at its marker.
        expect_accepted(c.screen, c.accepted, c.next);
        // The typed answer stays in place when the choice sets no file, so the insects menu leaves
        // "3". The pathogens menu sets one, and its answer becomes what that file's tour asks for,
        // if it asks for anything.
        EXPECT_EQ(answer, handed_on_answer(c.file, c.accepted));
        if (c.flag != nullptr) {
            EXPECT_EQ(visit.*c.flag, 1);
        }
        // The menus that lead to another menu must leave the marker here, since the screen they
        // lead to hands on its own file later.
        EXPECT_EQ(current_file, c.file ? data_path(*c.file) : "untouched");
        // The window was set back to the whole screen before the answer was acted on.
        EXPECT_EQ(window_top(), 1);
        // While the menu waited, both limits were 25. The next screen draws from row 1, so a
        // window left at the bottom row would confine its output there.
        EXPECT_EQ(window_bottom(), 25);
    }
}

}  // namespace
}  // namespace norvalix::test

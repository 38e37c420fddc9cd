// The search rules over plain lines: which line each search stops at, in the cases where a
// near miss would make a screen show the wrong text or read on to the end of its file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/search_rules.h"

namespace norvalix::test {
namespace {

using Lines = std::vector<std::string>;

// The index of the line a search stops at in `lines`, or nothing when it runs out.
template <typename Matches>
std::optional<std::size_t> stop(const Lines& lines, Matches matches) {
    std::size_t at = 0;
    const auto next = [&]() -> std::optional<std::string_view> {
        if (at >= lines.size()) return std::nullopt;
        return lines[at++];
    };
    if (!search::first_match(next, matches)) return std::nullopt;
    return at - 1;
}

struct SearchCase {
    const char* what;
    Lines lines;
    std::optional<std::size_t> stops_at;
};

TEST(SearchRules, TheSectionSearchStopsAtTheFirstNumberNotBelowTheWantedOne) {
    const SearchCase cases[] = {
        {"the wanted number", {"", " 8) Eight", "75) Seventy-five"}, 2},
        {"a higher number when the wanted one is missing", {" 8) Eight", "80) Eighty"}, 1},
        {"an empty line is passed over, not read as 0", {"", "text", "75. x"}, 2},
        {"a decimal part counts", {"74.9 x", "75.0 x"}, 1},
        {"no number high enough", {" 8) Eight", "60) Sixty"}, std::nullopt},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(stop(c.lines, search::matcher<search::is_wanted_section>(75)), c.stops_at)
            << c.what;
    }
}

TEST(SearchRules, TheIdSearchComparesTheFirstNineCharacters) {
    const SearchCase cases[] = {
        {"the ID line", {"57.41.000  Family", "57.41.001  Moth"}, 1},
        {"a line of the ID alone", {"57.41.001"}, 0},
        {"a shorter line that begins like it", {"57.41.00", "57.41.0011 x"}, 1},
        {"an ID further in the line", {" 57.41.001 Moth"}, std::nullopt},
    };
    for (const SearchCase& c : cases) {
        // The answer holds more than the ID number: only its first 9 characters count.
        EXPECT_EQ(stop(c.lines, search::matcher<search::is_wanted_id_line>("57.41.001 and more")),
                  c.stops_at)
            << c.what;
    }
}

TEST(SearchRules, TheFamilySearchComparesTheLastNineCharacters) {
    const SearchCase cases[] = {
        {"the family line", {"Noctuidae 57.40.000", "Geometridae 57.41.000"}, 1},
        {"a trailing blank hides the ID", {"Geometridae 57.41.000 "}, std::nullopt},
        {"the ID alone is a family line", {"", "57.41.000"}, 1},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(stop(c.lines, search::matcher<search::is_family_line>("57.41.000")), c.stops_at)
            << c.what;
    }
    EXPECT_EQ(search::family_id_of("Geometridae-57.41.000"), "57.41.000");
    EXPECT_EQ(search::family_name_of("Geometridae-57.41.000"), "Geometridae");
    EXPECT_EQ(search::family_name_of("57.41.000"), "");
}

TEST(SearchRules, TheEntrySearchTakesTheNumberAfterTheHash) {
    const SearchCase cases[] = {
        {"the header", {"#19 Other", "#20 Wanted"}, 1},
        {"blanks after the hash", {"#  20 Wanted"}, 0},
        {"a body line with the number", {"20 not a header", "#20"}, 1},
        {"a header of another number", {"#200 Other"}, std::nullopt},
    };
    for (const SearchCase& c : cases) {
        EXPECT_EQ(stop(c.lines, search::matcher<search::is_wanted_entry_header>(20.0)),
                  c.stops_at)
            << c.what;
    }
}

TEST(SearchRules, AReferenceIsReadFromPositionSixAndResolvedForward) {
    EXPECT_TRUE(search::is_reference_line("bc   12"));
    EXPECT_FALSE(search::is_reference_line("Bc   12"));
    EXPECT_FALSE(search::is_reference_line("b"));
    EXPECT_EQ(search::reference_number("bc12 7"), 7);  // positions 3 to 5 are not read
    EXPECT_EQ(search::reference_number("bc   "), 0);
    const Lines list = {"3 Third", "7 Seventh", "12 Twelfth"};
    EXPECT_EQ(stop(list, search::matcher<search::resolves_reference>(std::int16_t{7})), 1);
    // A number the list lacks resolves to the next line above it.
    EXPECT_EQ(stop(list, search::matcher<search::resolves_reference>(std::int16_t{8})), 2);
    EXPECT_EQ(stop(list, search::matcher<search::resolves_reference>(std::int16_t{13})),
              std::nullopt);
}

}  // namespace
}  // namespace norvalix::test

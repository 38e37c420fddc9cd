// The index check: each name of an ID-number entry that begins with an index's letter must
// stand in that index with the entry's ID number; names of other letters are not asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_report.h"
#include "check/data_file.h"
#include "check/index_checks.h"

namespace norvalix::test {
namespace {

using checking::DataFile;
using checking::NameIndex;
using checking::NameKind;
using Lines = std::vector<std::string>;

// Each file carries two forms of its path: the data path with backslashes, and one with forward
// slashes, which is the form the expected findings use.
DataFile file(const std::string& data_path, Lines lines) {
    std::string shown = data_path;
    for (char& c : shown) {
        if (c == '\\') c = '/';
    }
    return DataFile{data_path, shown, 0, 0, std::move(lines)};
}

const Lines entries = {
    "57.41.044  Acronicta americana (Harris), American Dagger Moth",
    "",
    "*12",
    "  Maples.",
    "61.19.010  Halictus ligatus Say, a Sweat Bee",
    "",
    "  [Family Halictidae]",
    "61.19.061  Apis mellifera mellifera Linnaeus, German Honey Bee, Dark Bee",
    "",
    "61.19.000  Apoidea, Bees",
    "",
};

// The entries stay the same throughout; a case varies only the two indexes, and at most one of
// them departs from the sound pair.
struct Case {
    const char* name;
    Lines scientific;  // the index of scientific names, A
    Lines common;      // the index of common names, A
    std::vector<std::string> findings;  // "file:line: message" pieces, in report order
};

// Cases refer to these lines by position from 0: 2 is Acronicta, 3 is Apis, 4 is Apoidea. Both
// sound lists must stay above the case table, which copies them while it is initialized.
const Lines sound_scientific = {
    "INDEX TO SCIENTIFIC NAMES: A", "",
    "Acronicta americana (Harris) ......... 57.41.044",
    "Apis mellifera mellifera Linnaeus .... 61.19.061",
    "Apoidea (superfamily), bees .......... 61.19.000"};
const Lines sound_common = {"INDEX TO COMMON NAMES: A", "",
                            "American Dagger Moth (Acronicta americana) .. 57.41.044"};

// The list is taken by value, so the shared constant stays whole. The index must lie inside the
// list, since erasing at or past the end is undefined.
Lines without(Lines lines, std::size_t index) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    return lines;
}

// A name counts as listed only when both name and number agree: 57.41.045 does not serve for
// 57.41.044, nor "American Dagger Moths" for "American Dagger Moth". In the last case the title is
// the sole finding, because the file name settles the letter and the names are still found under
// A.
const std::vector<Case> cases = {
    {"every name of the letter listed", sound_scientific, sound_common, {}},
    {"a scientific name missing", without(sound_scientific, 2), sound_common,
     {"qavlin/ord/file:1: \"Acronicta americana\" (57.41.044) is missing from the index of "
      "scientific names for A, qavlin/azsci/asci"}},
    {"a common name missing", sound_scientific, without(sound_common, 2),
     {"qavlin/ord/file:1: \"American Dagger Moth\" (57.41.044) is missing from the index of "
      "common names for A"}},
    {"a name listed with another ID number", sound_scientific,
     {"INDEX TO COMMON NAMES: A", "", "American Dagger Moth ........ 57.41.045"},
     {"qavlin/ord/file:1: \"American Dagger Moth\" (57.41.044) is missing"}},
    {"a subspecies is not its species", without(sound_scientific, 3), sound_common,
     {"qavlin/ord/file:8: \"Apis mellifera mellifera\" (61.19.061) is missing"}},
    {"a longer name does not stand for a shorter", sound_scientific,
     {"INDEX TO COMMON NAMES: A", "", "American Dagger Moths ....... 57.41.044"},
     {"qavlin/ord/file:1: \"American Dagger Moth\""}},
    {"an index titled with another letter", sound_scientific,
     {"INDEX TO COMMON NAMES: C", "", sound_common[2]},
     {"qavlin/azcom/acom:1: the title names the letter C, but the file name makes this the "
      "index of A"}},
};

TEST(IndexCheck, ReportsTheNamesAnIndexOfTheirLetterLacks) {
    const DataFile entry_file = file("qavlin\\ord\\file", entries);
    // The check receives pointers, so the files they point to must outlive the call; here and in
    // the loop they are locals declared before the lists.
    const std::vector<const DataFile*> entry_files = {&entry_file};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataFile scientific = file("qavlin\\azsci\\asci", c.scientific);
        const DataFile common = file("qavlin\\azcom\\acom", c.common);
        const std::vector<NameIndex> indexes = {{&scientific, NameKind::scientific},
                                                {&common, NameKind::common}};
        checking::Report report;
        checking::check_name_indexes(entry_files, indexes, report);
        std::vector<std::string> found;
        for (const checking::Finding& f : report.findings()) {
            EXPECT_EQ(f.severity, checking::Severity::warning) << f.message;
            found.push_back(f.file + ":" + std::to_string(f.line) + ": " + f.message);
        }
        // Stopping here on a difference in count keeps the loop below from indexing past the end
        // of the expected findings.
        ASSERT_EQ(found.size(), c.findings.size()) << testing::PrintToString(found);
        for (std::size_t i = 0; i < found.size(); ++i) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test and a case may give just the beginning of a message.
            EXPECT_EQ(found[i].rfind(c.findings[i], 0), 0u) << found[i];
        }
    }
}

// An index that could not be opened asks nothing: its problem is reported where it is read.
TEST(IndexCheck, PassesOverAnIndexThatCouldNotBeOpened) {
    const DataFile entry_file = file("qavlin\\ord\\file", entries);
    const std::vector<const DataFile*> entry_files = {&entry_file};
    DataFile missing = file("qavlin\\azsci\\asci", {});
    // The file has no lines, so without this error the names beginning with A, Acronicta americana
    // among them, would be absent from it and reported. The empty report shows that the error
    // alone silences the check.
    missing.open_error = 53;
    const std::vector<NameIndex> indexes = {{&missing, NameKind::scientific}};
    checking::Report report;
    checking::check_name_indexes(entry_files, indexes, report);
    EXPECT_TRUE(report.findings().empty());
}

}  // namespace
}  // namespace norvalix::test

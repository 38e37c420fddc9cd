// The index check: each name of an ID-number entry, on its ID line or among its synonyms, that
// begins with an index's letter must stand in that index with the entry's ID number; names of
// other letters are not asked for; and an index line of a family the tree holds has its entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_report.h"
#include "check/index_checks.h"

namespace norvalix::test {
namespace {

using checking::NameKind;
using Lines = std::vector<std::string>;

void feed(checking::NameIndexCheck& check, const Lines& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) check.line(static_cast<int>(i + 1), lines[i]);
    check.end_file();
}

// The findings of the entries against the two indexes, as "file:line: message".
std::vector<std::string> findings(const Lines& entries, const Lines& scientific,
                                  const Lines& common) {
    checking::NameIndexCheck check;
    check.begin_index("qavlin/azsci/asci", "qavlin\\azsci\\asci", NameKind::scientific);
    feed(check, scientific);
    check.begin_index("qavlin/azcom/acom", "qavlin\\azcom\\acom", NameKind::common);
    feed(check, common);
    check.begin_entries("qavlin/ord/file", "57.41.");
    feed(check, entries);
    checking::Report report;
    check.report(report);
    std::vector<std::string> found;
    for (const checking::Finding& f : report.findings()) {
        EXPECT_EQ(f.severity, checking::Severity::warning) << f.message;
        found.push_back(f.file + ":" + std::to_string(f.line) + ": " + f.message);
    }
    return found;
}

// Names on ID lines and, under *1, synonyms: scientific ones with their authors, common ones
// after "Also called" or in capitals, over more than one line; a remark in parentheses and a
// name of another letter ask nothing.
const Lines entries = {
    "57.41.044  Acronicta americana (Harris), American Dagger Moth",
    "",
    "*1",
    "  Apatela americana Harris (original combination). Also called",
    "  American Dagger; Hickory Dagger (Canada).",
    "*12",
    "  Maples.",
    "61.19.010  Halictus ligatus Say, a Sweat Bee",
    "",
    "  [Family Halictidae]",
    "61.19.061  Apis mellifera mellifera Linnaeus, German Honey Bee, Dark Bee",
    "",
    "*1",
    "  Apis mellifica mellifica Linnaeus; Apis mellifera nigra of older authors.",
    "  Also called Black Bee.",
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

const Lines sound_scientific = {
    "INDEX TO SCIENTIFIC NAMES: A", "",
    "Acronicta americana (Harris) ......... 57.41.044",
    "Apatela americana Harris ............. 57.41.044",
    "Apis mellifera mellifera Linnaeus .... 61.19.061",
    "Apis mellifera nigra ................. 61.19.061",
    "Apis mellifica mellifica Linnaeus .... 61.19.061",
    "Apoidea (superfamily), bees .......... 61.19.000",
    "Acalymma vittatum (Fabricius) ........ 54.33.002"};
const Lines sound_common = {"INDEX TO COMMON NAMES: A", "",
                            "American Dagger ...................... 57.41.044",
                            "American Dagger Moth (Acronicta americana) .. 57.41.044"};

// The list is taken by value, so the shared constant stays whole. The index must lie inside the
// list, since erasing at or past the end is undefined.
Lines without(Lines lines, std::size_t index) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    return lines;
}

Lines with(Lines lines, std::size_t index, std::string line) {
    lines[index] = std::move(line);
    return lines;
}

Lines plus(Lines lines, std::string line) {
    lines.push_back(std::move(line));
    return lines;
}

const std::vector<Case> cases = {
    {"every name of the letter listed", sound_scientific, sound_common, {}},
    {"a scientific name missing", without(sound_scientific, 2), sound_common,
     {"qavlin/ord/file:1: \"Acronicta americana\" (57.41.044) is missing from the index of "
      "scientific names for A, qavlin/azsci/asci"}},
    {"a common name missing", sound_scientific, without(sound_common, 3),
     {"qavlin/ord/file:1: \"American Dagger Moth\" (57.41.044) is missing from the index of "
      "common names for A"}},
    {"a name listed with another entry's ID number", sound_scientific,
     with(sound_common, 3, "American Dagger Moth ........ 61.19.010"),
     {"qavlin/ord/file:1: \"American Dagger Moth\" (57.41.044) is listed in the index of "
      "common names for A with another entry's ID number, 61.19.010, at "
      "qavlin/azcom/acom:4"}},
    {"a name listed with an ID number that has no entry", sound_scientific,
     with(sound_common, 3, "American Dagger Moth ........ 57.41.045"),
     {"qavlin/azcom/acom:4: ID number 57.41.045 has no entry in qavlin/ord/file",
      "qavlin/ord/file:1: \"American Dagger Moth\" (57.41.044) is listed in the index of "
      "common names for A with another ID number, 57.41.045, at qavlin/azcom/acom:4"}},
    {"an index line of the tree's family with no entry",
     plus(sound_scientific, "Agrotis nowhere Smith ............... 57.41.099"), sound_common,
     {"qavlin/azsci/asci:10: ID number 57.41.099 has no entry in qavlin/ord/file"}},
    {"a scientific synonym missing", without(sound_scientific, 3), sound_common,
     {"qavlin/ord/file:4: the synonym \"Apatela americana\" (57.41.044) is missing from the "
      "index of scientific names for A"}},
    {"a synonym past the first on its line missing", without(sound_scientific, 5),
     sound_common,
     {"qavlin/ord/file:14: the synonym \"Apis mellifera nigra\" (61.19.061) is missing"}},
    {"a common synonym after Also called missing", sound_scientific, without(sound_common, 2),
     {"qavlin/ord/file:4: the synonym \"American Dagger\" (57.41.044) is missing from the "
      "index of common names for A"}},
    {"a synonym listed with another entry's ID number",
     with(sound_scientific, 3, "Apatela americana Harris ..... 61.19.000"), sound_common,
     {"qavlin/ord/file:4: the synonym \"Apatela americana\" (57.41.044) is listed in the index "
      "of scientific names for A with another entry's ID number, 61.19.000"}},
    {"a subspecies is not its species", without(sound_scientific, 4), sound_common,
     {"qavlin/ord/file:11: \"Apis mellifera mellifera\" (61.19.061) is missing"}},
    {"a longer name does not stand for a shorter", sound_scientific,
     with(sound_common, 3, "American Dagger Moths ....... 57.41.044"),
     {"qavlin/ord/file:1: \"American Dagger Moth\""}},
    {"an index titled with another letter", sound_scientific,
     with(sound_common, 0, "INDEX TO COMMON NAMES: C"),
     {"qavlin/azcom/acom:1: the title names the letter C, but the file name makes this the "
      "index of A"}},
};

TEST(IndexCheck, ReportsTheNamesAnIndexOfTheirLetterLacks) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> found = findings(entries, c.scientific, c.common);
        ASSERT_EQ(found.size(), c.findings.size()) << testing::PrintToString(found);
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].rfind(c.findings[i], 0), 0u) << found[i];
        }
    }
}

}  // namespace
}  // namespace norvalix::test

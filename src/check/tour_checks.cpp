// What the tours ask of the files, searched for exactly as the screens search: a section
// number, an ID number, a family line and a commercial entry. The program ends at a search
// that runs off the end of its file; the numbered-section viewer shows another section.
#include <sstream>
#include <string>

#include "check/format_checks.h"
#include "console/console.h"
#include "viewer/search_rules.h"

namespace norvalix::checking {
namespace {


std::string asks_for(const FileFacts& spec, std::string_view what) {
    return std::string(spec.asked_by) + " for " + std::string(what) + ", not found: ";
}

// From line 3 on, the first line that is not empty and whose value is not below the number.
void check_wanted_section(const FileFacts& spec, const DataFile& file, Report& report) {
    const int wanted = round_to_integer(numeric_value(spec.wanted));
    const std::string what = "section " + std::to_string(wanted);
    LinesFrom lines{file.lines, 2};
    const auto section = search::matcher<search::is_wanted_section>(wanted);
    if (const auto line = search::first_match(lines, section)) {
        if (const double found = numeric_value(*line); found != wanted) {
            std::ostringstream number;
            number << found;
            report.problem(file.shown_path, lines.last_line_number(),
                           asks_for(spec, what) + "the numbered-section viewer would show " +
                               "this line, numbered " + number.str() + ", instead");
        }
        return;
    }
    report.problem(file.shown_path, 0,
                   asks_for(spec, what) +
                       "the numbered-section viewer would search to the end of the file and "
                       "show no section");
}

// The first line of at least 9 characters whose first 9 are the ID number.
void check_wanted_id(const FileFacts& spec, const DataFile& file, Report& report) {
    const auto id_line = search::matcher<search::is_wanted_id_line>(spec.wanted);
    if (search::first_match(LinesFrom{file.lines, 0}, id_line)) return;
    report.problem(file.shown_path, 0,
                   asks_for(spec, spec.wanted) +
                       "the program would end at the ID-number entry display");
}

// From line 3 on, the first line that is not empty and whose last 9 characters are the
// family's ID number; the family entry list makes its title from it.
void check_wanted_family(const FileFacts& spec, const DataFile& file, Report& report) {
    LinesFrom lines{file.lines, 2};
    const auto family_line = search::matcher<search::is_family_line>(spec.wanted);
    if (const auto found = search::first_match(lines, family_line)) {
        const std::string_view line = *found;
        const int line_number = lines.last_line_number();
        if (line.size() < id_length + 1) {
            report.problem(file.shown_path, line_number,
                           "the family line of " + std::string(spec.wanted) +
                               " holds the ID number alone: the program would end with an error "
                               "at the family entry list, which takes the name before it");
            return;
        }
        const std::size_t title = id_length + 2 + search::family_name_of(line).size();
        if (title > 80) {
            report.problem(file.shown_path, line_number,
                           "the title that the family entry list makes of this family line has " +
                               std::to_string(title) +
                               " characters, over the 80 of a row: it runs on to the next row");
        }
        return;
    }
    report.problem(file.shown_path, 0,
                   asks_for(spec, "the family line of " + std::string(spec.wanted)) +
                       "the program would end at the family search of the taxonomic index tour");
}

// The first line that begins with "#" and whose value after it is the entry number.
void check_wanted_entry(const FileFacts& spec, const DataFile& file, Report& report) {
    const auto header = search::matcher<search::is_wanted_entry_header>(numeric_value(spec.wanted));
    if (search::first_match(LinesFrom{file.lines, 0}, header)) return;
    report.problem(file.shown_path, 0,
                   asks_for(spec, "entry " + std::string(spec.wanted)) +
                       "the program would end with an error (input past end of file) at the "
                       "commercial entry display");
}

}  // namespace

void check_tour_wants(const FileFacts& spec, const DataFile& file, Report& report) {
    switch (spec.asks) {
    case Asks::nothing: break;
    case Asks::section_number: check_wanted_section(spec, file, report); break;
    case Asks::id_number: check_wanted_id(spec, file, report); break;
    case Asks::family_line: check_wanted_family(spec, file, report); break;
    case Asks::entry_number: check_wanted_entry(spec, file, report); break;
    }
}

}  // namespace norvalix::checking

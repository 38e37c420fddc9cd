// What the tours ask of the files, searched for exactly as the screens search: a section
// number, an ID number, a family line and a commercial entry. The program ends at a search
// that runs off the end of its file; the numbered-section viewer shows another section.
#include <functional>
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

// The first line from line `first_line` on that the search takes: `found` judges it, or
// `not_found` speaks when the file ends first.
class TourSearch : public LineCheck {
public:
    using Matches = std::function<bool(std::string_view)>;
    using Found = std::function<void(int number, const StreamLine& line)>;
    using NotFound = std::function<void()>;

    TourSearch(int first_line, Matches matches, Found found, NotFound not_found)
        : first_line_(first_line),
          matches_(std::move(matches)),
          found_(std::move(found)),
          not_found_(std::move(not_found)) {}

    void line(int number, const StreamLine& line) override {
        if (done_ || number < first_line_ || !matches_(line.text)) return;
        done_ = true;
        found_(number, line);
    }
    void end(int) override {
        if (!done_) not_found_();
    }

private:
    int first_line_;
    Matches matches_;
    Found found_;
    NotFound not_found_;
    bool done_ = false;
};

// From line 3 on, the first line that is not empty and whose value is not below the number.
std::unique_ptr<LineCheck> wanted_section(const FileFacts& spec, const DataFile& file,
                                          Report& report) {
    const int wanted = round_to_integer(numeric_value(spec.wanted));
    const std::string what = "section " + std::to_string(wanted);
    return std::make_unique<TourSearch>(
        3, search::matcher<search::is_wanted_section>(wanted),
        [&spec, &file, &report, wanted, what](int number, const StreamLine& line) {
            if (const double found = numeric_value(line.text); found != wanted) {
                std::ostringstream shown;
                shown << found;
                report.problem(file.shown_path, number,
                               asks_for(spec, what) + "the numbered-section viewer would show " +
                                   "this line, numbered " + shown.str() + ", instead");
            }
        },
        [&spec, &file, &report, what] {
            report.problem(file.shown_path, 0,
                           asks_for(spec, what) +
                               "the numbered-section viewer would search to the end of the "
                               "file and show no section");
        });
}

// The first line of at least 9 characters whose first 9 are the ID number.
std::unique_ptr<LineCheck> wanted_id(const FileFacts& spec, const DataFile& file,
                                     Report& report) {
    return std::make_unique<TourSearch>(
        1, search::matcher<search::is_wanted_id_line>(spec.wanted),
        [](int, const StreamLine&) {},
        [&spec, &file, &report] {
            report.problem(file.shown_path, 0,
                           asks_for(spec, spec.wanted) +
                               "the program would end at the ID-number entry display");
        });
}

// From line 3 on, the first line that is not empty and whose last 9 characters are the
// family's ID number; the family entry list makes its title from it.
std::unique_ptr<LineCheck> wanted_family(const FileFacts& spec, const DataFile& file,
                                         Report& report) {
    return std::make_unique<TourSearch>(
        3, search::matcher<search::is_family_line>(spec.wanted),
        [&spec, &file, &report](int number, const StreamLine& found) {
            const std::string_view line = found.text;
            if (line.size() < id_length + 1) {
                report.problem(file.shown_path, number,
                               "the family line of " + std::string(spec.wanted) +
                                   " holds the ID number alone: the program would end with an "
                                   "error at the family entry list, which takes the name "
                                   "before it");
                return;
            }
            const std::size_t title = id_length + 2 + search::family_name_of(line).size();
            if (title > 80) {
                report.problem(file.shown_path, number,
                               "the title that the family entry list makes of this family "
                               "line has " +
                                   std::to_string(title) +
                                   " characters, over the 80 of a row: it runs on to the next "
                                   "row");
            }
        },
        [&spec, &file, &report] {
            report.problem(file.shown_path, 0,
                           asks_for(spec, "the family line of " + std::string(spec.wanted)) +
                               "the program would end at the family search of the taxonomic "
                               "index tour");
        });
}

// The first line that begins with "#" and whose value after it is the entry number.
std::unique_ptr<LineCheck> wanted_entry(const FileFacts& spec, const DataFile& file,
                                        Report& report) {
    return std::make_unique<TourSearch>(
        1, search::matcher<search::is_wanted_entry_header>(numeric_value(spec.wanted)),
        [](int, const StreamLine&) {},
        [&spec, &file, &report] {
            report.problem(file.shown_path, 0,
                           asks_for(spec, "entry " + std::string(spec.wanted)) +
                               "the program would end with an error (input past end of file) "
                               "at the commercial entry display");
        });
}

}  // namespace

std::unique_ptr<LineCheck> tour_check(const FileFacts& spec, const DataFile& file,
                                      Report& report) {
    switch (spec.asks) {
    case Asks::nothing: break;
    case Asks::section_number: return wanted_section(spec, file, report);
    case Asks::id_number: return wanted_id(spec, file, report);
    case Asks::family_line: return wanted_family(spec, file, report);
    case Asks::entry_number: return wanted_entry(spec, file, report);
    }
    return nullptr;
}

}  // namespace norvalix::checking

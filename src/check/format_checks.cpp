// Each kind of data file checked by the rules its screen reads it with. Numbers are taken
// from lines by the Console's numeric value and headings by the viewers' own code tables, so
// a line is judged exactly as the program would show it.
#include "check/format_checks.h"

#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "catalogue/heading_codes.h"
#include "console/console.h"
#include "viewer/search_rules.h"

namespace norvalix::checking {
namespace {

constexpr std::size_t row_width = 80;
constexpr std::size_t excerpt_length = 24;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' '; }

// Stream formatting drops a needless fraction, so 75.0 is written "75" and 8.5 stays "8.5";
// std::to_string would write six decimals.
std::string number_text(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The line in quotation marks, cut short when it is long.
std::string quoted(std::string_view line) {
    if (line.size() <= excerpt_length) return '"' + std::string(line) + '"';
    return '"' + std::string(line.substr(0, excerpt_length)) + "...\"";
}

// Positions count from 1. In "#12  Name" position 6 is index 5, which gives "Name". A text shorter
// than the position gives an empty view, where a bare substr could throw.
std::string_view from_position(std::string_view text, std::size_t position) {
    return text.size() >= position ? text.substr(position - 1) : std::string_view();
}

bool has_digit(std::string_view text) {
    for (char c : text) {
        if (is_digit(c)) return true;
    }
    return false;
}

// Two digits, a point, two digits, a point and three digits.
bool is_id_number(std::string_view text) {
    if (text.size() != id_length) return false;
    for (std::size_t i = 0; i < id_length; ++i) {
        // The condition covers both indexes: at 2 and 5 a point is demanded, at every other index
        // a digit.
        if (i == 2 || i == 5 ? text[i] != '.' : !is_digit(text[i])) return false;
    }
    return true;
}

// Digits and points with two points or more, after any blanks: meant for an ID number.
bool looks_like_id(std::string_view line) {
    // Looser than is_id_number on purpose of the messages: "57.41.1" has two points and is
    // reported as a malformed ID, while "57.41" has one and is treated as a plain number. Counting
    // stops at the first other character, so a name may follow.
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at >= line.size() || !is_digit(line[at])) return false;
    int points = 0;
    for (; at < line.size() && (is_digit(line[at]) || line[at] == '.'); ++at) {
        if (line[at] == '.') ++points;
    }
    return points >= 2;
}

// A numbered line of a section list: the section's whole number and a separator in the first
// four characters ("75) ", " 8. "), the heading from the fifth on.
bool has_numbered_form(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    const std::size_t first_digit = at;
    while (at < line.size() && is_digit(line[at])) ++at;
    // The digits may end at index 3 at the latest, which leaves the fourth character for the
    // separator: "123) " passes and "1234) " does not. A line without digits after its blanks
    // fails too.
    if (at == first_digit || at > 3) return false;
    if (at == line.size()) return true;
    // A point followed by a digit is a decimal point, so "7.5 cm" is text, while " 8. Heading" is
    // a section: there a blank follows the point.
    return line[at] != '.' || at + 1 >= line.size() || !is_digit(line[at + 1]);
}

// Ties one file to the report for the length of its check. The checks count lines from index 0,
// and the methods here add the 1 that makes a line number. It holds references to both the file
// and the report, so it must not outlive either.
class FileChecker {
public:
    FileChecker(const DataFile& file, Report& report) : file_(file), report_(report) {}

    const std::vector<std::string>& lines() const { return file_.lines; }

    void problem(std::size_t index, std::string message) {
        report_.problem(file_.shown_path, static_cast<int>(index + 1), std::move(message));
    }
    void warning(std::size_t index, std::string message) {
        report_.warning(file_.shown_path, static_cast<int>(index + 1), std::move(message));
    }
    void file_problem(std::string message) {
        report_.problem(file_.shown_path, 0, std::move(message));
    }

    // A text shown on one row: longer than the row, it runs on to the next.
    void shown(std::size_t index, std::string_view text, std::string_view what) {
        // A text of exactly 80 characters fills the row and passes; 81 is a problem.
        if (text.size() <= row_width) return;
        problem(index, std::string(what) + " of " + std::to_string(text.size()) +
                           " characters, over the 80 of a row: it runs on to the next row");
    }

    // Reading a line the file lacks is an input-past-end error, which ends the program.
    void needs_lines(std::size_t needed, std::string_view kind, std::string_view parts,
                     std::string_view screen) {
        // A short file is reported but the check is not stopped, so callers go on and have to
        // bound their own line indexes.
        const std::size_t count = lines().size();
        if (count >= needed) return;
        file_problem("has " + std::to_string(count) + (count == 1 ? " line; " : " lines; ") +
                     std::string(kind) + " needs at least " + std::to_string(needed) + " (" +
                     std::string(parts) + "): the program would end with an error at " +
                     std::string(screen));
    }

private:
    const DataFile& file_;
    Report& report_;
};

void check_titled_lines(FileChecker& check) {
    const auto& lines = check.lines();
    // Index 1 is left out because the second line is not shown, so its length does not matter.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 0) check.shown(i, lines[i], "title");
        else if (i >= 2) check.shown(i, lines[i], "line");
    }
}

void check_every_line_shown(FileChecker& check) {
    const auto& lines = check.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) check.shown(i, lines[i], "line");
}

// A family line ends in its family ID, after a name and one separator character.
void check_family_lines(const FileFacts& spec, FileChecker& check) {
    const auto& lines = check.lines();
    // Starts after the title and the line not shown. The ID is found from the right: blanks are
    // dropped, then digits and points are taken. In "Ants 57.41.000" `end` is 14 and `start` is 5.
    // A separator that is itself a digit or a point would be drawn into the ID.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        std::size_t end = line.size();
        while (end > 0 && is_blank(line[end - 1])) --end;
        std::size_t start = end;
        while (start > 0 && (is_digit(line[start - 1]) || line[start - 1] == '.')) --start;
        const std::string_view id = line.substr(start, end - start);
        // A line whose tail does not look like an ID is ordinary text of the list and is passed
        // over.
        if (!looks_like_id(id)) continue;
        // The cases exclude each other, so a line gets one problem at most. The ".000" and prefix
        // warnings are reached just by a well-formed ID at the very end of the line with something
        // before it.
        if (end != line.size()) {
            check.problem(i, "a blank after the family ID " + std::string(id) +
                                 ": the family search compares the last 9 characters of the line");
        } else if (!is_id_number(id)) {
            check.problem(i, "family ID " + quoted(id) +
                                 " not of the form dd.dd.ddd (two digits, a point, two digits, a "
                                 "point, three digits)");
        } else if (start == 0) {
            check.problem(i, "a family line needs the family's name and a separator before its "
                             "ID number");
        } else {
            if (!id.ends_with(".000")) {
                check.warning(i, "family ID " + std::string(id) +
                                     " does not end in .000, the entry number of a family");
            }
            if (!spec.id_prefix.empty() && !id.starts_with(spec.id_prefix)) {
                check.warning(i, "family ID " + std::string(id) + " does not begin with " +
                                     std::string(spec.id_prefix) +
                                     " as the families of this list do");
            }
        }
    }
}

// Reference list lines in strictly ascending order of their numbers: the references of an
// entry are resolved in one forward pass.
void check_reference_order(FileChecker& check) {
    const auto& lines = check.lines();
    // Empty until a line has been seen, so the first line is compared with nothing and may hold
    // any number.
    std::optional<int> last;
    std::size_t last_index = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = search::list_number(lines[i]);
        if (last && number <= *last) {
            check.problem(i, "number " + std::to_string(number) +
                                 (number == 0 ? " (a line without a number)" : "") +
                                 " out of ascending order, after " + std::to_string(*last) +
                                 " on line " + std::to_string(last_index + 1) +
                                 ": references resolve by a forward-only search of this list");
        }
        // The mark moves even after a problem, so one misplaced line does not bring a message for
        // each line after it: in 1, 2, 9, 3, 4 only the 3 is reported, because 4 is then compared
        // with 3.
        last = number;
        last_index = i;
    }
}

void check_section_list(FileChecker& check) {
    check.needs_lines(4, "a section list file",
                      "a header line, a line not shown, the title and a line not shown",
                      "the numbered-section viewer");
    const auto& lines = check.lines();
    if (lines.size() >= 3) check.shown(2, lines[2], "title");
    // The title and the unshown line after it lie in the range of the section search, although
    // neither is a section. The second bound is needed because a file of fewer than four lines
    // still gets this far.
    for (std::size_t i = 2; i < 4 && i < lines.size(); ++i) {
        if (numeric_value(lines[i]) > 0) {
            check.warning(i, "begins with a positive number: the section search, which starts "
                             "at line 3, would take it for a section");
        }
    }
    double last = 0;
    // Index 0 doubles as "no section yet": sections are looked for from index 4 on, so a real
    // section cannot have it.
    std::size_t last_index = 0;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;  // passed over, never shown
        check.shown(i, line, "line");
        const double value = numeric_value(line);
        // A section needs both a number that the search stops at and the numbered form. "1992 was
        // dry" has four digits before any separator, so it fails the form and falls through to the
        // warning about text that begins with a number. Such a line leaves `last` alone and cannot
        // upset the order test.
        if (search::begins_next_entry(line) && has_numbered_form(line)) {
            if (last_index > 0 && value <= last) {
                check.problem(i, "section " + number_text(value) +
                                     " out of ascending order, after section " +
                                     number_text(last) + " on line " +
                                     std::to_string(last_index + 1) +
                                     ": the section search takes the first number not below "
                                     "the one it wants");
            }
            last = value;
            last_index = i;
        } else if (value > 0) {
            check.warning(i, "a text line that begins with a positive number (" +
                                 number_text(value) +
                                 "): it would end its section early, and the list of sections "
                                 "would show it");
        } else if (value < 0) {
            check.warning(i, "begins with a negative number: the list of sections would show it");
        }
    }
}

// A "*" line of an ID-number entry body: shown as the heading of the first code that its
// leading characters match, whatever follows the code.
void check_entry_code(FileChecker& check, std::size_t index, std::string_view line) {
    const std::optional<std::string_view> heading = entry_heading(line);
    if (!heading) {
        check.problem(index, "heading code " + quoted(line) +
                                 " matches no code (*1 to *36): it is shown as stored");
        return;
    }
    // The lookup returns the heading and not the code, so the code's length is found by growing a
    // prefix until it gives the same heading. For "*12" the prefix "*1" gives SYNONYMS, which
    // differs, and "*12" gives the heading wanted, so the length is 3. The loop relies on no two
    // codes sharing a heading, and it ends at the whole line at the latest.
    std::size_t length = 2;
    while (length < line.size() && entry_heading(line.substr(0, length)) != heading) ++length;
    const std::string_view code = line.substr(0, length);
    const std::string_view rest = line.substr(length);
    // More digits mean that a longer number was written than the code that matched: "*40" matches
    // "*4" and leaves "0", so the message names "*40" as no code and "*4" as the one whose heading
    // appears. Other text after a code is lost from the screen and earns a warning.
    if (!rest.empty() && is_digit(rest[0])) {
        std::size_t digits = 0;
        while (digits < rest.size() && is_digit(rest[digits])) ++digits;
        check.problem(index, "heading code " + quoted(line.substr(0, length + digits)) +
                                 " is no code: it is shown as \"" + std::string(*heading) +
                                 "\", the heading of " + std::string(code));
    } else if (!rest.empty()) {
        check.warning(index, "the text after the heading code " + std::string(code) +
                                 " is not shown");
    }
}

// Walks the file in three states. Lines before the first ID line are tested for stray numbers
// alone; an ID line moves to the state that swallows the line after it; then the body is checked
// for codes and width until the next ID line.
void check_id_entries(const FileFacts& spec, FileChecker& check) {
    enum class Part { before_entries, second_line, body };
    const auto& lines = check.lines();
    Part part = Part::before_entries;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Tested ahead of everything else, so the line after an ID line is passed over whatever it
        // holds, even a number or nothing.
        if (part == Part::second_line) {  // never shown
            part = Part::body;
            continue;
        }
        // From here on the line has a first character, which the tests of line[0] below rely on.
        if (line.empty()) continue;
        const double value = numeric_value(line);
        if (search::begins_next_entry(line)) {
            if (line.size() >= id_length && is_id_number(line.substr(0, id_length))) {
                const std::string_view id = std::string_view(line).substr(0, id_length);
                check.shown(i, line, "ID line");
                if (!spec.id_prefix.empty() && !id.starts_with(spec.id_prefix)) {
                    check.warning(i, "ID number " + std::string(id) + " does not begin with " +
                                         std::string(spec.id_prefix) +
                                         " as the entries of this file do");
                }
                // The length is tested first, so that indexes 9 to 11 exist. In "57.41.001  Name"
                // the two separators are at 9 and 10 and the name starts at 11, which is position
                // 12.
                if (spec.family_listed && (line.size() < 12 || !is_blank(line[9]) ||
                                           !is_blank(line[10]) || is_blank(line[11]))) {
                    check.warning(i, "the family entry list takes the name from position 12, "
                                     "after the ID number and two separator characters");
                }
                if (i + 1 == lines.size()) {
                    check.problem(i, "the ID line is the last line: the line after it is read "
                                     "and is missing, so the program would end with an error at "
                                     "the ID-number entry display when it shows this entry");
                }
            } else if (looks_like_id(line)) {
                check.problem(i, quoted(line) +
                                     " holds no ID number of the form dd.dd.ddd in positions 1 "
                                     "to 9: no search finds this entry, and the line ends the "
                                     "entry before it");
            } else {
                check.warning(i, "begins with a positive number (" + number_text(value) +
                                     (part == Part::body
                                          ? "): it would end the entry early, and the rest of "
                                            "the entry would not be shown"
                                          : "): the family entry list and the entry search "
                                            "would take it for an ID line"));
                // The state is left as it was: a text line that happens to begin with a number
                // gets its warning, and the lines after it are still checked as part of the same
                // entry.
                continue;
            }
            // Reached by well-formed and malformed ID lines alike. Both count as the start of an
            // entry here, so the line after either one is not checked.
            part = Part::second_line;
            continue;
        }
        // No jump follows the warning: inside a body the line goes on to the code and width tests.
        if (value < 0 && spec.family_listed) {
            check.warning(i, "begins with a negative number: the family entry list would list "
                             "it as an entry");
        }
        if (part != Part::body) continue;  // passed over by the search
        if (line[0] == '*') {
            check_entry_code(check, i, line);
            continue;
        }
        // This prefix also takes "#12", which is reported for the text after the code. The next
        // test is left with "#" and a digit other than 1, such as "#2".
        if (line.starts_with("#1")) {
            if (line.size() > 2)
                check.warning(i, "the text after the heading code #1 is not shown");
            continue;
        }
        if (line[0] == '#' && line.size() > 1 && is_digit(line[1])) {
            check.warning(i, quoted(line) +
                                 " is no heading code (only #1 is): it is shown as stored");
        }
        check.shown(i, line, "line");
    }
}

// Resolves the references of one commercial entry as the entry display does: one forward pass
// over the reference list, never rewound.
class ReferencePass {
public:
    // `list` may be null, in which case the form of the reference lines is still checked but
    // nothing is looked up.
    ReferencePass(const DataFile* list, bool shown_by_tour)
        : list_(list), shown_by_tour_(shown_by_tour) {}

    // The line must hold at least two characters, the mark of a reference line, as both the length
    // arithmetic and the substr start from index 2.
    void resolve(FileChecker& check, std::size_t index, std::string_view line) {
        // Positions 3 to 5, or as many of them as the line has: "bc 7" has four characters, so the
        // field is the two after "bc". The 7 stands there unread and draws a warning, and the
        // empty number field draws a problem as well.
        const std::string_view field = line.substr(2, line.size() >= 5 ? 3 : line.size() - 2);
        for (char c : field) {
            if (!is_blank(c)) {
                check.warning(index, "positions 3 to 5 of a reference line are not read: the "
                                     "reference number is read from position 6 on");
                break;
            }
        }
        const std::string_view number_field = from_position(line, 6);
        if (!has_digit(number_field)) {
            check.problem(index, "the reference line holds no number from position 6 on: it "
                                 "would show the next line of the reference list, whatever its "
                                 "number");
        }
        // Once a reference has run off the list, later ones of the same entry get the form checks
        // above and no further lookup, so the overrun is reported once.
        if (list_ == nullptr || ended_) return;
        const std::int16_t wanted = search::reference_number(line);
        // The search starts where the last one stopped, and its end is stored back in next_. If a
        // reference to 3 is found on the third line, next_ becomes 3, the index of the fourth, and
        // a later reference to 2 can no longer reach the second line.
        LinesFrom rest{list_->lines, next_};
        const auto found =
            search::first_match(rest, search::matcher<search::resolves_reference>(wanted));
        next_ = rest.at;
        if (!found) {
            // Stays set for the rest of the entry; the next entry gets a new pass.
            ended_ = true;
            check.problem(index, "the reference to " + std::to_string(wanted) +
                                     " runs past the end of " + list_->shown_path +
                                     (shown_by_tour_ ? ": the program would end with an error at "
                                                       "the commercial entry display"
                                                     : ""));
            return;
        }
        const int number = search::list_number(*found);
        // A match is not proof of the right line, since the search may stop at another number; the
        // reader would then see the wrong reference, so the two numbers are compared.
        if (number != wanted) {
            check.problem(index, "the reference to " + std::to_string(wanted) + " resolves to " +
                                     list_->shown_path + ":" +
                                     std::to_string(rest.last_line_number()) +
                                     ", which is number " + std::to_string(number) +
                                     ": references are found by a forward-only search, so an "
                                     "entry's references ascend and the list holds each number");
        }
    }

private:
    const DataFile* list_;
    bool shown_by_tour_;
    // Index in the list of the first line not yet read by this entry's references; it does not
    // move back.
    std::size_t next_ = 0;
    bool ended_ = false;
};

// Blanks ahead of the "*" are ignored, so an indented code is noticed although the exact lookup
// does not accept it.
bool is_code_like(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    return at < line.size() && line[at] == '*';
}

// Catches near misses of the commercial codes, with leading blanks, capitals or extra text: "
// *BC3" and "*bc9" both qualify. An exact code qualifies too, so the caller has to sort those out
// first.
bool is_bc_like(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    const std::string_view rest = line.substr(at);
    return rest.size() >= 3 && rest[0] == '*' && (rest[1] == 'b' || rest[1] == 'B') &&
           (rest[2] == 'c' || rest[2] == 'C');
}

// Follows the entries header by header. Each header is checked for its number and for where its
// text begins, the line after it is skipped, and the body lines are sorted into headings, near
// misses of codes, references and plain text. `references` may be null.
void check_commercial_entries(const FileFacts& spec, FileChecker& check,
                              const DataFile* references) {
    const std::size_t text_position = spec.format == Format::supplier_entries
                                          ? supplier_header_text_position
                                          : organism_header_text_position;
    const bool has_tour_entry = !spec.wanted.empty();
    // The 0 for a file without a tour entry is a filler: has_tour_entry is tested before the value
    // is compared.
    const double tour_entry = has_tour_entry ? numeric_value(spec.wanted) : 0;
    const auto& lines = check.lines();
    std::set<double> numbers;
    bool tour_entry_seen = false;
    bool second_line = false;
    bool body = false;
    // Replaced at every header, so the references of each entry are resolved from the top of the
    // list again.
    std::optional<ReferencePass> pass;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Comes before the second-line test, unlike in the ID-number check: a header directly
        // after another header starts a new entry and is not swallowed as the line not shown.
        if (search::is_entry_header(line)) {  // an entry header, or the end of an entry
            const double number = search::entry_number(line);
            if (number <= 0) {
                check.warning(i, "an entry header with no positive entry number after the \"#\"");
            } else if (!numbers.insert(number).second) {
                check.warning(i, "entry number " + number_text(number) +
                                     " again: the entry search stops at the first");
            }
            const std::string_view text = from_position(line, text_position);
            check.shown(i, text, "header text");
            // The characters between the "#" and the header text. For a supplier entry the text
            // position is 6, so min(size, 5) - 1 gives at most four, positions 2 to 5; for the
            // short header "#12" it gives min(3, 5) - 1 = 2. The "#" itself keeps the size at 1 or
            // more, so the count cannot drop below 0.
            const std::string_view before = std::string_view(line).substr(
                1, std::min(line.size(), text_position - 1) - 1);
            // A blank or a digit at the text position means that the number or its padding reaches
            // too far: the supplier header "#12345 Name" would be shown from the "5" on. The test
            // for empty text comes first because text[0] is read after it.
            bool number_only = text.empty() || (!is_blank(text[0]) && !is_digit(text[0]));
            for (char c : before) number_only = number_only && (is_digit(c) || is_blank(c));
            if (text.empty()) {
                check.warning(i, "the entry header has no header text from position " +
                                     std::to_string(text_position) + " on");
            } else if (!number_only) {
                check.warning(i, "the header text is shown from position " +
                                     std::to_string(text_position) + ": positions 2 to " +
                                     std::to_string(text_position - 1) +
                                     " hold the entry number and blanks only");
            }
            if (i + 1 == lines.size()) {
                check.problem(i, "the header line is the last line: the line after it is read "
                                 "and is missing, so the program would end with an error at the "
                                 "commercial entry display when it shows this entry");
            }
            // True for the first header with the tour's number and for no later one, as the entry
            // search stops at the first. It makes an overrun of the reference list be described as
            // an end of the program for that entry alone.
            const bool shown_by_tour = has_tour_entry && !tour_entry_seen && number == tour_entry;
            tour_entry_seen = tour_entry_seen || shown_by_tour;
            pass.emplace(references, shown_by_tour);
            second_line = true;
            body = false;
            continue;
        }
        if (second_line) {  // never shown
            second_line = false;
            body = true;
            continue;
        }
        // `body` becomes true after a header and its second line, so no line gets past here before
        // a pass exists, and the reference branch below may use it without a test. Exact heading
        // codes need no further check.
        if (!body || line.empty() || commercial_heading(line)) continue;
        // Has to precede the wider test for any "*" line, which would also accept "*bc9" and give
        // it a warning in place of a problem.
        if (is_bc_like(line)) {
            check.problem(i, quoted(line) +
                                 " is not exactly a heading code (*bc1 to *bc8, nothing before "
                                 "or after it): it is shown as stored");
        } else if (is_code_like(line)) {
            check.warning(i, quoted(line) +
                                 " matches no heading code of commercial entries (*bc1 to "
                                 "*bc8): it is shown as stored");
        } else if (search::is_reference_line(line)) {
            // The width test is skipped, because a line of the reference list is shown in place of
            // this one.
            pass->resolve(check, i, line);
            continue;
        } else if (line.size() >= 2 && (line[0] == 'b' || line[0] == 'B') &&
                   (line[1] == 'c' || line[1] == 'C')) {
            check.warning(i, "only a line that begins with a lower-case \"bc\" is a reference "
                             "line: it is shown as stored");
        }
        check.shown(i, line, "line");
    }
}

}  // namespace

// Reports what the bytes show and the lines as read do not. The tests are independent of each
// other, so one line can bring several problems, for example a tab and a missing line feed.
void check_line_bytes(const DataFile& file, const FileBytes& bytes, Report& report) {
    const auto at = [&](std::size_t index) { return static_cast<int>(index + 1); };
    for (std::size_t i = 0; i < bytes.lines.size(); ++i) {
        const LineBytes& line = bytes.lines[i];
        // A line ended by a Ctrl-Z matches neither branch; it is reported once, after the loop.
        if (line.end == LineEnd::bare_cr) {
            report.problem(file.shown_path, at(i),
                           "ended by a carriage return without a line feed");
        } else if (line.end == LineEnd::end_of_file) {
            report.problem(file.shown_path, at(i), "the last line is not ended by CR LF");
        }
        if (line.bare_line_feed != 0) {
            report.problem(file.shown_path, at(i),
                           "a line feed without a carriage return (column " +
                               std::to_string(line.bare_line_feed) +
                               "): it does not end the line, which runs on across it");
        }
        if (line.tab != 0) {
            report.problem(file.shown_path, at(i),
                           "a tab (column " + std::to_string(line.tab) + ")");
        }
        if (line.nul) report.problem(file.shown_path, at(i), "a NUL, which the reader drops");
    }
    if (bytes.ctrl_z) {
        const bool ends_a_line = !bytes.lines.empty() && bytes.lines.back().end == LineEnd::ctrl_z;
        const std::size_t line = ends_a_line ? bytes.lines.size() - 1 : bytes.lines.size();
        report.problem(file.shown_path, at(line),
                       "a Ctrl-Z ends the readable part of the file" +
                           (bytes.bytes_after_ctrl_z > 0
                                ? ": the " + std::to_string(bytes.bytes_after_ctrl_z) +
                                      " bytes after it are never read"
                                : std::string()));
    }
}

namespace {

// The length of the UTF-8 sequence that begins at `at` (a byte of 0x80 or more), or 0 when
// none does: code page 437 text, whose letters and rules are single high bytes, rarely forms
// one and never forms only such sequences.
std::size_t utf8_sequence(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    // The lead byte fixes the length. Bytes 0x80 to 0xc1 and those above 0xf4 cannot begin a
    // sequence and give 0.
    const std::size_t length = lead >= 0xc2 && lead <= 0xdf   ? 2
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                              : 0;
    // A sequence that the end of the file cuts short does not count, and the test keeps the loop
    // below within the bytes.
    if (length == 0 || at + length > bytes.size()) return 0;
    for (std::size_t i = at + 1; i < at + length; ++i) {
        // A continuation byte has the top bits 10, which the mask 0xc0 leaves as 0x80. Thus 0xc3
        // 0xa9 is a sequence of two, and 0xc3 0x20 is none.
        if ((byte(i) & 0xc0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

// Returns true when a single finding accounts for the whole file, which tells the caller to leave
// out the checks by line. The tests run from the widest cause to the narrowest: line ends, then
// encoding, then a byte order mark alone.
bool check_whole_file(const DataFile& file, std::string_view bytes, Report& report) {
    // A single CR LF anywhere is enough to pass this test; stray line feeds among proper line ends
    // are left to the check of each line's bytes.
    if (bytes.find('\n') != std::string_view::npos &&
        bytes.find("\r\n") == std::string_view::npos) {
        // The reader sees one line of the whole file: every other message would follow from it.
        report.problem(file.shown_path, 0, "line ends are LF, not CR LF: convert the file");
        return true;
    }
    const bool mark = bytes.starts_with("\xef\xbb\xbf");
    int first_line = 0;  // of a UTF-8 sequence after the mark
    int line = 1;
    // Starts after the mark, because its three bytes form a valid sequence themselves and would
    // pass for UTF-8 text.
    for (std::size_t at = mark ? 3 : 0; at < bytes.size(); ++at) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (byte == '\n') ++line;
        if (byte < 0x80) continue;
        const std::size_t length = utf8_sequence(bytes, at);
        if (length == 0) {  // a byte that UTF-8 cannot hold here: code page 437
            // One byte that fits no sequence rules out UTF-8 for the whole file, so sequences
            // found earlier are forgotten as chance pairs. Without a mark the answer is then
            // final; with one, the loop is left so that the mark itself can still be reported.
            first_line = 0;
            if (!mark) return false;
            break;
        }
        if (first_line == 0) first_line = line;
        // The loop's own increment adds the last step: a sequence of 3 moves on by 2 here and by 1
        // there.
        at += length - 1;
    }
    // Nonzero when there was at least one high byte after the mark and all of them formed
    // sequences. Plain ASCII leaves it 0 and is accepted as it stands.
    if (first_line != 0) {
        report.problem(file.shown_path, first_line,
                       std::string("the file is UTF-8") + (mark ? " with a byte order mark" : "") +
                           ", not code page 437: convert it (iconv -f UTF-8 -t CP437" +
                           (mark ? ", the mark removed first)" : ")"));
        return true;
    }
    if (mark) {
        report.problem(file.shown_path, 1,
                       "a UTF-8 byte order mark begins the file, which is to be code page 437: "
                       "the screens would show its three bytes; remove them");
        return true;
    }
    return false;
}

// Picks the checks for the file's format. `references` matters to the two commercial formats alone
// and may be null there. A file with too few lines still goes through the line checks, whose loops
// stop at the lines it has.
void check_format(const FileFacts& spec, const DataFile& file, const DataFile* references,
                  Report& report) {
    FileChecker check(file, report);
    switch (spec.format) {
    case Format::entry_file:
        check.needs_lines(2, "an entry file", "the title and a line not shown", spec.screen);
        check_titled_lines(check);
        break;
    case Format::list_file:
    case Format::family_list:
        check.needs_lines(2, "a list file", "the title and a line not shown", spec.screen);
        check_titled_lines(check);
        // A family list is a list file with one more rule, so this check is added to the shared
        // ones.
        if (spec.format == Format::family_list) check_family_lines(spec, check);
        break;
    case Format::untitled_list:
        check_every_line_shown(check);
        break;
    case Format::supplier_list:
    // Both formats serve as targets of references, so beyond the width of their lines they have to
    // keep their numbers in ascending order.
    case Format::reference_list:
        check_every_line_shown(check);
        check_reference_order(check);
        break;
    case Format::section_list:
        check_section_list(check);
        break;
    case Format::id_entries:
        check_id_entries(spec, check);
        break;
    case Format::supplier_entries:
    case Format::organism_entries:
        check_commercial_entries(spec, check, references);
        break;
    }
}

}  // namespace norvalix::checking

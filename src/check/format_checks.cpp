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

// Where the findings of one file go, with the rules that several formats share.
class FileChecker {
public:
    FileChecker(const DataFile& file, Report& report) : file_(file), report_(report) {}

    void problem(int number, std::string message) {
        report_.problem(file_.shown_path, number, std::move(message));
    }
    void warning(int number, std::string message) {
        report_.warning(file_.shown_path, number, std::move(message));
    }
    void file_problem(std::string message) {
        report_.problem(file_.shown_path, 0, std::move(message));
    }

    // A text shown on one row: longer than the row, it runs on to the next.
    void shown(int number, std::size_t length, std::string_view what) {
        if (length <= row_width) return;
        problem(number, std::string(what) + " of " + std::to_string(length) +
                            " characters, over the 80 of a row: it runs on to the next row");
    }
    void shown(int number, const StreamLine& line, std::string_view what) {
        shown(number, line.length, what);
    }

    // Reading a line the file lacks is an input-past-end error, which ends the program.
    void needs_lines(int count, int needed, std::string_view kind, std::string_view parts,
                     std::string_view screen) {
        if (count >= needed) return;
        file_problem("has " + std::to_string(count) + (count == 1 ? " line; " : " lines; ") +
                     std::string(kind) + " needs at least " + std::to_string(needed) + " (" +
                     std::string(parts) + "): the program would end with an error at " +
                     std::string(screen));
    }

    const std::string& shown_path() const { return file_.shown_path; }

private:
    const DataFile& file_;
    Report& report_;
};

// The lines of one format, taken one at a time (line 1 first); `end` follows the last.
class FormatCheck : public LineCheck {
public:
    FormatCheck(const DataFile& file, Report& report) : check(file, report) {}

protected:
    FileChecker check;
};

// A title on line 1, a line never shown, then the lines shown (also in list files).
class TitledCheck : public FormatCheck {
public:
    TitledCheck(const FileFacts& spec, const DataFile& file, Report& report)
        : FormatCheck(file, report), spec_(spec) {}

    void line(int number, const StreamLine& line) override {
        if (number == 1) check.shown(number, line, "title");
        else if (number >= 3) check.shown(number, line, "line");
        if (spec_.format == Format::family_list && number >= 3) family_line(number, line.text);
    }
    void end(int count) override {
        if (spec_.format == Format::entry_file) {
            check.needs_lines(count, 2, "an entry file", "the title and a line not shown",
                              spec_.screen);
        } else {
            check.needs_lines(count, 2, "a list file", "the title and a line not shown",
                              spec_.screen);
        }
    }

private:
    // A family line ends in its family ID, after a name and one separator character.
    void family_line(int number, std::string_view line) {
        std::size_t end = line.size();
        while (end > 0 && is_blank(line[end - 1])) --end;
        std::size_t start = end;
        while (start > 0 && (is_digit(line[start - 1]) || line[start - 1] == '.')) --start;
        const std::string_view id = line.substr(start, end - start);
        if (!looks_like_id(id)) return;
        if (end != line.size()) {
            check.problem(number, "a blank after the family ID " + std::string(id) +
                                      ": the family search compares the last 9 characters of "
                                      "the line");
        } else if (!is_id_number(id)) {
            check.problem(number, "family ID " + quoted(id) +
                                      " not of the form dd.dd.ddd (two digits, a point, two "
                                      "digits, a point, three digits)");
        } else if (start == 0) {
            check.problem(number, "a family line needs the family's name and a separator "
                                  "before its ID number");
        } else {
            if (!id.ends_with(".000")) {
                check.warning(number, "family ID " + std::string(id) +
                                          " does not end in .000, the entry number of a family");
            }
            if (!spec_.id_prefix.empty() && !id.starts_with(spec_.id_prefix)) {
                check.warning(number, "family ID " + std::string(id) + " does not begin with " +
                                          std::string(spec_.id_prefix) +
                                          " as the families of this list do");
            }
        }
    }

    const FileFacts& spec_;
};

// Every line shown; in a reference list (and the supplier list) the numbers strictly ascend:
// the references of an entry are resolved in one forward pass.
class ShownLinesCheck : public FormatCheck {
public:
    ShownLinesCheck(bool ascending, const DataFile& file, Report& report)
        : FormatCheck(file, report), ascending_(ascending) {}

    void line(int number, const StreamLine& line) override {
        check.shown(number, line, "line");
        if (!ascending_) return;
        const int list_number = search::list_number(line.text);
        if (last_ && list_number <= *last_) {
            check.problem(number, "number " + std::to_string(list_number) +
                                      (list_number == 0 ? " (a line without a number)" : "") +
                                      " out of ascending order, after " +
                                      std::to_string(*last_) + " on line " +
                                      std::to_string(last_line_) +
                                      ": references resolve by a forward-only search of this "
                                      "list");
        }
        last_ = list_number;
        last_line_ = number;
    }
    void end(int) override {}

private:
    bool ascending_;
    std::optional<int> last_;
    int last_line_ = 0;
};

class SectionListCheck : public FormatCheck {
public:
    SectionListCheck(const DataFile& file, Report& report) : FormatCheck(file, report) {}

    void line(int number, const StreamLine& stream_line) override {
        const std::string_view line = stream_line.text;
        if (number == 3) check.shown(number, stream_line, "title");
        if (number == 3 || number == 4) {
            if (numeric_value(line) > 0) {
                check.warning(number, "begins with a positive number: the section search, "
                                      "which starts at line 3, would take it for a section");
            }
        }
        if (number < 5 || line.empty()) return;  // an empty line is passed over, never shown
        check.shown(number, stream_line, "line");
        const double value = numeric_value(line);
        if (search::begins_next_entry(line) && has_numbered_form(line)) {
            if (last_line_ > 0 && value <= last_) {
                check.problem(number, "section " + number_text(value) +
                                          " out of ascending order, after section " +
                                          number_text(last_) + " on line " +
                                          std::to_string(last_line_) +
                                          ": the section search takes the first number not "
                                          "below the one it wants");
            }
            last_ = value;
            last_line_ = number;
        } else if (value > 0) {
            check.warning(number, "a text line that begins with a positive number (" +
                                      number_text(value) +
                                      "): it would end its section early, and the list of "
                                      "sections would show it");
        } else if (value < 0) {
            check.warning(number,
                          "begins with a negative number: the list of sections would show it");
        }
    }
    void end(int count) override {
        check.needs_lines(count, 4, "a section list file",
                          "a header line, a line not shown, the title and a line not shown",
                          "the numbered-section viewer");
    }

private:
    double last_ = 0;
    int last_line_ = 0;
};

// A line in brackets, as "  [Family Apidae]": the label of the entry's family, not its text.
bool is_label(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    std::size_t end = line.size();
    while (end > at && is_blank(line[end - 1])) --end;
    return end - at >= 2 && line[at] == '[' && line[end - 1] == ']';
}

// The number of an ID-number entry's heading code ("*20" gives 20).
int code_number(std::string_view code) {
    int number = 0;
    for (char c : code.substr(1)) number = number * 10 + (c - '0');
    return number;
}

constexpr int last_animal_code = 25;  // the last of the prey and hosts under *18, then #1
constexpr std::string_view hash_one = "#1";

// Where a heading code stands in the order of an entry's headings: *1 to *36 by number, #1
// among the animals after *25.
int code_rank(std::string_view code) {
    return code == hash_one ? 2 * last_animal_code + 1 : 2 * code_number(code);
}

class IdEntriesCheck : public FormatCheck {
public:
    IdEntriesCheck(const FileFacts& spec, const DataFile& file, Report& report)
        : FormatCheck(file, report), spec_(spec) {}

    void line(int number, const StreamLine& stream_line) override {
        const std::string_view line = stream_line.text;
        if (last_id_line_ != 0) last_id_line_ = 0;  // a line follows the ID line
        if (part_ == Part::second_line) {           // never shown
            part_ = Part::body;
            return;
        }
        if (line.empty()) return;
        const double value = numeric_value(line);
        if (search::begins_next_entry(line)) {
            if (line.size() >= id_length && is_id_number(line.substr(0, id_length))) {
                id_line(number, stream_line);
            } else if (looks_like_id(line)) {
                check.problem(number, quoted(line) +
                                          " holds no ID number of the form dd.dd.ddd in "
                                          "positions 1 to 9: no search finds this entry, and "
                                          "the line ends the entry before it");
            } else {
                check.warning(number,
                              "begins with a positive number (" + number_text(value) +
                                  (part_ == Part::body
                                       ? "): it would end the entry early, and the rest of the "
                                         "entry would not be shown"
                                       : "): the family entry list and the entry search would "
                                         "take it for an ID line"));
                return;
            }
            part_ = Part::second_line;
            entry_ = Entry{};
            return;
        }
        if (value < 0 && spec_.family_listed) {
            check.warning(number, "begins with a negative number: the family entry list would "
                                  "list it as an entry");
        }
        if (part_ != Part::body) return;  // passed over by the search
        if (line[0] == '*') {
            if (const std::optional<std::string_view> code = entry_code(number, line))
                heading(number, *code);
            return;
        }
        if (line.starts_with(hash_one)) {
            if (line.size() > 2)
                check.warning(number, "the text after the heading code #1 is not shown");
            heading(number, hash_one);
            return;
        }
        if (line[0] == '#' && line.size() > 1 && is_digit(line[1])) {
            check.warning(number, quoted(line) +
                                      " is no heading code (only #1 is): it is shown as stored");
        }
        if (!entry_.heading_seen && entry_.lead_text_line == 0 && !is_label(line))
            entry_.lead_text_line = number;
        check.shown(number, stream_line, "line");
    }
    void end(int) override {
        if (last_id_line_ == 0) return;
        check.problem(last_id_line_, "the ID line is the last line: the line after it is read "
                                     "and is missing, so the program would end with an error "
                                     "at the ID-number entry display when it shows this entry");
    }

private:
    enum class Part { before_entries, second_line, body };
    // What the headings of the entry being read have shown so far.
    struct Entry {
        bool heading_seen = false;
        int lead_text_line = 0;  // the first line of text before any heading
        bool animals_seen = false;
        std::string last_code;  // the heading code before, and its line
        int last_code_line = 0;
    };

    void id_line(int number, const StreamLine& stream_line) {
        const std::string_view line = stream_line.text;
        const std::string_view id = line.substr(0, id_length);
        check.shown(number, stream_line, "ID line");
        if (!spec_.id_prefix.empty() && !id.starts_with(spec_.id_prefix)) {
            check.warning(number, "ID number " + std::string(id) + " does not begin with " +
                                      std::string(spec_.id_prefix) +
                                      " as the entries of this file do");
        }
        if (spec_.family_listed && (line.size() < 12 || !is_blank(line[9]) ||
                                    !is_blank(line[10]) || is_blank(line[11]))) {
            check.warning(number, "the family entry list takes the name from position 12, "
                                  "after the ID number and two separator characters");
        }
        last_id_line_ = number;
    }

    // A "*" line of an ID-number entry body: shown as the heading of the first code that its
    // leading characters match, whatever follows the code. The code, when it is one.
    std::optional<std::string_view> entry_code(int number, std::string_view line) {
        const std::optional<std::string_view> heading = entry_heading(line);
        if (!heading) {
            check.problem(number, "heading code " + quoted(line) +
                                      " matches no code (*1 to *36): it is shown as stored");
            return std::nullopt;
        }
        std::size_t length = 2;
        while (length < line.size() && entry_heading(line.substr(0, length)) != heading) ++length;
        const std::string_view code = line.substr(0, length);
        const std::string_view rest = line.substr(length);
        if (!rest.empty() && is_digit(rest[0])) {
            std::size_t digits = 0;
            while (digits < rest.size() && is_digit(rest[digits])) ++digits;
            check.problem(number, "heading code " + quoted(line.substr(0, length + digits)) +
                                      " is no code: it is shown as \"" + std::string(*heading) +
                                      "\", the heading of " + std::string(code));
        } else if (!rest.empty()) {
            check.warning(number, "the text after the heading code " + std::string(code) +
                                      " is not shown");
        }
        return code;
    }

    // The order of the headings in an entry: the synonyms come first, before any text of the
    // entry; the codes ascend; the prey and hosts among animals (and #1) stand under the
    // heading of the impact on animals.
    void heading(int number, std::string_view code) {
        const int rank = code_rank(code);
        if (rank == code_rank("*1") && entry_.lead_text_line != 0) {
            check.warning(entry_.lead_text_line,
                          "text ahead of the synonyms (*1 on line " + std::to_string(number) +
                              "): *1 comes first in an entry, before its untitled text");
        }
        if (!entry_.last_code.empty() && code_rank(entry_.last_code) >= rank) {
            check.warning(number, "heading code " + std::string(code) + " after " +
                                      entry_.last_code + " on line " +
                                      std::to_string(entry_.last_code_line) +
                                      ": the heading codes of an entry ascend, #1 after *25");
        }
        if (rank == code_rank("*18")) entry_.animals_seen = true;
        if (rank > code_rank("*18") && rank <= code_rank(hash_one) && !entry_.animals_seen) {
            check.warning(number, "heading code " + std::string(code) +
                                      " with no *18 above it in its entry: *19 to *25 and #1 "
                                      "stand under ENVIRONMENTAL IMPACT ON ANIMALS");
        }
        entry_.heading_seen = true;
        entry_.last_code = code;
        entry_.last_code_line = number;
    }

    const FileFacts& spec_;
    Part part_ = Part::before_entries;
    Entry entry_;
    int last_id_line_ = 0;  // the ID line just read, until a line follows it
};

// Resolves the references of one commercial entry as the entry display does: one forward pass
// over the reference list, never rewound.
class ReferencePass {
public:
    ReferencePass(const ReferenceList* list, bool shown_by_tour)
        : list_(list), shown_by_tour_(shown_by_tour) {}

    void resolve(FileChecker& check, int number, std::string_view line) {
        const std::string_view field = line.substr(2, line.size() >= 5 ? 3 : line.size() - 2);
        for (char c : field) {
            if (!is_blank(c)) {
                check.warning(number, "positions 3 to 5 of a reference line are not read: the "
                                      "reference number is read from position 6 on");
                break;
            }
        }
        const std::string_view number_field = from_position(line, 6);
        if (!has_digit(number_field)) {
            check.problem(number, "the reference line holds no number from position 6 on: it "
                                  "would show the next line of the reference list, whatever "
                                  "its number");
        }
        if (list_ == nullptr || ended_) return;
        const std::int16_t wanted = search::reference_number(line);
        const std::vector<std::int16_t>& numbers = list_->numbers;
        while (next_ < numbers.size() && numbers[next_] < wanted) ++next_;
        if (next_ >= numbers.size()) {
            ended_ = true;
            if (!list_->whole) return;  // past what was kept of the list: not judged
            check.problem(number, "the reference to " + std::to_string(wanted) +
                                      " runs past the end of " + list_->shown_path +
                                      (shown_by_tour_ ? ": the program would end with an error "
                                                        "at the commercial entry display"
                                                      : ""));
            return;
        }
        const int found = numbers[next_++];
        if (found != wanted) {
            check.problem(number, "the reference to " + std::to_string(wanted) +
                                      " resolves to " + list_->shown_path + ":" +
                                      std::to_string(next_) + ", which is number " +
                                      std::to_string(found) +
                                      ": references are found by a forward-only search, so an "
                                      "entry's references ascend and the list holds each number");
        }
    }

private:
    const ReferenceList* list_;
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

class CommercialEntriesCheck : public FormatCheck {
public:
    CommercialEntriesCheck(const FileFacts& spec, const DataFile& file,
                           const ReferenceList* references, Report& report)
        : FormatCheck(file, report),
          references_(references),
          text_position_(spec.format == Format::supplier_entries
                             ? supplier_header_text_position
                             : organism_header_text_position),
          has_tour_entry_(!spec.wanted.empty()),
          tour_entry_(has_tour_entry_ ? numeric_value(spec.wanted) : 0) {}

    void line(int number, const StreamLine& stream_line) override {
        const std::string_view line = stream_line.text;
        last_header_line_ = 0;
        if (search::is_entry_header(line)) {  // an entry header, or the end of an entry
            header(number, line);
            return;
        }
        if (second_line_) {  // never shown
            second_line_ = false;
            body_ = true;
            return;
        }
        if (!body_ || line.empty() || commercial_heading(line)) return;
        if (is_bc_like(line)) {
            check.problem(number, quoted(line) +
                                      " is not exactly a heading code (*bc1 to *bc8, nothing "
                                      "before or after it): it is shown as stored");
        } else if (is_code_like(line)) {
            check.warning(number, quoted(line) +
                                      " matches no heading code of commercial entries (*bc1 to "
                                      "*bc8): it is shown as stored");
        } else if (search::is_reference_line(line)) {
            pass_->resolve(check, number, line);
            return;
        } else if (line.size() >= 2 && (line[0] == 'b' || line[0] == 'B') &&
                   (line[1] == 'c' || line[1] == 'C')) {
            check.warning(number, "only a line that begins with a lower-case \"bc\" is a "
                                  "reference line: it is shown as stored");
        }
        check.shown(number, stream_line, "line");
    }
    void end(int) override {
        if (last_header_line_ == 0) return;
        check.problem(last_header_line_,
                      "the header line is the last line: the line after it is read and is "
                      "missing, so the program would end with an error at the commercial entry "
                      "display when it shows this entry");
    }

private:
    void header(int number, std::string_view line) {
        const double entry = search::entry_number(line);
        if (entry <= 0) {
            check.warning(number, "an entry header with no positive entry number after the \"#\"");
        } else if (!seen(entry)) {
            check.warning(number, "entry number " + number_text(entry) +
                                      " again: the entry search stops at the first");
        }
        const std::string_view text = from_position(line, text_position_);
        check.shown(number, text.size(), "header text");
        const std::string_view before =
            line.substr(1, std::min(line.size(), text_position_ - 1) - 1);
        bool number_only = text.empty() || (!is_blank(text[0]) && !is_digit(text[0]));
        for (char c : before) number_only = number_only && (is_digit(c) || is_blank(c));
        if (text.empty()) {
            check.warning(number, "the entry header has no header text from position " +
                                      std::to_string(text_position_) + " on");
        } else if (!number_only) {
            check.warning(number, "the header text is shown from position " +
                                      std::to_string(text_position_) + ": positions 2 to " +
                                      std::to_string(text_position_ - 1) +
                                      " hold the entry number and blanks only");
        }
        last_header_line_ = number;
        const bool shown_by_tour = has_tour_entry_ && !tour_entry_seen_ && entry == tour_entry_;
        tour_entry_seen_ = tour_entry_seen_ || shown_by_tour;
        pass_.emplace(references_, shown_by_tour);
        second_line_ = true;
        body_ = false;
    }

    // Whether the entry number is new; the numbers kept are bounded, and past the bound a
    // number again is not told apart.
    bool seen(double entry) {
        if (numbers_.count(entry) != 0) return false;
        if (numbers_.size() < kept_entry_numbers) numbers_.insert(entry);
        return true;
    }

    static constexpr std::size_t kept_entry_numbers = 1 << 16;

    const ReferenceList* references_;
    std::size_t text_position_;
    bool has_tour_entry_;
    double tour_entry_;
    std::set<double> numbers_;
    bool tour_entry_seen_ = false;
    bool second_line_ = false;
    bool body_ = false;
    int last_header_line_ = 0;
    std::optional<ReferencePass> pass_;
};

}  // namespace

void check_line_bytes(const DataFile& file, int number, const StreamLine& line, Report& report) {
    if (line.end == LineEnd::bare_cr) {
        report.problem(file.shown_path, number, "ended by a carriage return without a line feed");
    } else if (line.end == LineEnd::end_of_file) {
        report.problem(file.shown_path, number, "the last line is not ended by CR LF");
    }
    if (line.bare_line_feed != 0) {
        report.problem(file.shown_path, number,
                       "a line feed without a carriage return (column " +
                           std::to_string(line.bare_line_feed) +
                           "): it does not end the line, which runs on across it");
    }
    if (line.tab != 0) {
        report.problem(file.shown_path, number, "a tab (column " + std::to_string(line.tab) + ")");
    }
    if (line.nul) report.problem(file.shown_path, number, "a NUL, which the reader drops");
}

void check_ctrl_z(const DataFile& file, int number, std::size_t bytes_after, Report& report) {
    report.problem(file.shown_path, number,
                   "a Ctrl-Z ends the readable part of the file" +
                       (bytes_after > 0 ? ": the " + std::to_string(bytes_after) +
                                              " bytes after it are never read"
                                        : std::string()));
}

bool check_whole_file(const DataFile& file, const FileEncoding& bytes, Report& report) {
    if (bytes.line_feed && !bytes.cr_lf) {
        // The reader sees one line of the whole file: every other message would follow from it.
        report.problem(file.shown_path, 0, "line ends are LF, not CR LF: convert the file");
        return true;
    }
    const bool mark = bytes.byte_order_mark;
    if (!bytes.code_page_byte && bytes.first_utf8_line != 0) {
        report.problem(file.shown_path, bytes.first_utf8_line,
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

ReferenceList read_reference_list(const DataFile& file) {
    ReferenceList list;
    list.shown_path = file.shown_path;
    LineStream lines(file.path);
    if (lines.open_failure().error_number != 0) return list;
    list.whole = true;
    while (const StreamLine* line = lines.next()) {
        if (list.numbers.size() >= kept_reference_lines) {
            list.whole = false;
            break;
        }
        list.numbers.push_back(search::list_number(line->text));
    }
    return list;
}

std::unique_ptr<LineCheck> format_check(const FileFacts& spec, const DataFile& file,
                                        const ReferenceList* references, Report& report) {
    switch (spec.format) {
    case Format::entry_file:
    case Format::list_file:
    case Format::family_list: return std::make_unique<TitledCheck>(spec, file, report);
    case Format::untitled_list: return std::make_unique<ShownLinesCheck>(false, file, report);
    case Format::supplier_list:
    case Format::reference_list: return std::make_unique<ShownLinesCheck>(true, file, report);
    case Format::section_list: return std::make_unique<SectionListCheck>(file, report);
    case Format::id_entries: return std::make_unique<IdEntriesCheck>(spec, file, report);
    case Format::supplier_entries:
    case Format::organism_entries:
        return std::make_unique<CommercialEntriesCheck>(spec, file, references, report);
    }
    return nullptr;
}

}  // namespace norvalix::checking

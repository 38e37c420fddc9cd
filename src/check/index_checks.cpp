// An ID line gives the entry's names from position 12 on: the scientific name with its
// author, then, after a comma, its common names, themselves parted by commas ("57.41.001
// Agrotis ipsilon (Hufnagel), Black Cutworm"). The lines under the entry's *1 give its other
// names: scientific names with their authors, common names in capitals or after "Also
// called", parted by semicolons and full stops. An index line begins with a name and ends in
// the ID number ("Agrotis ipsilon (Hufnagel) ........ 57.41.001").
#include "check/index_checks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/formats.h"
#include "catalogue/heading_codes.h"
#include "viewer/search_rules.h"

namespace norvalix::checking {
namespace {

constexpr std::size_t names_position = 12;
constexpr std::size_t kept_synonym_bytes = 64 * 1024;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
char upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_id_number(std::string_view text) {
    if (text.size() != id_length) return false;
    for (std::size_t i = 0; i < id_length; ++i) {
        if (i == 2 || i == 5 ? text[i] != '.' : !is_digit(text[i])) return false;
    }
    return true;
}

bool begins_with_id(std::string_view line) {
    return line.size() >= id_length && is_id_number(line.substr(0, id_length));
}

std::string_view trimmed(std::string_view part) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    return part;
}

// The pieces of `text` between the characters `ends` says end one, where they stand outside
// parentheses and brackets (an author such as "([Denis & Schiffermüller])" stays whole),
// each without the blanks around it, with its offset in the text.
template <typename Ends>
std::vector<std::pair<std::string_view, std::size_t>> pieces(std::string_view text, Ends&& ends) {
    std::vector<std::pair<std::string_view, std::size_t>> found;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? ',' : text[i];
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (!end && (depth > 0 || !ends(text, i))) continue;
        std::string_view piece = text.substr(start, i - start);
        const std::size_t blanks = piece.size() - trimmed(piece).size();
        piece = trimmed(piece);
        const std::size_t leading = piece.empty() ? 0 : text.substr(start).find(piece.front());
        if (!piece.empty()) found.push_back({piece, start + std::min(leading, blanks)});
        start = i + 1;
    }
    return found;
}

std::vector<std::string_view> comma_parts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (const auto& piece : pieces(text, [](std::string_view t, std::size_t i) {
             return t[i] == ',';
         })) {
        parts.push_back(piece.first);
    }
    return parts;
}

// Words that end a scientific name in running text ("Apis mellifera adansonii of Brazilian
// authors").
bool ends_a_name(std::string_view word) {
    for (std::string_view stop : {"of", "in", "and", "sensu", "nec", "not", "auct"}) {
        if (word == stop) return true;
    }
    return false;
}

// The scientific name without its author: the genus, then the words in lower case that
// follow it ("Apis mellifera ligustica Spinola" gives "Apis mellifera ligustica").
std::string_view scientific_name(std::string_view with_author) {
    std::size_t end = with_author.find(' ');
    while (end != std::string_view::npos && end + 1 < with_author.size() &&
           is_lower(with_author[end + 1])) {
        const std::size_t next = with_author.find(' ', end + 1);
        const std::string_view word =
            with_author.substr(end + 1, next == std::string_view::npos ? next : next - end - 1);
        if (ends_a_name(word)) break;
        end = next;
    }
    return with_author.substr(0, end);
}

// A common name without the article of "a Sweat Bee": one of the sweat bees, indexed as
// "Sweat Bee".
std::string_view common_name(std::string_view name) {
    for (std::string_view article : {"a ", "an "}) {
        if (name.starts_with(article)) return name.substr(article.size());
    }
    return name;
}

bool is_word(std::string_view word, bool capital) {
    if (word.empty() || (capital ? !is_upper(word[0]) : !is_lower(word[0]))) return false;
    return std::all_of(word.begin(), word.end(), [](char c) {
        return is_lower(c) || is_upper(c) || c == '-' || c == '\'';
    });
}

// A genus and an epithet: "Heliothis zea (Boddie)".
bool is_scientific(std::string_view piece) {
    const std::size_t blank = piece.find(' ');
    if (blank == std::string_view::npos || !is_word(piece.substr(0, blank), true)) return false;
    const std::size_t next = piece.find(' ', blank + 1);
    return is_word(piece.substr(blank + 1, next == std::string_view::npos ? next : next - blank - 1),
                   false);
}

// Words in capitals, a remark in parentheses after them left out: "Common Cutworm (Europe)"
// gives "Common Cutworm"; anything else gives nothing.
std::string_view capitalised_name(std::string_view piece) {
    piece = trimmed(piece.substr(0, piece.find(" (")));
    if (piece.empty()) return {};
    for (std::size_t start = 0; start <= piece.size();) {
        const std::size_t blank = std::min(piece.find(' ', start), piece.size());
        if (!is_word(piece.substr(start, blank - start), true)) return {};
        start = blank + 1;
    }
    return piece;
}

struct FoundName {
    std::string_view name;
    NameKind kind;
    std::size_t at;  // offset in the text it was taken from
};

std::vector<FoundName> names_of_id_line(std::string_view id_line) {
    std::vector<FoundName> names;
    if (id_line.size() < names_position) return names;
    const std::vector<std::string_view> parts = comma_parts(id_line.substr(names_position - 1));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i == 0) names.push_back({scientific_name(parts[i]), NameKind::scientific, 0});
        else names.push_back({common_name(parts[i]), NameKind::common, 0});
    }
    return names;
}

std::vector<FoundName> names_of_synonyms(std::string_view text) {
    constexpr std::string_view also_called = "Also called ";
    std::vector<FoundName> names;
    const auto sentence_end = [](std::string_view t, std::size_t i) {
        return t[i] == ';' || (t[i] == '.' && (i + 1 == t.size() || t[i + 1] == ' '));
    };
    for (const auto& [piece, at] : pieces(text, sentence_end)) {
        if (piece.starts_with(also_called)) {
            for (std::string_view part : comma_parts(piece.substr(also_called.size()))) {
                const std::string_view name = capitalised_name(common_name(part));
                if (!name.empty()) names.push_back({name, NameKind::common, at});
            }
        } else if (is_scientific(piece)) {
            names.push_back({scientific_name(piece), NameKind::scientific, at});
        } else if (const std::string_view name = capitalised_name(piece); !name.empty()) {
            names.push_back({name, NameKind::common, at});
        }
    }
    return names;
}

// The index line of `name` with any ID number: it begins with the name, which ends there: a
// comma or a parenthesis follows it, or a blank and then the leader dots, a remark in
// parentheses, the ID number or (after a scientific name) its author; not a longer name.
bool names(std::string_view index_line, std::string_view name, NameKind kind) {
    if (!index_line.starts_with(name)) return false;
    if (index_line.size() == name.size()) return true;
    const char after = index_line[name.size()];
    if (after == ',' || after == '(') return true;
    if (after != ' ' || index_line.size() == name.size() + 1) return after == ' ';
    const char next = index_line[name.size() + 1];
    return next == '.' || next == '(' || next == ',' || is_digit(next) ||
           (kind == NameKind::scientific && is_upper(next));
}

std::string_view kind_name(NameKind kind) {
    return kind == NameKind::scientific ? "scientific names" : "common names";
}

char letter_of(std::string_view data_path) {
    const std::size_t slash = data_path.find_last_of("\\/");
    const std::size_t first = slash == std::string_view::npos ? 0 : slash + 1;
    return first < data_path.size() ? upper(data_path[first]) : '\0';
}

bool is_synonyms_code(std::string_view line) {
    static const std::optional<std::string_view> synonyms = entry_heading("*1");
    return line.starts_with('*') && entry_heading(line) == synonyms;
}

}  // namespace

bool NameIndexCheck::keep(std::size_t bytes) {
    if (overflowed_) return false;
    if (kept_bytes_ + bytes <= kept_name_bytes) {
        kept_bytes_ += bytes;
        return true;
    }
    overflowed_ = true;
    return false;
}

void NameIndexCheck::begin_entries(std::string_view shown_path, std::string_view id_prefix) {
    files_.emplace_back(shown_path);
    entry_files_.push_back({files_.size() - 1, std::string(id_prefix)});
    reading_ = Reading::entries;
    entry_id_.clear();
    second_line_ = false;
    in_synonyms_ = false;
}

void NameIndexCheck::begin_index(std::string_view shown_path, std::string_view data_path,
                                 NameKind kind) {
    files_.emplace_back(shown_path);
    indexes_.push_back({files_.size() - 1, kind, letter_of(data_path), {}, {}, !overflowed_});
    reading_ = Reading::index;
}

void NameIndexCheck::line(int number, std::string_view text) {
    if (overflowed_) return;
    if (reading_ == Reading::entries) entry_line(number, text);
    if (reading_ == Reading::index) index_line(number, text);
    if (overflowed_) {
        overflow_file_ = files_.back();
        overflow_line_ = number;
    }
}

void NameIndexCheck::end_file() {
    if (reading_ == Reading::entries) end_synonyms();
    reading_ = Reading::nothing;
}

void NameIndexCheck::end_synonyms() {
    if (!in_synonyms_) return;
    in_synonyms_ = false;
    for (const FoundName& found : names_of_synonyms(synonyms_)) {
        auto line = std::upper_bound(synonym_lines_.begin(), synonym_lines_.end(),
                                     std::pair<std::size_t, int>{found.at, INT32_MAX});
        const int number = line == synonym_lines_.begin() ? 0 : std::prev(line)->second;
        if (!keep(sizeof(Name) + found.name.size())) return;
        names_.push_back({std::string(found.name), found.kind, entry_id_, files_.size() - 1,
                          number, true});
    }
}

void NameIndexCheck::entry_line(int number, std::string_view text) {
    if (second_line_) {  // the line after an ID line is never an ID line
        second_line_ = false;
        return;
    }
    if (begins_with_id(text)) {
        end_synonyms();
        second_line_ = true;
        entry_id_ = text.substr(0, id_length);
        if (!keep(sizeof(std::string) + id_length)) return;
        entry_ids_.push_back(entry_id_);
        for (const FoundName& found : names_of_id_line(text)) {
            if (!keep(sizeof(Name) + found.name.size())) return;
            names_.push_back({std::string(found.name), found.kind, entry_id_, files_.size() - 1,
                              number, false});
        }
        return;
    }
    if (entry_id_.empty()) return;
    if (search::begins_next_entry(text)) {  // ends the entry: the body is not read on
        end_synonyms();
        entry_id_.clear();
        return;
    }
    if (text.starts_with('*') || text.starts_with("#1")) {
        end_synonyms();
        if (is_synonyms_code(text)) {
            in_synonyms_ = true;
            synonyms_.clear();
            synonym_lines_.clear();
        }
        return;
    }
    if (!in_synonyms_ || synonyms_.size() >= kept_synonym_bytes) return;
    if (!synonyms_.empty()) synonyms_ += ' ';
    synonym_lines_.push_back({synonyms_.size(), number});
    synonyms_.append(text.substr(0, kept_synonym_bytes - synonyms_.size()));
}

void NameIndexCheck::index_line(int number, std::string_view text) {
    Index& index = indexes_.back();
    if (number == 1) index.title = text.substr(0, 80);
    if (text.size() < id_length || !is_id_number(text.substr(text.size() - id_length))) return;
    if (!keep(sizeof(IndexLine) + text.size())) {
        index.whole = false;
        return;
    }
    index.lines.push_back(
        {std::string(text), std::string(text.substr(text.size() - id_length)), number});
}

void NameIndexCheck::report(Report& report) {
    std::sort(entry_ids_.begin(), entry_ids_.end());
    const auto has_entry = [&](std::string_view id) {
        return std::binary_search(entry_ids_.begin(), entry_ids_.end(), id);
    };
    if (overflowed_) {
        report.warning(overflow_file_, overflow_line_,
                       "the names of the entries and the indexes pass the " +
                           std::to_string(kept_name_bytes / (1024 * 1024)) +
                           " MiB the checker keeps of them here: those from here on are not "
                           "compared");
    }
    for (Index& index : indexes_) {
        const std::string& file = files_[index.file];
        // A title that ends in ": X" names the letter X.
        const std::string& title = index.title;
        if (title.size() >= 3 && title.compare(title.size() - 3, 2, ": ") == 0) {
            const char named = upper(title.back());
            if (named != index.letter && named >= 'A' && named <= 'Z') {
                report.warning(file, 1,
                               std::string("the title names the letter ") + named +
                                   ", but the file name makes this the index of " + index.letter);
            }
        }
        // Past the bound the entries are not all known: an ID number is not taken for one
        // without an entry.
        for (const IndexLine& line : index.lines) {
            if (overflowed_ || has_entry(line.id)) continue;
            for (const EntryFile& entries : entry_files_) {
                if (entries.id_prefix.empty() || !line.id.starts_with(entries.id_prefix)) continue;
                report.warning(file, line.line,
                               "ID number " + line.id + " has no entry in " +
                                   files_[entries.file] + ": a reader who looks it up finds "
                                   "nothing");
            }
        }
        std::sort(index.lines.begin(), index.lines.end(),
                  [](const IndexLine& a, const IndexLine& b) { return a.text < b.text; });
    }
    for (const Name& entry : names_) {
        if (entry.name.empty()) continue;
        for (const Index& index : indexes_) {
            if (index.kind != entry.kind || upper(entry.name[0]) != index.letter || !index.whole)
                continue;
            const IndexLine* other = nullptr;
            bool listed = false;
            auto at = std::lower_bound(
                index.lines.begin(), index.lines.end(), entry.name,
                [](const IndexLine& line, const std::string& name) { return line.text < name; });
            for (; at != index.lines.end() && at->text.starts_with(entry.name); ++at) {
                if (!names(at->text, entry.name, entry.kind)) continue;
                if (at->id == entry.id) {
                    listed = true;
                    break;
                }
                if (other == nullptr) other = &*at;
            }
            if (listed) continue;
            const std::string what = std::string(entry.synonym ? "the synonym \"" : "\"") +
                                     entry.name + "\" (" + entry.id + ")";
            const std::string& index_file = files_[index.file];
            if (other != nullptr) {
                report.warning(files_[entry.file], entry.line,
                               what + " is listed in the index of " +
                                   std::string(kind_name(index.kind)) + " for " + index.letter +
                                   " with " +
                                   (has_entry(other->id) ? "another entry's ID number, "
                                                         : "another ID number, ") +
                                   other->id + ", at " + index_file + ":" +
                                   std::to_string(other->line));
            } else {
                report.warning(files_[entry.file], entry.line,
                               what + " is missing from the index of " +
                                   std::string(kind_name(index.kind)) + " for " + index.letter +
                                   ", " + index_file);
            }
        }
    }
}

}  // namespace norvalix::checking

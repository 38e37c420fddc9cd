// An ID line gives the entry's names from position 12 on: the scientific name with its
// author, then, after a comma, its common names, themselves parted by commas ("57.41.001
// Agrotis ipsilon (Hufnagel), Black Cutworm"). An index line begins with a name and ends in
// the ID number ("Agrotis ipsilon (Hufnagel) ........ 57.41.001").
#include "check/index_checks.h"

#include <cctype>
#include <string>
#include <vector>

#include "catalogue/formats.h"

namespace norvalix::checking {
namespace {

constexpr std::size_t names_position = 12;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
char upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

bool begins_with_id(std::string_view line) {
    if (line.size() < id_length) return false;
    for (std::size_t i = 0; i < id_length; ++i) {
        if (i == 2 || i == 5 ? line[i] != '.' : !is_digit(line[i])) return false;
    }
    return true;
}

// The text split at each comma that stands outside parentheses and brackets (an author such
// as "([Denis & Schiffermüller])" stays whole), each piece without the blanks around it.
std::vector<std::string_view> comma_parts(std::string_view text) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ',';
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (c != ',' || (depth > 0 && i < text.size())) continue;
        std::string_view part = text.substr(start, i - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) parts.push_back(part);
        start = i + 1;
    }
    return parts;
}

// The scientific name without its author: the genus, then the words in lower case that
// follow it ("Apis mellifera ligustica Spinola" gives "Apis mellifera ligustica").
std::string_view scientific_name(std::string_view with_author) {
    std::size_t end = with_author.find(' ');
    while (end != std::string_view::npos && end + 1 < with_author.size() &&
           is_lower(with_author[end + 1])) {
        end = with_author.find(' ', end + 1);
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

struct EntryName {
    std::string_view name;
    NameKind kind;
};

std::vector<EntryName> names_of(std::string_view id_line) {
    std::vector<EntryName> names;
    if (id_line.size() < names_position) return names;
    const std::vector<std::string_view> parts = comma_parts(id_line.substr(names_position - 1));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i == 0) names.push_back({scientific_name(parts[i]), NameKind::scientific});
        else names.push_back({common_name(parts[i]), NameKind::common});
    }
    return names;
}

// The index line of `name` with `id`: it begins with the name, which ends there (a blank, a
// comma or a parenthesis follows it), and it ends in the ID number.
bool lists(std::string_view index_line, std::string_view name, std::string_view id) {
    if (!index_line.starts_with(name) || !index_line.ends_with(id)) return false;
    if (index_line.size() == name.size()) return true;
    const char after = index_line[name.size()];
    return after == ' ' || after == ',' || after == '(';
}

char letter_of(const DataFile& index) {
    const std::size_t slash = index.data_path.rfind('\\');
    const std::size_t first = slash == std::string::npos ? 0 : slash + 1;
    return first < index.data_path.size() ? upper(index.data_path[first]) : '\0';
}

std::string_view kind_name(NameKind kind) {
    return kind == NameKind::scientific ? "scientific names" : "common names";
}

// A title that ends in ": X" names the letter X.
void check_title_letter(const DataFile& index, char letter, Report& report) {
    if (index.lines.empty()) return;
    const std::string& title = index.lines.front();
    if (title.size() < 3 || title.compare(title.size() - 3, 2, ": ") != 0) return;
    const char named = upper(title.back());
    if (named == letter || named < 'A' || named > 'Z') return;
    report.warning(index.shown_path, 1,
                   std::string("the title names the letter ") + named + ", but the file name " +
                       "makes this the index of " + letter);
}

void check_entries(const DataFile& entries, const NameIndex& index, char letter,
                   Report& report) {
    bool second_line = false;  // the line after an ID line is never an ID line
    for (std::size_t i = 0; i < entries.lines.size(); ++i) {
        const std::string_view line = entries.lines[i];
        if (second_line || !begins_with_id(line)) {
            second_line = false;
            continue;
        }
        second_line = true;
        const std::string_view id = line.substr(0, id_length);
        for (const EntryName& entry : names_of(line)) {
            if (entry.kind != index.kind || entry.name.empty() || upper(entry.name[0]) != letter)
                continue;
            bool found = false;
            for (const std::string& index_line : index.file->lines) {
                if (lists(index_line, entry.name, id)) {
                    found = true;
                    break;
                }
            }
            if (found) continue;
            report.warning(entries.shown_path, static_cast<int>(i + 1),
                           '"' + std::string(entry.name) + "\" (" + std::string(id) +
                               ") is missing from the index of " +
                               std::string(kind_name(index.kind)) + " for " + letter + ", " +
                               index.file->shown_path);
        }
    }
}

}  // namespace

void check_name_indexes(std::span<const DataFile* const> entry_files,
                        std::span<const NameIndex> indexes, Report& report) {
    for (const NameIndex& index : indexes) {
        if (index.file == nullptr || index.file->open_error != 0) continue;
        const char letter = letter_of(*index.file);
        check_title_letter(*index.file, letter, report);
        for (const DataFile* entries : entry_files) {
            if (entries != nullptr && entries->open_error == 0)
                check_entries(*entries, index, letter, report);
        }
    }
}

}  // namespace norvalix::checking

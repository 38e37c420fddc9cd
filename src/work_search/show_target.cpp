// What `--show WHAT` opens, read against the catalogue and found in its file.
#include "work_search/show_target.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "catalogue/formats.h"
#include "console/console.h"
#include "viewer/search_rules.h"
#include "work_search/data_lines.h"

namespace norvalix::work_search {
namespace {

constexpr std::string_view organism_word = "organism";
constexpr std::string_view supplier_word = "supplier";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The pieces of a message put together (appended, so that no literal is put before a string).
std::string text(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (const std::string_view piece : pieces) out += piece;
    return out;
}

const std::string largest_number = std::to_string(INT16_MAX);

bool is_id_number(std::string_view text) {
    if (text.size() != id_length) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 2 || i == 5 ? text[i] != '.' : !is_digit(text[i])) return false;
    }
    return true;
}

// A whole number from 1 to the largest that a screen's number holds, written in digits.
std::optional<std::int16_t> entry_or_section_number(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!is_digit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::vector<std::string_view> split_words(std::span<const std::string> words) {
    std::vector<std::string_view> out;
    for (const std::string& word : words) {
        std::string_view rest = word;
        while (!rest.empty()) {
            const std::size_t start = rest.find_first_not_of(' ');
            if (start == std::string_view::npos) break;
            rest.remove_prefix(start);
            const std::size_t end = std::min(rest.find(' '), rest.size());
            out.push_back(rest.substr(0, end));
            rest.remove_prefix(end);
        }
    }
    return out;
}

ShowRequest refused(int status, std::string why) { return {std::nullopt, status, std::move(why)}; }
ShowRequest malformed(std::string why) { return refused(exit_status::cannot_start, std::move(why)); }
ShowRequest not_shown(std::string why) { return refused(exit_status::failed, std::move(why)); }

ShowRequest shown(Display display, const FileFacts& file, std::string answer = {},
                  std::int16_t choice = 0) {
    return {ShowTarget{display, &file, std::move(answer), choice}, 0, {}};
}

const FileFacts* file_of_format(Format format) {
    for (const FileFacts& file : data_files()) {
        if (file.format == format) return &file;
    }
    return nullptr;
}

ShowRequest read_id(std::string_view id) {
    // The catalogue names the entry file of each family by how its ID numbers begin.
    for (const FileFacts& file : data_files()) {
        if (file.format == Format::id_entries && !file.id_prefix.empty() &&
            id.starts_with(file.id_prefix)) {
            return shown(Display::id_entry, file, std::string(id));
        }
    }
    return not_shown(text({"no entry ", id, ": no entry file holds the family ", id.substr(0, 5)}));
}

ShowRequest read_entry(std::string_view kind, std::string_view number_text) {
    const auto number = entry_or_section_number(number_text);
    if (!number) {
        return malformed(text({"--show ", kind, " takes an entry number from 1 to ", largest_number,
                               ", not '", number_text, "'"}));
    }
    const Format format =
        kind == organism_word ? Format::organism_entries : Format::supplier_entries;
    const FileFacts* file = file_of_format(format);
    if (file == nullptr) return not_shown(text({"no ", kind, " entries in the catalogue"}));
    return shown(Display::commercial_entry, *file, {}, *number);
}

ShowRequest read_section(std::string_view what, std::size_t mark) {
    const std::string_view path = what.substr(0, mark);
    const auto number = entry_or_section_number(what.substr(mark + 1));
    if (path.empty() || !number) {
        return malformed(text({"--show takes a section as FILE#NUMBER, a number from 1 to ",
                               largest_number, ", not '", what, "'"}));
    }
    const FileFacts* file = find_data_file(backslashed(path));
    if (file == nullptr || file->format != Format::section_list) {
        return not_shown(text({"no screen shows numbered sections of ", path}));
    }
    return shown(Display::numbered_section, *file, std::to_string(*number));
}

ShowRequest read_path(std::string_view path) {
    const FileFacts* file = find_data_file(backslashed(path));
    if (file == nullptr) return not_shown(text({"no screen shows ", path}));
    if (file->format == Format::entry_file) return shown(Display::entry_viewer, *file);
    // The files with a list title of their own are those the commercial list display shows.
    if (!file->list_title.empty()) return shown(Display::commercial_list, *file);
    switch (file->format) {
    case Format::section_list:
        return not_shown(
            text({"no screen shows ", path, " whole: name one of its sections, as ", path, "#1"}));
    case Format::id_entries:
        return not_shown(
            text({"no screen shows ", path, " whole: name one of its entries by its ID number"}));
    case Format::organism_entries:
    case Format::supplier_entries:
        return not_shown(text({"no screen shows ", path, " whole: name one of its entries, as ",
                               entry_argument(file->format, 1)}));
    default:
        if (file->menu_paths[0].empty()) {
            return not_shown(text({"no screen shows ", path,
                                   " on its own: its lines stand in entries, for references"}));
        }
        return not_shown(text({"no screen shows ", path, " on its own: a tour shows it, from ",
                               file->menu_paths[0]}));
    }
}

std::string what_of(const ShowTarget& target) {
    switch (target.display) {
    case Display::id_entry: return text({"entry ", target.answer});
    case Display::numbered_section: return text({"section ", target.answer});
    case Display::commercial_entry:
        return text({target.file->format == Format::organism_entries ? organism_word : supplier_word,
                     " entry ", std::to_string(target.choice)});
    default: return {};
    }
}

}  // namespace

ShowRequest read_show_request(std::span<const std::string> words) {
    const std::vector<std::string_view> parts = split_words(words);
    if (parts.empty()) {
        return malformed("--show needs an ID number, a section FILE#NUMBER, an entry "
                         "(organism N, supplier N) or a file");
    }
    const std::string_view first = parts[0];
    if (first == organism_word || first == supplier_word) {
        if (parts.size() != 2) {
            return malformed(text({"--show ", first, " takes one entry number"}));
        }
        return read_entry(first, parts[1]);
    }
    if (parts.size() != 1) {
        return malformed(text({"--show takes one ID number, section or file, not ",
                               std::to_string(parts.size()), " words"}));
    }
    if (first.find_first_not_of("0123456789.") == std::string_view::npos) {
        if (!is_id_number(first)) {
            return malformed(text({"'", first,
                                   "' is no ID number: two digits, a point, two digits, a point "
                                   "and three digits, as 57.41.001"}));
        }
        return read_id(first);
    }
    if (const std::size_t mark = first.rfind('#'); mark != std::string_view::npos) {
        return read_section(first, mark);
    }
    return read_path(first);
}

std::optional<std::string> find_shown(const std::filesystem::path& data_dir,
                                      const ShowTarget& target) {
    const std::string path = slashed(target.file->data_path);
    DataLines lines(data_dir / path);
    if (lines.error() != 0) return text({"cannot read ", path, ": ", std::strerror(lines.error())});
    bool found = false;
    switch (target.display) {
    case Display::id_entry:
        while (const auto line = lines.next()) {
            if ((found = search::is_wanted_id_line(*line, target.answer))) break;
        }
        break;
    case Display::numbered_section: {
        // The viewer takes the first line from line 3 on whose value is not below the number:
        // the section itself when it is there, else the next; only the section itself is it.
        const int wanted = std::stoi(target.answer);
        while (const auto line = lines.next()) {
            if (lines.line_number() < 3 || !search::is_wanted_section(*line, wanted)) continue;
            found = std::floor(numeric_value(*line)) == wanted;
            break;
        }
        break;
    }
    case Display::commercial_entry:
        while (const auto line = lines.next()) {
            if ((found = search::is_wanted_entry_header(*line, target.choice))) break;
        }
        break;
    case Display::entry_viewer:
    case Display::commercial_list:
        found = true;
        break;
    }
    if (lines.error() != 0) return text({"cannot read ", path, ": ", std::strerror(lines.error())});
    if (!found) return text({"no ", what_of(target), " in ", path});
    return std::nullopt;
}

std::string id_argument(std::string_view id) { return std::string(id); }

std::string section_argument(std::string_view slashed_path, std::int16_t number) {
    return text({slashed_path, "#", std::to_string(number)});
}

std::string entry_argument(Format entries, std::int16_t number) {
    return text({entries == Format::organism_entries ? organism_word : supplier_word, " ",
                 std::to_string(number)});
}

std::string slashed(std::string_view data_path) {
    std::string path(data_path);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string backslashed(std::string_view path) {
    std::string data_path(path);
    for (char& c : data_path) {
        if (c == '/') c = '\\';
    }
    return data_path;
}

}  // namespace norvalix::work_search

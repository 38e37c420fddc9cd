// The ways to the lines found, from the catalogue and the viewers' own rules.
#include "work_search/ways.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "catalogue/formats.h"
#include "catalogue/heading_codes.h"
#include "console/console.h"
#include "viewer/search_rules.h"
#include "work_search/data_lines.h"
#include "work_search/show_target.h"
#include "work_search/words.h"

namespace norvalix::work_search {
namespace {

// The number a place of the file search begins with after its word: "section 12: ...",
// "entry 27: ...".
double place_number(std::string_view place) {
    const std::size_t blank = place.find(' ');
    if (blank == std::string_view::npos) return 0;
    const std::string number(place.substr(blank + 1, place.find(':') - blank - 1));
    return std::strtod(number.c_str(), nullptr);
}

// A number that `--show` can name: a whole number from 1 to the largest a screen holds.
std::optional<std::int16_t> showable(double number) {
    if (number != std::floor(number) || number < 1 || number > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(number);
}

std::string capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The header text of a commercial entry, as its display shows it on row 1.
std::string header_text(std::string_view header, Format entries) {
    const bool supplier = entries == Format::supplier_entries;
    const std::size_t from =
        (supplier ? supplier_header_text_position : organism_header_text_position) - 1;
    const std::string_view text = header.size() > from ? header.substr(from) : std::string_view();
    return supplier ? capitals(text) : std::string(text);
}

}  // namespace

FileWays::FileWays(const std::filesystem::path& data_dir, const FileToSearch& file)
    : data_dir_(data_dir), file_(file), facts_(find_data_file(backslashed(file.path))) {
    if (facts_ == nullptr) return;
    for (const FileFacts& entries : data_files()) {
        if (entries.references == facts_->id) entry_files_.push_back(&entries);
    }
}

void FileWays::ways_to(const Found& found, bool utf8, std::vector<Way>& ways) {
    ways.clear();
    if (facts_ == nullptr) {
        // A file of no catalogue: its routes as given, with the place they lead to.
        add_routes(ways, true);
        if (file_.menu_paths.empty() && !found.place.empty()) ways.push_back({{}, true});
        return;
    }
    if (refers_back()) return add_reference_ways(ways, found, utf8);
    switch (facts_->format) {
    case Format::section_list: return add_section_way(ways, found);
    case Format::id_entries:
    case Format::supplier_entries:
    case Format::organism_entries: return add_entry_way(ways, found);
    default: return add_routes(ways, false);  // shown whole
    }
}

void FileWays::add_routes(std::vector<Way>& ways, bool with_place) const {
    for (const std::string& route : file_.menu_paths) ways.push_back({route, with_place});
}

namespace {

FileWays::Way shown_by(const std::string& argument) {
    return {"shown by: norvalix --show " + argument, false};
}

}  // namespace

void FileWays::add_section_way(std::vector<Way>& ways, const Found& found) {
    // The list of sections shows the title and every line of a value other than 0.
    if (found.line == 3 || numeric_value(found.text) != 0) {
        return add_routes(ways, toured().holds(found.line));
    }
    if (found.place.empty()) return;  // before the first section: no screen shows it
    if (toured().holds(found.line)) return add_routes(ways, true);
    // The viewer shows the first section whose number is not below the one asked for.
    if (const auto number = showable(std::floor(place_number(found.place)))) {
        ways.push_back(shown_by(section_argument(file_.path, *number)));
    }
}

void FileWays::add_entry_way(std::vector<Way>& ways, const Found& found) {
    if (found.place.empty()) return;
    if (toured().holds(found.line)) return add_routes(ways, true);
    if (facts_->format == Format::id_entries) {
        // The place is "entry " and the ID line.
        const std::string_view id = found.place.substr(std::min<std::size_t>(6, found.place.size()));
        if (id.size() >= id_length) ways.push_back(shown_by(id_argument(id.substr(0, id_length))));
        return;
    }
    if (const auto number = showable(place_number(found.place))) {
        ways.push_back(shown_by(entry_argument(facts_->format, *number)));
    }
}

void FileWays::add_reference_ways(std::vector<Way>& ways, const Found& found, bool utf8) const {
    add_routes(ways, false);  // where a list display shows the file whole
    const auto resolvers = resolvers_.find(found.line);
    if (resolvers == resolvers_.end()) return;
    for (const Resolver& resolver : resolvers->second) {
        if (!resolver.toured) {
            ways.push_back(shown_by(entry_argument(resolver.entries->format, resolver.number)));
            continue;
        }
        for (const std::string_view route : resolver.entries->menu_paths) {
            if (route.empty()) continue;
            Way way{std::string(route) + " > entry " + std::to_string(resolver.number) + ": "};
            append_shown(way.text, resolver.header, utf8);
            ways.push_back(std::move(way));
        }
    }
}

// The lines of the section or entry that the tour asks for, found by the viewer's own rule.
const FileWays::Range& FileWays::toured() {
    if (toured_) return *toured_;
    toured_.emplace(Range{0, 0});
    Range& range = *toured_;
    if (facts_->asks == Asks::nothing || file_.menu_paths.empty()) return range;
    DataLines lines(data_dir_ / file_.path);
    const std::string wanted(facts_->wanted);
    const double wanted_value = numeric_value(wanted);
    // Whether `line` begins what the tour shows, and whether a line after it ends that.
    const auto begins = [&](std::string_view line) {
        switch (facts_->format) {
        case Format::section_list:
            return lines.line_number() >= 3 &&
                   search::is_wanted_section(line, round_to_integer(wanted_value));
        case Format::id_entries: return search::is_wanted_id_line(line, wanted);
        default: return search::is_wanted_entry_header(line, wanted_value);
        }
    };
    const auto ends = [&](std::string_view line) {
        if (facts_->format == Format::section_list || facts_->format == Format::id_entries) {
            return search::begins_next_entry(line);
        }
        return search::is_entry_header(line);
    };
    // An entry's line after its ID line or header is never shown, so it ends nothing.
    const std::uint64_t skipped = facts_->format == Format::section_list ? 0 : 1;
    while (const auto line = lines.next()) {
        if (range.first == 0) {
            if (begins(*line)) range.first = lines.line_number();
        } else if (lines.line_number() > range.first + skipped && ends(*line)) {
            range.end = lines.line_number();
            return range;
        }
    }
    note_failure(lines, file_.path);
    if (range.first != 0) range.end = lines.line_number() + 1;
    return range;
}

void FileWays::note_failure(const DataLines& lines, const std::string& path) {
    // A file that is not there gives no ways: the search says so when it comes to that file
    // itself. Any other failure (no descriptor left, no right to read it) leaves ways untold.
    if (lines.error() == 0 || lines.error() == ENOENT || failure_) return;
    failure_ = path + ": " + std::strerror(lines.error());
}

void FileWays::resolve(std::span<const std::uint64_t> numbers) {
    resolvers_.clear();
    for (const FileFacts* entries : entry_files_) resolve_in(*entries, numbers);
}

// Reads the entries of `entries` as their display does: each entry resolves its references
// forward through the reference list from its start.
void FileWays::resolve_in(const FileFacts& entries, std::span<const std::uint64_t> numbers) {
    DataLines lines(data_dir_ / slashed(entries.data_path));
    const double wanted = numeric_value(entries.wanted);
    std::optional<DataLines> list;
    Resolver resolver{&entries, 0, {}, false};
    bool toured_found = false;
    bool in_entry = false;
    std::uint64_t header_line = 0;
    while (const auto line = lines.next()) {
        if (search::is_entry_header(*line)) {
            const double number = search::entry_number(*line);
            resolver.toured = !toured_found && number == wanted;
            toured_found = toured_found || resolver.toured;
            const auto showable_number = showable(number);
            in_entry = resolver.toured || showable_number.has_value();
            resolver.number = showable_number.value_or(0);
            resolver.header = header_text(*line, entries.format);
            header_line = lines.line_number();
            list.emplace(data_dir_ / file_.path);
            note_failure(*list, file_.path);
            continue;
        }
        // The line after the header is not shown, nor what stands before the first entry.
        if (!in_entry || lines.line_number() == header_line + 1) continue;
        if (line->empty() || commercial_heading(*line) || !search::is_reference_line(*line)) {
            continue;
        }
        const std::int16_t reference = search::reference_number(*line);
        bool resolved = false;
        while (const auto item = list->next()) {
            if (!search::resolves_reference(*item, reference)) continue;
            resolved = true;
            if (std::binary_search(numbers.begin(), numbers.end(), list->line_number())) {
                resolvers_[list->line_number()].push_back(resolver);
            }
            break;
        }
        // Past the end of the list the display stops with an error: nothing more is shown.
        if (!resolved) in_entry = false;
    }
    note_failure(lines, slashed(entries.data_path));
    if (list) note_failure(*list, file_.path);
}

}  // namespace norvalix::work_search

// Each format read as its display reads it; see the viewers for the screens themselves. The
// rules of what is shown, what a code stands for and where a reference points are the
// viewers' own (viewer/search_rules.h, catalogue/heading_codes.h).
#include "web/file_blocks.h"

#include <cstdio>
#include <vector>

#include "catalogue/heading_codes.h"
#include "console/console.h"
#include "viewer/search_rules.h"
#include "web/line_reader.h"

namespace norvalix::web {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string_view from_position(std::string_view text, std::size_t position) {
    return text.size() >= position ? text.substr(position - 1) : std::string_view();
}

// The commercial entry file of a kind: supplier or organism entries.
DataFileId entries_of(Format format) {
    for (const FileFacts& file : data_files()) {
        if (file.format == format) return file.id;
    }
    return DataFileId::count_;
}

// The entries that a list's numbered lines name: the supplier list names suppliers; the
// organism lists of the commercial list display and the organisms' reference list name
// organisms.
LineTarget list_line_target(const FileFacts& file, std::string_view line) {
    if (!search::begins_next_entry(line)) return {};
    const std::int64_t number = search::list_number(line);
    if (file.format == Format::supplier_list) {
        return {entries_of(Format::supplier_entries), {AnchorKind::supplier, number}};
    }
    const bool organism_list =
        file.format == Format::reference_list ||
        (file.format == Format::untitled_list &&
         file.screen == facts(DataFileId::supplier_list).screen);
    if (organism_list) return {entries_of(Format::organism_entries), {AnchorKind::organism, number}};
    return {};
}

// Title, a line not shown, then every line: entry files and titled lists.
void tell_titled(LineReader& in, BlockSink& sink, const FileFacts& file) {
    const auto title = in.next();
    sink.begin({}, title ? 1 : 0, title ? std::string(*title) : std::string(), false);
    in.next();  // a line not shown
    while (const auto line = in.next()) sink.line(in.number(), *line, list_line_target(file, *line));
    sink.end();
}

// Every line as stored under the title the screen prints.
void tell_untitled(LineReader& in, BlockSink& sink, const FileFacts& file,
                   std::string_view shown_title) {
    sink.begin({}, 0, shown_title, false);
    while (const auto line = in.next()) sink.line(in.number(), *line, list_line_target(file, *line));
    sink.end();
}

Anchor section_anchor(std::string_view numbered_line) {
    return {AnchorKind::section, round_to_integer(numeric_value(numbered_line))};
}

// The list of sections (the first pass of the viewer), then each section as the second pass
// shows it: its heading in capitals, its lines up to the next section, empty lines passed over.
std::optional<std::string> tell_sections(const std::filesystem::path& path, BlockSink& sink,
                                         DataFileId id) {
    {
        LineReader in(path);
        if (in.error()) return in.error();
        in.next();  // the header line
        in.next();  // a line not shown
        const auto title = in.next();
        sink.begin({}, title ? 3 : 0, title ? std::string(*title) : std::string(), false);
        in.next();  // a line not shown
        while (const auto line = in.next()) {
            if (!search::is_numbered_line(*line)) continue;
            if (search::begins_next_entry(*line)) {
                sink.line(in.number(), *line, {id, section_anchor(*line)});
            } else {
                sink.line(0, *line, {});  // its number is given to the line in its section
            }
        }
        sink.end();
    }
    LineReader in(path);
    if (in.error()) return in.error();
    for (int skipped = 0; skipped < 2; ++skipped) in.next();
    bool in_section = false;
    while (const auto line = in.next()) {
        if (line->empty()) continue;
        if (search::begins_next_entry(*line)) {
            if (in_section) sink.end();
            const std::string heading = capitals(line->size() > 4 ? line->substr(4) : "");
            sink.begin(section_anchor(*line), 0, heading, true);
            in_section = true;
        } else if (in_section) {
            sink.line(in.number(), *line, {});
        }
    }
    if (in_section) sink.end();
    return in.error();
}

// ID-number entries: the ID line as the title, a line not shown, the body with its heading
// codes expanded, up to the next line of a value above 0.
void tell_id_entries(LineReader& in, BlockSink& sink) {
    bool in_entry = false;
    std::uint64_t skip = 0;
    while (const auto line = in.next()) {
        if (!line->empty() && search::begins_next_entry(*line)) {
            if (in_entry) sink.end();
            in_entry = false;
            const auto key = id_key(*line);
            if (!key) continue;  // a numbered line that is no ID line ends the entry, unshown
            sink.begin({AnchorKind::id, *key}, in.number(), *line, true);
            in_entry = true;
            skip = in.number() + 1;
            continue;
        }
        if (!in_entry || in.number() == skip) continue;
        const auto heading = line->empty() ? std::nullopt : entry_heading(*line);
        sink.line(in.number(), heading ? *heading : *line, {});
    }
    if (in_entry) sink.end();
}

// Commercial entries: the header's text as the title (a supplier's in capitals), a line not
// shown, the body with its codes expanded and each reference shown as the line of the
// reference list it stands for, that list read forward once per entry.
std::optional<std::string> tell_commercial(LineReader& in, BlockSink& sink,
                                           const std::filesystem::path& data_dir,
                                           const FileFacts& file) {
    const bool supplier = file.format == Format::supplier_entries;
    const DataFileId other = entries_of(supplier ? Format::organism_entries
                                                 : Format::supplier_entries);
    const AnchorKind other_kind = supplier ? AnchorKind::organism : AnchorKind::supplier;
    const std::filesystem::path references =
        file.references == DataFileId::count_
            ? std::filesystem::path()
            : data_dir / slashed(data_path(file.references));
    std::optional<LineReader> list;
    bool in_entry = false;
    std::uint64_t skip = 0;
    std::string resolved;
    while (const auto line = in.next()) {
        if (search::is_entry_header(*line)) {
            if (in_entry) sink.end();
            const std::int64_t number = round_to_integer(search::entry_number(*line));
            const std::string_view text = from_position(
                *line, supplier ? supplier_header_text_position : organism_header_text_position);
            sink.begin({supplier ? AnchorKind::supplier : AnchorKind::organism, number},
                       in.number(), supplier ? capitals(text) : std::string(text), true);
            in_entry = true;
            skip = in.number() + 1;
            list.reset();
            if (!references.empty()) list.emplace(references);
            continue;
        }
        if (!in_entry || in.number() == skip) continue;
        if (line->empty()) {
            sink.line(in.number(), *line, {});
        } else if (const auto heading = commercial_heading(*line)) {
            sink.line(in.number(), *heading, {});
        } else if (search::is_reference_line(*line)) {
            const std::int16_t wanted = search::reference_number(*line);
            std::optional<std::string_view> found;
            if (list && !list->error()) {
                found = search::first_match([&] { return list->next(); },
                                            search::matcher<search::resolves_reference>(wanted));
            }
            if (found) {
                resolved = *found;
                sink.line(in.number(), resolved,
                          {other, {other_kind, search::list_number(resolved)}});
            } else {
                sink.line(in.number(), *line, {});  // the list ran out: the line as stored
            }
        } else {
            sink.line(in.number(), *line, {});
        }
    }
    if (in_entry) sink.end();
    return std::nullopt;
}

}  // namespace

std::string slashed(std::string_view data_path) {
    std::string path(data_path);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string anchor_name(const Anchor& anchor) {
    switch (anchor.kind) {
    case AnchorKind::none: return {};
    case AnchorKind::id: {
        char name[48];
        const auto key = static_cast<long long>(anchor.key);
        std::snprintf(name, sizeof name, "%02lld.%02lld.%03lld", key / 100000, key / 1000 % 100,
                      key % 1000);
        return name;
    }
    case AnchorKind::section: return "section-" + std::to_string(anchor.key);
    case AnchorKind::supplier: return "supplier-" + std::to_string(anchor.key);
    case AnchorKind::organism: return "organism-" + std::to_string(anchor.key);
    }
    return {};
}

Anchor anchor_named(std::string_view name) {
    if (const auto key = id_key(name); key && name.size() == id_length) {
        return {AnchorKind::id, *key};
    }
    constexpr std::pair<std::string_view, AnchorKind> kinds[] = {
        {"section-", AnchorKind::section},
        {"supplier-", AnchorKind::supplier},
        {"organism-", AnchorKind::organism}};
    for (const auto& [prefix, kind] : kinds) {
        if (!name.starts_with(prefix)) continue;
        const std::string_view digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 6) return {};
        std::int64_t key = 0;
        for (const char c : digits) {
            if (!is_digit(c)) return {};
            key = key * 10 + (c - '0');
        }
        return {kind, key};
    }
    return {};
}

std::optional<std::int64_t> id_key(std::string_view text) {
    if (text.size() < id_length) return std::nullopt;
    std::int64_t key = 0;
    for (std::size_t i = 0; i < id_length; ++i) {
        const bool point = i == 2 || i == 5;
        if (point ? text[i] != '.' : !is_digit(text[i])) return std::nullopt;
        if (!point) key = key * 10 + (text[i] - '0');
    }
    return key;
}

AnchorKind anchors_of(const FileFacts& file) {
    switch (file.format) {
    case Format::id_entries: return AnchorKind::id;
    case Format::section_list: return AnchorKind::section;
    case Format::supplier_entries: return AnchorKind::supplier;
    case Format::organism_entries: return AnchorKind::organism;
    default: return AnchorKind::none;
    }
}

std::optional<std::string> tell_blocks(const std::filesystem::path& data_dir,
                                       const FileFacts& file, std::string_view shown_title,
                                       BlockSink& sink) {
    const std::filesystem::path path = data_dir / slashed(file.data_path);
    if (file.format == Format::section_list) return tell_sections(path, sink, file.id);
    LineReader in(path);
    if (in.error()) return in.error();
    switch (file.format) {
    case Format::entry_file:
    case Format::list_file:
    case Format::family_list: tell_titled(in, sink, file); break;
    case Format::untitled_list:
    case Format::supplier_list:
    case Format::reference_list: tell_untitled(in, sink, file, shown_title); break;
    case Format::id_entries: tell_id_entries(in, sink); break;
    case Format::supplier_entries:
    case Format::organism_entries:
        if (auto error = tell_commercial(in, sink, data_dir, file)) return error;
        break;
    case Format::section_list: break;
    }
    return in.error();
}

}  // namespace norvalix::web

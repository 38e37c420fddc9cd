// One line of the script a line of the work, L(file, line, part, text), each with the ways
// W([...]) written last before it. The lines come from the search of the whole work itself, given no words, and the
// ways from its own account of them, so that the page finds exactly the lines that `--search`
// does and gives each the same ways.
#include "web/search_index.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "catalogue/data_files.h"
#include "console/cp437.h"
#include "web/html_text.h"
#include "work_search/catalogued_files.h"
#include "work_search/file_search.h"
#include "work_search/ways.h"
#include "work_search/words.h"

namespace norvalix::web {

std::optional<std::string> write_search_index(const std::filesystem::path& data_dir,
                                              const std::filesystem::path& path,
                                              const SiteLinks& links) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return path.string() + ": " + std::strerror(errno);
    std::string text =
        "\"use strict\";\nwindow.norvalixIndex = {files: [], lines: [], ways: [], unmatched: \"";
    // Characters that a typed word may hold and no line of the work can: the symbols shown
    // for control bytes, which the search of the command line does not take as those bytes.
    for (int byte = 1; byte < 128; ++byte) {
        if (byte >= 0x20 && byte != 0x7F) continue;
        append_js_string(text, cp437_utf8(static_cast<unsigned char>(byte)));
    }
    text += "\"};\n(function (index) {\n"
            "var F = function (path, pages) { index.files.push({path: path, pages: pages}); };\n"
            "var W = function (ways) { index.ways.push(ways); };\n"
            "var L = function (file, line, part, text) {\n"
            "  index.lines.push([file, line, part, text, index.ways.length - 1]);\n};\n";
    const std::vector<work_search::FileToSearch> files = work_search::catalogued_files();
    for (std::size_t f = 0; f < files.size(); ++f) {
        const DataFileId id = data_files()[f].id;
        text += "F(\"";
        append_js_string(text, files[f].path);
        text += "\", [";
        for (std::size_t part = 0; part < links.layout(id).parts(); ++part) {
            text += '"';
            append_js_string(text, SiteLinks::page(id, part));
            text += "\", ";
        }
        text += "]);\n";
    }
    std::optional<std::string> failure;
    const auto spill = [&] {
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() && !failure) {
            failure = path.string() + ": " + std::strerror(errno);
        }
        text.clear();
    };
    const work_search::Words no_words({});
    std::vector<work_search::FileWays::Way> ways;
    std::vector<std::string> shown_ways;
    std::vector<std::string> last_ways;
    bool any_ways = false;
    // Lines of a reference list wait for the ways to them, looked up for many at once.
    std::vector<std::pair<std::uint64_t, std::string>> held;
    std::vector<std::uint64_t> held_numbers;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const FileLayout& layout = links.layout(data_files()[f].id);
        if (layout.error) continue;  // reported with the file's page
        work_search::FileWays file_ways(data_dir, files[f]);
        const auto add = [&](const work_search::Found& found) {
            // The ways of a line are those of the line before it, mostly: written when they
            // change, and each line takes the last written.
            file_ways.ways_to(found, true, ways);
            const std::string place = utf8_of(found.place);
            shown_ways.clear();
            for (const work_search::FileWays::Way& way : ways) {
                std::string shown = way.text;
                if (way.place && !place.empty()) shown += (way.text.empty() ? "" : " > ") + place;
                shown_ways.push_back(std::move(shown));
            }
            if (shown_ways != last_ways || !any_ways) {
                text += "W([";
                for (const std::string& way : shown_ways) {
                    text += '"';
                    append_js_string(text, way);
                    text += "\", ";
                }
                text += "]);\n";
                last_ways.swap(shown_ways);
                any_ways = true;
            }
            text += "L(" + std::to_string(f) + ", " + std::to_string(found.line) + ", " +
                    std::to_string(layout.part_of_line(found.line)) + ", \"";
            append_js_string(text, utf8_of(found.text));
            text += "\");\n";
            if (text.size() >= (std::size_t{1} << 16)) spill();
            return !failure;  // a failed write ends the search
        };
        const auto add_held = [&] {
            held_numbers.clear();
            for (const auto& line : held) held_numbers.push_back(line.first);
            file_ways.resolve(held_numbers);
            for (const auto& [number, line] : held) add(work_search::Found{number, line, {}, {}, {}});
            held.clear();
            return !failure;
        };
        work_search::search_file(data_dir, files[f], no_words, [&](const work_search::Found& found) {
            if (!file_ways.refers_back()) return add(found);
            held.emplace_back(found.line, std::string(found.text));
            return held.size() < 1024 || add_held();
        });
        if (!held.empty()) add_held();
    }
    text += "})(window.norvalixIndex);\n";
    spill();
    if (std::fclose(out) != 0 && !failure) failure = path.string() + ": " + std::strerror(errno);
    return failure;
}

}  // namespace norvalix::web

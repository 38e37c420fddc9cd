// The search of the whole work and its output.
#include "work_search/work_search.h"

#include <string>

namespace norvalix::work_search {
namespace {

// Searches the files in the order given and prints each hit as it comes: the line itself, then one
// indented line for each way to it. Hits and unreadable files are counted in one result, from
// which exit_status_of picks the status. A file that cannot be read is reported and the search
// goes on with the next.
void put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

}  // namespace

WorkSearchResult search_work(const std::filesystem::path& data_dir,
                             std::span<const FileToSearch> files, const Words& words,
                             std::FILE* out, std::FILE* errors, bool utf8) {
    WorkSearchResult result;
    std::string text;
    for (const FileToSearch& file : files) {
        const auto error = search_file(data_dir, file, words, [&](const Found& found) {
            ++result.found;
            // The string is shared by all hits, so it must be emptied before each one.
            text.clear();
            text += file.path;
            text += ':';
            text += std::to_string(found.line);
            text += ": ";
            append_shown(text, found.text, utf8);
            text += '\n';
            for (const std::string& way : file.menu_paths) {
                text += "    ";
                text += way;
                if (!found.place.empty()) {
                    text += " > ";
                    append_shown(text, found.place, utf8);
                }
                text += '\n';
            }
            // A file with no menu path still gets its place shown, once and without " > ".
            if (file.menu_paths.empty() && !found.place.empty()) {
                text += "    ";
                append_shown(text, found.place, utf8);
                text += '\n';
            }
            put(out, text);
        });
        if (error) {
            ++result.unreadable;
            // Flushed first, so that the message follows the hits already found when both streams
            // go to one terminal.
            std::fflush(out);
            std::fprintf(errors, "norvalix: %s\n", error->c_str());
        }
    }
    std::fflush(out);
    return result;
}

int exit_status_of(const WorkSearchResult& result) {
    // An unreadable file outweighs any hits: 5 found and 1 unreadable gives 2.
    if (result.unreadable > 0) return 2;
    return result.found > 0 ? 0 : 1;
}

}  // namespace norvalix::work_search

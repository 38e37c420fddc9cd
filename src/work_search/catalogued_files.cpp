// The catalogue's files as files to search.
#include "work_search/catalogued_files.h"

#include "catalogue/data_files.h"

namespace norvalix::work_search {
namespace {

// "qavlin\notes\intro" as "qavlin/notes/intro".
std::string slashed(std::string_view data_path) {
    std::string path(data_path);
    for (char& c : path) {
        // The search appends this path to the data directory, and POSIX takes a backslash as an
        // ordinary file name character, not a separator.
        if (c == '\\') c = '/';
    }
    return path;
}

}  // namespace

std::vector<FileToSearch> catalogued_files() {
    std::vector<FileToSearch> files;
    for (const FileFacts& facts : data_files()) {
        FileToSearch file{slashed(facts.data_path), facts.format, {}, {}};
        for (const std::string_view way : facts.menu_paths) {
            // Empty slots are skipped, so a file may end up with no menu path.
            if (!way.empty()) file.menu_paths.emplace_back(way);
        }
        // `count_` means no reference list: `reference_path` stays empty, and the search then
        // tests reference lines as stored.
        if (facts.references != DataFileId::count_) {
            file.reference_path = slashed(data_path(facts.references));
        }
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace norvalix::work_search

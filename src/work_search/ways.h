// The ways a reader meets a line that the search of the whole work finds: the menu routes
// whose screens show that very line, and where no tour shows it, the `--show` argument of the
// display that does.
//
// What a route shows follows from the catalogue: a file shown whole shows every line; of a
// section list the tour shows the title and the list of numbered lines, and the text of the
// one section it asks for; of an ID-number or commercial entry file, the entry it asks for.
// A line of a reference list is met where an entry's reference resolves to it, so it is given
// with those entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/data_files.h"
#include "work_search/data_lines.h"
#include "work_search/file_search.h"

namespace norvalix::work_search {

class FileWays {
public:
    FileWays(const std::filesystem::path& data_dir, const FileToSearch& file);

    /// Whether the file is a reference list: the ways to its lines are looked up for many
    /// lines at once (`resolve`), by one pass over the entries that refer to it.
    bool refers_back() const { return !entry_files_.empty(); }
    /// Finds the entries whose references resolve to the lines `numbers` (ascending) of the
    /// reference list, for the `append` calls on those lines that follow.
    void resolve(std::span<const std::uint64_t> numbers);

    /// One way to a line: its text, and whether the place the line stands in (the entry or
    /// section) follows it, after " > " unless the text is empty.
    struct Way {
        std::string text;
        bool place = false;
    };
    /// The ways to the line `found`, into `ways` (emptied first), glyphs as UTF-8 when `utf8`.
    void ways_to(const Found& found, bool utf8, std::vector<Way>& ways);

    /// Why a file that the ways are read from could not be read, with its path: the first
    /// such failure; the ways given since may lack what that file would have told. A file
    /// that is missing is none: the search of the whole work reports it where it searches it.
    const std::optional<std::string>& failure() const { return failure_; }

private:
    struct Range {
        std::uint64_t first, end;  // the line numbers [first, end) of what a tour shows; 0, 0
        bool holds(std::uint64_t line) const { return line >= first && line < end; }
    };
    // An entry whose reference resolves to a line of the reference list.
    struct Resolver {
        const FileFacts* entries;
        std::int16_t number;
        std::string header;
        bool toured;
    };

    void add_routes(std::vector<Way>& ways, bool with_place) const;
    void add_section_way(std::vector<Way>& ways, const Found& found);
    void add_entry_way(std::vector<Way>& ways, const Found& found);
    void add_reference_ways(std::vector<Way>& ways, const Found& found, bool utf8) const;
    const Range& toured();
    void resolve_in(const FileFacts& entries, std::span<const std::uint64_t> numbers);
    void note_failure(const DataLines& lines, const std::string& path);

    const std::filesystem::path& data_dir_;
    const FileToSearch& file_;
    const FileFacts* facts_;  // null for a file that the catalogue does not list
    std::vector<const FileFacts*> entry_files_;
    std::optional<Range> toured_;
    std::map<std::uint64_t, std::vector<Resolver>> resolvers_;
    std::optional<std::string> failure_;
};

}  // namespace norvalix::work_search

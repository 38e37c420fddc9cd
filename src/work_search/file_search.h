// The search of one data file: every line that a screen shows, expanded as the screen shows
// it, tested against the words; each line that holds them all is handed on with its line
// number and the entry or section it stands in.
//
// The file is read in large blocks, never whole: memory stays flat whatever its size. Where a
// block holds nothing but plain lines ended by carriage return and line feed, the search
// looks for the words over the whole block and only the lines they hit are read as lines;
// elsewhere every line is read by the reader's own line rule. Both give the same results.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/formats.h"
#include "work_search/words.h"

namespace norvalix::work_search {

/// A file to search and how a reader comes to it.
struct FileToSearch {
    std::string path;            ///< relative to the data directory, with "/"
    Format format = Format::entry_file;
    std::vector<std::string> menu_paths;  ///< the ways from the main menu, "A > B"
    std::string reference_path;  ///< for commercial entries: their reference list file
};

/// A line found.
struct Found {
    std::uint64_t line = 0;  ///< counted from 1, as the reader reads the file
    std::string_view text;   ///< code page 437, as the screen shows it
    std::string_view place;  ///< the entry or section it stands in ("" when none)
};

using FoundSink = std::function<void(const Found&)>;

struct SearchOptions {
    std::size_t block_size = std::size_t{1} << 18;
    bool block_search = true;  ///< false: every line by the line rule (for comparisons)
    bool map_files = true;     ///< false: regular files too are read, not mapped
};

/// Searches the file at `data_dir` / `file.path`. Returns why it could not be read, if so.
std::optional<std::string> search_file(const std::filesystem::path& data_dir,
                                       const FileToSearch& file, const Words& words,
                                       const FoundSink& sink, const SearchOptions& options = {});

}  // namespace norvalix::work_search

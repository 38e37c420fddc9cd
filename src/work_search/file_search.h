// The search of one data file: every line that a screen shows, expanded as the screen shows
// it, tested against the words; each line that holds them all is handed on with its line
// number and the entry or section it stands in.
//
// The file is read in large blocks, never whole and never mapped: memory stays flat whatever
// its size, and a file that shrinks while it is read simply ends sooner. Where a block holds
// nothing but plain lines ended by carriage return and line feed, the search looks for the
// words over the whole block and only the lines they hit are read as lines; elsewhere every
// line is read by the reader's own line rule. Both give the same results. A line longer than
// a block is read as it streams: its first characters are held, the words matched over the
// rest as it passes, and a line found is read again from the file to be printed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/formats.h"
#include "work_search/streamed_line.h"
#include "work_search/words.h"

namespace norvalix::work_search {

/// A file to search and how a reader comes to it.
struct FileToSearch {
    std::string path;            ///< relative to the data directory, with "/"
    Format format = Format::entry_file;
    std::vector<std::string> menu_paths;  ///< the ways from the main menu, "A > B"
    std::string reference_path;  ///< for commercial entries: their reference list file
};

/// A line found. A text too long to hold goes on in its file: `text`, then `text_more`.
struct Found {
    std::uint64_t line = 0;  ///< counted from 1, as the reader reads the file
    std::string_view text;   ///< code page 437, as the screen shows it
    std::string_view place;  ///< the entry or section it stands in ("" when none)
    MoreBytes text_more;
    MoreBytes place_more;
};

/// Takes each line found; false stops the search (its output could not be written).
using FoundSink = std::function<bool(const Found&)>;

struct SearchOptions {
    std::size_t block_size = std::size_t{1} << 18;
    bool block_search = true;  ///< false: every line by the line rule (for comparisons)
    /// The characters of a line that are held; the numbers, codes and headers that the rules
    /// read at a line's start are read within them.
    std::size_t head_limit = std::size_t{1} << 16;
};

/// Whether a file of the format is shown line for line, every line as stored (a titled one
/// without its second line): no entries, sections or codes.
bool shows_every_line(Format format);

/// Searches the file at `data_dir` / `file.path`. Returns why it (or the reference list it
/// needs) could not be read, with the path, if so; the search of the file ends there.
std::optional<std::string> search_file(const std::filesystem::path& data_dir,
                                       const FileToSearch& file, const Words& words,
                                       const FoundSink& sink, const SearchOptions& options = {});

}  // namespace norvalix::work_search

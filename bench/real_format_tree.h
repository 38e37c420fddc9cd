// Large files made of the shipped data tree's own entries, for the benchmarks: the reader's
// searches and `--search` are timed on text shaped like the data they meet, with its indents,
// heading codes, blank lines, commercial codes and line lengths, not on invented lines.
//
// A file is one shipped file of the tree (its entries, or its body lines) repeated to about the
// size asked for. The entry numbers are renumbered as the copies go on, so that the last
// entry's number stands in no other entry's first line: a search for it passes over the whole
// file. Three forms of shipped file are known, told apart by their first line:
//
//   ID-number entries   "57.41.001  Agrotis ipsilon ..." (qavlin/ord57/5741): the ID number,
//                       its first 9 characters, is renumbered through the order's families
//                       (the shipped family and the seven after it, entries 001 to 999);
//                       the last entry has the family after those and entry 001.
//   commercial entries  "#1   Alder Flat Insectary" (qavlin/bctrade/bcsups1, bcorgs1): the
//                       number after "#" counts up from 1; the last is the highest.
//   numbered lists      "  1  Alder Flat Insectary, ..." (qavlin/bctrade/bcsups.lst,
//                       bcorgs.lst): every line is an entry, its number counts up from 1 and
//                       is written right-aligned in three columns, as shipped, or wider.
//
// Every line ends in CR LF as in the tree. The maker holds one copy of the shipped file and
// one block of output at a time, whatever the size of the file it writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norvalix::bench {

/// What goes into the file.
enum class RealFormat {
    /// The shipped file's entries whole, one copy after another, renumbered.
    entries,
    /// The body lines alone: every line that is not an entry's first line, empty, or a heading
    /// code (a line that begins with "*"), with its indent; then the last entry's first line,
    /// so that a search over them ends at one line it finds. (A numbered list has no body
    /// lines and is refused.)
    body_lines,
};

/// What was written.
struct RealFormatFile {
    std::int64_t bytes = 0;    ///< the size of the file
    std::int64_t lines = 0;    ///< its lines (as `wc -l` counts them: each ends in CR LF)
    std::int64_t entries = 0;  ///< entry first lines in it, the last one included
    /// The number that only the last entry's first line holds: "57.49.001", "#38581", "38581".
    std::string last_number;
    /// The last entry's first line, as written without its line end.
    std::string last_entry_line;
};

/// The shipped data directory (the one that holds `qavlin/`) of the source tree the benchmarks
/// were built from.
std::string shipped_data_directory();

/// Writes to `path` (created or emptied) about `bytes` bytes made of the shipped file
/// `data_path` ("qavlin/ord57/5741", with slashes, under `data_directory`): copies are added
/// while the file is smaller than `bytes`, and the last entry comes after them. Throws
/// std::runtime_error, naming the file and the reason, when a file cannot be read or written
/// or the shipped file is of none of the forms above.
RealFormatFile write_real_format_file(const std::string& path, std::string_view data_path,
                                      std::int64_t bytes, RealFormat format = RealFormat::entries,
                                      const std::string& data_directory = shipped_data_directory());

}  // namespace norvalix::bench

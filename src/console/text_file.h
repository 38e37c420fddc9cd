// Text-file reading: two file slots, each read forward one whole line at a time.
//
// Lines follow the rule of line_rule.h, and a line has no length limit. Only regular files are
// read. Data paths are written with backslashes ("qavlin\notes\intro") and read relative to
// the current directory or to the data directory given. Failures go to the
// error handler and the operation is then performed again.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace norvalix {

inline constexpr int file_slot_count = 2;
/// The reader takes a file in blocks of this many bytes.
inline constexpr std::size_t reader_block_size = 256 * 1024;

/// Opens the file at `path` for reading in `slot` (1 or 2), from its first byte.
void open_for_reading(int slot, std::string_view path);

/// The next line of the file in `slot`. The text it views stays valid until the next
/// operation on that slot (a read or an end-of-file test); copy it to keep it. Raises error
/// 62 when nothing is left.
std::string_view read_file_line(int slot);

/// Reads on in `slot` to the next line that holds `key` and returns it, or nothing when the
/// readable part of the file ends first: the same line, and the same read position after it,
/// as reading line by line and testing each line would give, but the bytes between are
/// searched for the key in whole blocks, and lines where it does not stand are never put
/// together. A search for a line that must hold a key (an ID number at its start, say) asks
/// for the lines with the key and tests those alone. The break check runs at every block.
std::optional<std::string_view> read_to_line_holding(int slot, std::string_view key);

/// Like `read_to_line_holding`, for the next line that can have a numeric value other than 0:
/// its first character other than a blank, tab or line feed can begin a number (a digit, a
/// sign, a point or "&"). Every line of a value above 0 is one of them.
std::optional<std::string_view> read_to_line_that_may_hold_a_number(int slot);

/// Whether the block searches use the processor's vector instructions where it has them (the
/// default), or test the bytes without them as a processor without them does: the tests and
/// fuzz targets hold both ways to the same lines.
void use_vector_scans(bool use);

/// True when nothing is left to read or the next byte is a Ctrl-Z.
bool at_end_of_file(int slot);

void close_all_files();

/// Opens relative data paths under the directory `path` (an absolute path, of any length, also
/// longer than PATH_MAX) rather than through the directory the process stands in, so that a
/// data directory removed and put back at the same path is found again on the next retry. An
/// empty path: the current directory.
void use_data_directory(std::string path);

/// Files held in memory, by the path as it is opened (slashes: "qavlin/notes/intro").
using MemoryTree = std::map<std::string, std::string, std::less<>>;

/// While `tree` is set, files are opened from it in place of the file system (a path not in
/// it is a missing file) and taken in blocks of `block_bytes` (1 to reader_block_size), so
/// that short contents meet the edges of blocks too: the fuzz targets read through every rule
/// without a system call. The tree must outlive its use; nullptr goes back to the file system.
/// Closes every file.
void read_from_memory(const MemoryTree* tree, std::size_t block_bytes = reader_block_size);

/// Maps a data path with backslashes onto the file system ("qavlin\a\b" to "qavlin/a/b").
std::string platform_path(std::string_view data_path);
/// The same into `path`, whose memory is reused.
void assign_platform_path(std::string& path, std::string_view data_path);

/// The error number for an `errno` of a failed open of `platform_path`.
int open_error_number(int errno_value, const std::string& platform_path);

}  // namespace norvalix

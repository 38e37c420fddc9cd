// A data file as the checker sees it: its lines as the screens read them (through the
// Console's own file reading and numeric value), and what its bytes show of each line's end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvalix::checking {

struct DataFile {
    std::string data_path;   ///< with backslashes, as the screens open it
    std::string shown_path;  ///< with slashes, as the checker names it
    int open_error = 0;      ///< the error number of a failed open; 0 when it opened
    int read_error = 0;      ///< the error number of a failed read; 0 when it was read whole
    std::vector<std::string> lines;  ///< line 1 is lines[0]
};

/// The lines of a file from index `at` (0 on) as a line source for the searches: after a
/// search `at` is the index of the line after the last one given.
struct LinesFrom {
    const std::vector<std::string>& lines;
    std::size_t at;

    std::optional<std::string_view> operator()() {
        if (at >= lines.size()) return std::nullopt;
        return lines[at++];
    }
    /// The line number (1 on) of the last line given.
    int last_line_number() const { return static_cast<int>(at); }
};

/// Reads the data file `data_path` of the tree in `dir` through the Console's file slot 1,
/// line by line as the screens do (`dir` goes in front of the path, which the Console maps
/// onto the file system whole). A failure of the open or of a read is recorded, not
/// retried: an error handler of the checker's own ends the read. Leaves no file open.
DataFile read_data_file(const std::string& dir, std::string_view data_path);

/// How the bytes of one line end.
enum class LineEnd {
    cr_lf,        ///< a carriage return and a line feed, as every line should
    bare_cr,      ///< a carriage return that no line feed follows
    end_of_file,  ///< the file ends without a carriage return
    ctrl_z,       ///< a Ctrl-Z ends the line and the readable part of the file
};

/// What the bytes of one line hold besides its text.
struct LineBytes {
    LineEnd end = LineEnd::cr_lf;
    std::size_t bare_line_feed = 0;  ///< column (1 on) of the first line feed in the line, or 0
    std::size_t tab = 0;             ///< column of the first tab, or 0
    bool nul = false;                ///< NULs were dropped from the line
};

struct FileBytes {
    std::vector<LineBytes> lines;
    std::vector<std::string> texts;  ///< the lines as the reader returns them
    bool ctrl_z = false;             ///< a Ctrl-Z ends the readable part
    std::size_t bytes_after_ctrl_z = 0;
};

/// Splits `bytes` into lines by the reader's own line rule, and notes what each line holds
/// besides its text.
FileBytes scan_bytes(std::string_view bytes);

/// Reads the bytes of the file at `path` whole; empty when it cannot be read.
std::string file_bytes(const std::string& path);

/// The name of an error number as the checker reports it ("file not found").
std::string_view error_name(int error_number);

}  // namespace norvalix::checking

// The checks of each kind of data file, by the rules its screen reads it with, and of what
// the tours ask each file for. A file's lines are checked as they are read, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/data_files.h"
#include "check/check_report.h"
#include "check/data_file.h"
#include "check/line_stream.h"

namespace norvalix::checking {

/// A check that takes the lines of one file in order, then its end.
class LineCheck {
public:
    virtual ~LineCheck() = default;
    /// Line `number` (1 on).
    virtual void line(int number, const StreamLine& line) = 0;
    /// After the last line; `count` lines were read.
    virtual void end(int count) = 0;
};

/// The numbers of a reference list's lines, as the forward search of the references reads
/// them. Kept for at most kept_reference_lines lines; `whole` when none was left out.
struct ReferenceList {
    std::string shown_path;
    std::vector<std::int16_t> numbers;
    bool whole = false;
};
inline constexpr std::size_t kept_reference_lines = 1 << 20;

ReferenceList read_reference_list(const DataFile& file);

/// The file as a whole, from what its bytes show: LF line ends throughout, a UTF-8 byte
/// order mark, UTF-8 where code page 437 is expected. Each gets one message that names the
/// fix; returns whether one was given, and then the file's other checks, which would only
/// echo it, are left out.
bool check_whole_file(const DataFile& file, const FileEncoding& bytes, Report& report);

/// Line ends, tabs and NULs of line `number`.
void check_line_bytes(const DataFile& file, int number, const StreamLine& line, Report& report);
/// A Ctrl-Z that ends the readable part at line `number`, `bytes_after` bytes after it.
void check_ctrl_z(const DataFile& file, int number, std::size_t bytes_after, Report& report);

/// The format of the file: line counts, shown lengths, order, codes, IDs and references
/// (`references` is the file's reference list, when it has one and it could be read).
std::unique_ptr<LineCheck> format_check(const FileFacts& spec, const DataFile& file,
                                        const ReferenceList* references, Report& report);

/// What a tour asks of the file, searched for as the screen searches; nullptr when it asks
/// nothing.
std::unique_ptr<LineCheck> tour_check(const FileFacts& spec, const DataFile& file,
                                      Report& report);

}  // namespace norvalix::checking

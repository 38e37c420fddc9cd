// A data file as the checker names it, and what became of its read.
#pragma once

#include <string>
#include <string_view>

#include "check/line_stream.h"

namespace norvalix::checking {

struct DataFile {
    std::string data_path;   ///< with backslashes, as the screens open it
    std::string shown_path;  ///< with slashes, as the checker names it
    std::string path;        ///< where it is read: the tree's directory, then shown_path
    OpenFailure open_failure;  ///< error number 0 when it opened
    int read_errno = 0;        ///< the errno of a failed read; 0 when it was read whole
    int line_count = 0;        ///< lines read
};

/// The data file `data_path` of the tree in `dir`, not yet read.
DataFile data_file(const std::string& dir, std::string_view data_path);

/// The name of an error number as the checker reports it ("file not found").
std::string_view error_name(int error_number);

/// Why an open failed, as "error 53, file not found": the error number the screens would
/// meet, and where that number would hide what happened (a loop of symbolic links, say) the
/// system's own words.
std::string open_failure_text(const OpenFailure& failure);

}  // namespace norvalix::checking

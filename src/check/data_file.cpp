#include "check/data_file.h"

#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "console/text_file.h"

namespace norvalix::checking {

DataFile data_file(const std::string& dir, std::string_view data_path) {
    DataFile file;
    file.data_path = std::string(data_path);
    file.shown_path = platform_path(data_path);
    file.path = dir + "/" + file.shown_path;
    return file;
}

std::string_view error_name(int error_number) {
    switch (error_number) {
    case error::file_not_found: return "file not found";
    case error::path_not_found: return "path not found";
    case error::path_file_access_error: return "path/file access error";
    case error::bad_file_name: return "bad file name";
    case error::device_io_error: return "device I/O error";
    case error::input_past_end: return "input past end of file";
    case error::too_many_files: return "too many files";
    default: return "disk or file error";
    }
}

std::string open_failure_text(const OpenFailure& failure) {
    std::string text = "error " + std::to_string(failure.error_number) + ", ";
    // The error numbers of the screens know no loop of links, nor a file that is no regular
    // file: the system says what it is.
    const bool says_more = failure.errno_value == ELOOP ||
                           (failure.error_number == error::file_not_found &&
                            failure.errno_value != ENOENT && failure.errno_value != 0);
    if (says_more) return text + std::strerror(failure.errno_value);
    return text + std::string(error_name(failure.error_number));
}

}  // namespace norvalix::checking

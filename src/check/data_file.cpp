/*
 * Reads a data file in two ways that the checker uses side by side. One goes through the Console's
 * file slot, as the screens do, and turns a failed open or read into a stored error number by
 * throwing out of the error handler. The other takes the raw bytes and splits them by the shared
 * line rule, noting how each line ended and which stray bytes it holds.
 */
#include "check/data_file.h"

#include <fstream>
#include <iterator>

#include "console/console.h"
#include "console/line_rule.h"
#include "console/text_file.h"

namespace norvalix::checking {
namespace {

constexpr char tab = 9;

LineEnd line_end(line_rule::LineEnd end) {
    switch (end) {
    case line_rule::LineEnd::cr_lf: return LineEnd::cr_lf;
    case line_rule::LineEnd::bare_cr: return LineEnd::bare_cr;
    case line_rule::LineEnd::ctrl_z: return LineEnd::ctrl_z;
    case line_rule::LineEnd::end_of_bytes: break;
    }
    return LineEnd::end_of_file;
}

// The column (1 on) of the first `c` in the text, or 0.
std::size_t column_of(std::string_view text, char c) {
    // Adding 1 to the index leaves 0 free to mean that the character is absent.
    const std::size_t at = text.find(c);
    return at == std::string_view::npos ? 0 : at + 1;
}

// Ends a read through the Console: the checker reports a failure instead of retrying it.
struct ReadFailure {
    int error_number;
};

void end_the_read(int error_number) { throw ReadFailure{error_number}; }

}  // namespace

DataFile read_data_file(const std::string& dir, std::string_view data_path) {
    DataFile file;
    file.data_path = std::string(data_path);
    file.shown_path = platform_path(data_path);
    set_error_handler(end_the_read);
    // Points at the field that a failure belongs to: the open's until the open returns, the read's
    // from then on, so one handler serves both. Lines read before a failure are kept.
    int* failed = &file.open_error;
    try {
        open_for_reading(1, dir + "/" + file.data_path);
        failed = &file.read_error;
        while (!at_end_of_file(1)) file.lines.emplace_back(read_file_line(1));
    } catch (const ReadFailure& failure) {
        *failed = failure.error_number;
    }
    // Reached after success and failure alike. The throwing handler must not stay installed, as
    // nothing outside this try block catches a ReadFailure.
    close_all_files();
    set_error_handler(nullptr);
    return file;
}

FileBytes scan_bytes(std::string_view bytes) {
    FileBytes scan;
    std::size_t at = 0;
    while (!line_rule::nothing_left(bytes, at)) {
        line_rule::Line read = line_rule::next_line(bytes, at);
        LineBytes line;
        line.end = line_end(read.end);
        line.bare_line_feed = column_of(read.text, line_rule::line_feed);
        line.tab = column_of(read.text, tab);
        line.nul = read.had_nul;
        scan.lines.push_back(line);
        scan.texts.push_back(std::move(read.text));
    }
    // `at` still stands on the Ctrl-Z, which is left out of the count: of 10 bytes with the Ctrl-Z
    // at index 6, 10 - 6 - 1 = 3 follow it.
    if (at < bytes.size()) {  // the reader stopped at a Ctrl-Z
        scan.ctrl_z = true;
        scan.bytes_after_ctrl_z = bytes.size() - at - 1;
    }
    return scan;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string_view error_name(int error_number) {
    switch (error_number) {
    case error::file_not_found: return "file not found";
    case error::path_not_found: return "path not found";
    case error::path_file_access_error: return "path/file access error";
    case error::bad_file_name: return "bad file name";
    case error::device_io_error: return "device I/O error";
    case error::input_past_end: return "input past end of file";
    default: return "disk or file error";
    }
}

}  // namespace norvalix::checking

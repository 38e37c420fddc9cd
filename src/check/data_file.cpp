#include "check/data_file.h"

#include <fstream>
#include <iterator>

#include "console/console.h"
#include "console/text_file.h"

namespace norvalix::checking {
namespace {

constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char ctrl_z = 26;
constexpr char tab = 9;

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
    int* failed = &file.open_error;
    try {
        open_for_reading(1, dir + "/" + file.data_path);
        failed = &file.read_error;
        while (!at_end_of_file(1)) file.lines.emplace_back(read_file_line(1));
    } catch (const ReadFailure& failure) {
        *failed = failure.error_number;
    }
    close_all_files();
    set_error_handler(nullptr);
    return file;
}

FileBytes scan_bytes(std::string_view bytes) {
    FileBytes scan;
    std::size_t at = 0;
    const std::size_t size = bytes.size();
    while (at < size && bytes[at] != ctrl_z) {
        std::string text;
        LineBytes line;
        line.end = LineEnd::end_of_file;
        while (at < size) {
            const char c = bytes[at];
            if (c == ctrl_z) {
                line.end = LineEnd::ctrl_z;
                break;
            }
            ++at;
            if (c == '\0') {
                line.nul = true;
                continue;
            }
            if (c == carriage_return && !(!text.empty() && text.back() == line_feed)) {
                if (at < size && bytes[at] == line_feed) {
                    ++at;
                    line.end = LineEnd::cr_lf;
                } else {
                    line.end = LineEnd::bare_cr;
                }
                break;
            }
            text.push_back(c);
            if (c == line_feed && line.bare_line_feed == 0) line.bare_line_feed = text.size();
            if (c == tab && line.tab == 0) line.tab = text.size();
        }
        scan.lines.push_back(line);
        scan.texts.push_back(std::move(text));
    }
    if (at < size) {
        scan.ctrl_z = true;
        scan.bytes_after_ctrl_z = size - at - 1;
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

// A data file read forward one line at a time by the reader's own line rule, without the
// Console: for the passes that `--search` and `--show` make over a file before any screen is
// shown. One line is held at a time, so the memory used stays flat whatever the file's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace norvalix::work_search {

class DataLines {
public:
    explicit DataLines(const std::filesystem::path& path);
    ~DataLines();
    DataLines(const DataLines&) = delete;
    DataLines& operator=(const DataLines&) = delete;

    /// The errno of a failed open or read; 0 while all is well.
    int error() const { return error_; }
    /// The next line (valid until the next call), or nothing at the end of the readable part.
    std::optional<std::string_view> next();
    /// The number (1 on) of the line `next` gave last.
    std::uint64_t line_number() const { return line_number_; }

private:
    bool fill();

    std::FILE* file_ = nullptr;
    int error_ = 0;
    bool at_end_ = false;   // nothing more to read from the file
    bool finished_ = false; // a Ctrl-Z or the end was met
    std::string buffer_;
    std::size_t used_ = 0;
    std::string line_;
    std::uint64_t line_number_ = 0;
};

}  // namespace norvalix::work_search

// Lines of a data file, one at a time, by the reader's own line rule, read in blocks so that
// the memory used stays flat whatever the file's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace norvalix::web {

class LineReader {
public:
    explicit LineReader(const std::filesystem::path& path);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// Why the file cannot be read, if it cannot.
    const std::optional<std::string>& error() const { return error_; }
    /// The next line, or nothing at the end (or a Ctrl-Z).
    std::optional<std::string_view> next();
    /// The number of the line `next` returned last, counted from 1.
    std::uint64_t number() const { return number_; }

private:
    bool fill();

    std::FILE* file_ = nullptr;
    std::optional<std::string> error_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool end_ = false;
    bool done_ = false;
    std::string line_;
    std::uint64_t number_ = 0;
};

}  // namespace norvalix::web

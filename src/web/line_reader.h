// Lines of a data file, one at a time, by the reader's own line rule, read in blocks so that
// the memory used stays flat whatever the file's size: of a line longer than a page could
// use, the first `longest_line` bytes are kept and the rest passed over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace norvalix::web {

/// The bytes of a line that are kept.
inline constexpr std::size_t longest_line = std::size_t{1} << 16;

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
    void keep(std::string_view bytes);

    std::FILE* file_ = nullptr;
    std::optional<std::string> error_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool end_ = false;
    bool done_ = false;
    bool skip_line_feed_ = false;  // a carriage return ended the last line
    bool ends_in_line_feed_ = false;
    std::string line_;
    std::uint64_t number_ = 0;
};

}  // namespace norvalix::web

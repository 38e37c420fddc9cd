// A data file read forward one line at a time.
#include "work_search/data_lines.h"

#include <cerrno>

#include "console/line_rule.h"

namespace norvalix::work_search {
namespace {

constexpr std::size_t block_size = std::size_t{1} << 16;

}  // namespace

DataLines::DataLines(const std::filesystem::path& path) {
    std::error_code not_regular;
    if (!std::filesystem::is_regular_file(path, not_regular)) {
        // Only regular files are read, as the screens read them.
        error_ = std::filesystem::exists(path, not_regular) ? EINVAL : ENOENT;
        return;
    }
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) error_ = errno;
}

DataLines::~DataLines() {
    if (file_ != nullptr) std::fclose(file_);
}

// Reads the next block after what is left unused; false when nothing more came.
bool DataLines::fill() {
    if (at_end_ || file_ == nullptr) return false;
    buffer_.erase(0, used_);
    used_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + block_size);
    const std::size_t got = std::fread(buffer_.data() + had, 1, block_size, file_);
    buffer_.resize(had + got);
    if (got < block_size) {
        at_end_ = true;
        if (std::ferror(file_)) error_ = EIO;
    }
    return got > 0;
}

std::optional<std::string_view> DataLines::next() {
    if (file_ == nullptr || finished_) return std::nullopt;
    for (;;) {
        const std::string_view bytes = std::string_view(buffer_).substr(used_);
        if (line_rule::nothing_left(bytes, 0)) {
            if (bytes.empty() && fill()) continue;
            finished_ = true;  // a Ctrl-Z, or the end
            return std::nullopt;
        }
        const line_rule::LineStop stop = line_rule::find_line_stop(bytes, false);
        // A line is whole once its end is in the buffer, and a line feed that may follow its
        // carriage return too.
        const bool whole = stop.how == line_rule::Stop::ctrl_z ||
                           (stop.how == line_rule::Stop::carriage_return &&
                            stop.at + 1 < bytes.size());
        if (!whole && fill()) continue;
        std::size_t at = 0;
        line_rule::Line line = line_rule::next_line(bytes, at);
        used_ += at;
        if (line.end == line_rule::LineEnd::ctrl_z) finished_ = true;
        line_ = std::move(line.text);
        ++line_number_;
        return line_;
    }
}

}  // namespace norvalix::work_search

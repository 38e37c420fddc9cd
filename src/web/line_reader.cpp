#include "web/line_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "console/line_rule.h"

namespace norvalix::web {
namespace {
constexpr std::size_t block_size = std::size_t{1} << 16;
}

LineReader::LineReader(const std::filesystem::path& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file";
        return;
    }
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) error_ = std::strerror(errno);
}

LineReader::~LineReader() {
    if (file_ != nullptr) std::fclose(file_);
}

bool LineReader::fill() {
    if (end_ || file_ == nullptr) return false;
    buffer_.erase(0, at_);
    at_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + block_size);
    const std::size_t got = std::fread(buffer_.data() + had, 1, block_size, file_);
    buffer_.resize(had + got);
    if (got < block_size) {
        if (std::ferror(file_)) error_ = std::strerror(errno != 0 ? errno : EIO);
        end_ = true;
    }
    return got > 0;
}

std::optional<std::string_view> LineReader::next() {
    while (!done_) {
        const std::string_view bytes = std::string_view(buffer_).substr(at_);
        if (line_rule::nothing_left(bytes, 0)) {
            if (!bytes.empty() || end_) break;  // a Ctrl-Z, or the end
            fill();
            continue;
        }
        const line_rule::LineStop stop = line_rule::find_line_stop(bytes, false);
        const bool whole = stop.how == line_rule::Stop::ctrl_z ||
                           (stop.how == line_rule::Stop::carriage_return &&
                            stop.at + 1 < bytes.size());
        if (!whole && !end_) {
            fill();
            continue;
        }
        line_.clear();
        line_rule::append_without_nuls(line_, bytes.substr(0, stop.at));
        std::size_t used = stop.at;
        if (stop.how == line_rule::Stop::carriage_return) {
            ++used;
            if (used < bytes.size() && bytes[used] == line_rule::line_feed) ++used;
        }
        if (stop.how == line_rule::Stop::ctrl_z) done_ = true;
        at_ += used;
        ++number_;
        return std::string_view(line_);
    }
    done_ = true;
    return std::nullopt;
}

}  // namespace norvalix::web

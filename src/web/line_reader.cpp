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
    buffer_.resize(block_size);
    const std::size_t got = std::fread(buffer_.data(), 1, block_size, file_);
    buffer_.resize(got);
    at_ = 0;
    if (got < block_size) {
        if (std::ferror(file_)) error_ = std::strerror(errno != 0 ? errno : EIO);
        end_ = true;
    }
    return got > 0;
}

// Keeps the text of the line up to `longest_line` bytes, and whether it ends in a line feed,
// which decides whether the next carriage return ends it.
void LineReader::keep(std::string_view bytes) {
    for (std::size_t i = bytes.size(); i > 0; --i) {
        if (bytes[i - 1] == '\0') continue;
        ends_in_line_feed_ = bytes[i - 1] == line_rule::line_feed;
        break;
    }
    if (line_.size() >= longest_line) return;
    line_rule::append_without_nuls(line_, bytes.substr(0, longest_line - line_.size()));
    if (line_.size() > longest_line) line_.resize(longest_line);
}

std::optional<std::string_view> LineReader::next() {
    if (done_) return std::nullopt;
    line_.clear();
    ends_in_line_feed_ = false;
    bool any = false;  // bytes of this line were read
    for (;;) {
        if (at_ >= buffer_.size() && !fill()) break;
        if (skip_line_feed_) {
            skip_line_feed_ = false;
            if (buffer_[at_] == line_rule::line_feed && ++at_ >= buffer_.size()) continue;
        }
        const std::string_view bytes = std::string_view(buffer_).substr(at_);
        const line_rule::LineStop stop = line_rule::find_line_stop(bytes, ends_in_line_feed_);
        if (stop.how == line_rule::Stop::ctrl_z && stop.at == 0 && !any) break;
        keep(bytes.substr(0, stop.at));
        any = true;
        at_ += stop.at;
        if (stop.how == line_rule::Stop::end_of_bytes) continue;  // the line goes on
        if (stop.how == line_rule::Stop::ctrl_z) {
            done_ = true;
        } else {
            ++at_;  // the carriage return, and the line feed after it, here or in the next block
            skip_line_feed_ = true;
        }
        ++number_;
        return std::string_view(line_);
    }
    done_ = true;
    if (!any) return std::nullopt;
    ++number_;
    return std::string_view(line_);  // the last line, with no line end
}

}  // namespace norvalix::web

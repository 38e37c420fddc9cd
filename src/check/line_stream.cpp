#include "check/line_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "console/byte_words.h"
#include "console/console.h"
#include "console/line_rule.h"

namespace norvalix::checking {
namespace {

const MemoryTree* memory_tree = nullptr;
std::size_t memory_block = reader_block_size;

constexpr char tab = 9;

// The column (1 on) of the first `c` in `bytes`, counted from `column` on, or 0.
std::size_t column_of(std::string_view bytes, char c, std::size_t column) {
    const std::size_t at = bytes.find(c);
    return at == std::string_view::npos ? 0 : column + at;
}

// The first byte at or after `from` that is not a NUL, or the size of `bytes`.
std::size_t skip_nuls(std::string_view bytes, std::size_t from) {
    return byte_words::end_of(
        bytes, from, [](std::uint64_t word) { return byte_words::bytes_equal(word, 0); },
        [](char c) { return c == '\0'; });
}

// The first byte at or after `from` that is a line feed or of 0x80 or more: what the encoding
// of a file is told by. Seven-bit text between is passed over eight bytes at a time.
std::size_t skip_plain_bytes(std::string_view bytes, std::size_t from) {
    return byte_words::end_of(
        bytes, from,
        [](std::uint64_t word) {
            return ~(word | ~byte_words::bytes_not_zero(word ^ byte_words::every_byte('\n'))) &
                   byte_words::high_bits;
        },
        [](char c) { return c != '\n' && static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

void check_from_memory(const MemoryTree* tree, std::size_t block_bytes) {
    memory_tree = tree;
    memory_block = std::clamp<std::size_t>(block_bytes, 1, reader_block_size);
}

bool reading_from_memory() { return memory_tree != nullptr; }

ByteSource::ByteSource(const std::string& path) {
    if (memory_tree != nullptr) {
        const auto found = memory_tree->find(path);
        if (found == memory_tree->end()) {
            open_failure_ = {error::file_not_found, ENOENT};
            return;
        }
        memory_ = &found->second;
        return;
    }
    // A FIFO would hold a blocking open until a writer came; whatever is not a regular file
    // is refused, as the screens refuse it.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        open_failure_ = {open_error_number(errno, path), errno};
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        open_failure_ = {error::path_file_access_error, S_ISDIR(info.st_mode) ? EISDIR : EINVAL};
        ::close(fd_);
        fd_ = -1;
        return;
    }
    block_ = std::make_unique<char[]>(reader_block_size);
}

ByteSource::~ByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::string_view ByteSource::next_block() {
    if (memory_ != nullptr) {  // the bytes in memory are their own blocks
        const std::size_t held = memory_->size();
        const std::size_t got =
            held > memory_taken_ ? std::min(memory_block, held - memory_taken_) : 0;
        const std::string_view block(memory_->data() + memory_taken_, got);
        memory_taken_ += got;
        return block;
    }
    if (fd_ < 0 || read_errno_ != 0) return {};
    for (;;) {
        const ssize_t got = ::read(fd_, block_.get(), reader_block_size);
        if (got >= 0) return {block_.get(), static_cast<std::size_t>(got)};
        if (errno == EINTR) continue;
        read_errno_ = errno;
        return {};
    }
}

bool LineStream::fill() {
    if (at_ < block_.size()) return true;
    if (ended_) return false;
    block_ = bytes_.next_block();
    at_ = 0;
    if (block_.empty()) ended_ = true;
    return !ended_;
}

void LineStream::keep(std::string_view bytes) {
    // Run by run of bytes that are not NULs: the reader drops the NULs between them.
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t start = skip_nuls(bytes, from);
        if (start > from) line_.nul = true;
        if (start == bytes.size()) break;
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        const std::string_view run = bytes.substr(start, end - start);
        const std::size_t column = line_.length + 1;
        if (line_.bare_line_feed == 0)
            line_.bare_line_feed = column_of(run, line_rule::line_feed, column);
        if (line_.tab == 0) line_.tab = column_of(run, tab, column);
        if (kept_.size() < kept_line_bytes)
            kept_.append(run.substr(0, kept_line_bytes - kept_.size()));
        line_.length += run.size();
        ends_in_line_feed_ = run.back() == line_rule::line_feed;
        from = end;
    }
}

const StreamLine* LineStream::next() {
    if (ctrl_z_ || !fill()) return nullptr;
    if (block_[at_] == line_rule::ctrl_z) {
        ctrl_z_ = true;
        ++at_;
        return nullptr;
    }
    kept_.clear();
    line_ = StreamLine{};
    ends_in_line_feed_ = false;
    for (;;) {
        if (!fill()) {
            line_.end = LineEnd::end_of_file;
            break;
        }
        const std::string_view rest = block_.substr(at_);
        const line_rule::LineStop stop = line_rule::find_line_stop(rest, ends_in_line_feed_);
        keep(rest.substr(0, stop.at));
        at_ += stop.at;
        if (stop.how == line_rule::Stop::end_of_bytes) continue;
        if (stop.how == line_rule::Stop::ctrl_z) {
            line_.end = LineEnd::ctrl_z;
            ctrl_z_ = true;
            ++at_;
            break;
        }
        ++at_;  // past the carriage return
        line_.end = LineEnd::bare_cr;
        if (fill() && block_[at_] == line_rule::line_feed) {
            ++at_;
            line_.end = LineEnd::cr_lf;
        }
        break;
    }
    line_.text = kept_;
    ++line_number_;
    return &line_;
}

std::size_t LineStream::bytes_after_ctrl_z() {
    std::size_t count = block_.size() - std::min(at_, block_.size());
    at_ = block_.size();
    while (fill()) {
        count += block_.size();
        at_ = block_.size();
    }
    return count;
}

FileEncoding file_encoding(const std::string& path) {
    FileEncoding found;
    ByteSource source(path);
    int line = 1;
    bool after_cr = false;  // the byte before the block's first was a carriage return
    int pending = 0;        // continuation bytes still wanted by a UTF-8 sequence
    std::size_t mark_matched = 0;  // bytes of the byte order mark seen at the start
    int sequence_line = 0;         // the line where the sequence being read began
    constexpr std::string_view mark = "\xef\xbb\xbf";
    for (std::string_view block = source.next_block(); !block.empty();
         block = source.next_block()) {
        // Nothing more to learn once the line ends are seen to be CR LF and a byte has shown
        // that the file is no UTF-8.
        if (found.cr_lf && found.code_page_byte) break;
        for (std::size_t at = 0; at < block.size(); ++at) {
            if (mark_matched < mark.size()) {
                if (block[at] == mark[mark_matched]) {
                    if (++mark_matched == mark.size()) {
                        found.byte_order_mark = true;
                        pending = 0;
                        continue;
                    }
                } else {
                    mark_matched = mark.size();
                }
            }
            if (pending == 0) {
                const std::size_t next = skip_plain_bytes(block, at);
                if (next > at) after_cr = block[next - 1] == '\r';
                at = next;
                if (at == block.size()) break;
            }
            const char c = block[at];
            const auto byte = static_cast<unsigned char>(c);
            if (c == '\n') {
                found.line_feed = true;
                if (after_cr) found.cr_lf = true;
                ++line;
            }
            after_cr = c == '\r';
            if (found.code_page_byte) continue;
            if (pending > 0) {
                if ((byte & 0xc0) == 0x80) {
                    if (--pending == 0 && found.first_utf8_line == 0)
                        found.first_utf8_line = sequence_line;
                    continue;
                }
                found.code_page_byte = true;  // the sequence broke off
                continue;
            }
            if (byte < 0x80) continue;
            pending = byte >= 0xc2 && byte <= 0xdf ? 1
                      : byte >= 0xe0 && byte <= 0xef ? 2
                      : byte >= 0xf0 && byte <= 0xf4 ? 3
                                                     : 0;
            if (pending == 0) found.code_page_byte = true;
            sequence_line = line;
        }
    }
    if (pending > 0) found.code_page_byte = true;  // the file ends inside a sequence
    return found;
}

}  // namespace norvalix::checking

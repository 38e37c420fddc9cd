// The search of one data file, block by block.
#include "work_search/file_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <string.h>  // memmem, memrchr
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "console/console.h"
#include "console/line_rule.h"
#include "catalogue/heading_codes.h"
#include "viewer/search_rules.h"
#include "work_search/block_scan.h"

namespace norvalix::work_search {
namespace {

constexpr char cr = line_rule::carriage_return;
constexpr char lf = line_rule::line_feed;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An ID line: an ID number ("57.41.001") in its first nine characters.
bool is_id_line(std::string_view line) {
    if (line.size() < id_length) return false;
    for (std::size_t i = 0; i < id_length; ++i) {
        const bool point = i == 2 || i == 5;
        if (point ? line[i] != '.' : !is_digit(line[i])) return false;
    }
    return true;
}

// Whether a line begins the next entry (its value is above 0). Most lines do not begin with
// what can begin a number, and are told so without reading one.
bool begins_entry(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == lf)) ++at;
    if (at == line.size()) return false;
    const char c = line[at];
    if (!is_digit(c) && c != '+' && c != '-' && c != '.' && c != '&') return false;
    return search::begins_next_entry(line);
}

std::string capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}

std::string number_text(double value) {
    char text[32];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%g", value);
    }
    return text;
}

std::string error_text(const std::string& path, int number) {
    return path + ": " + (number == EINVAL ? "not a regular file" : std::strerror(number));
}

// A regular file read forward in blocks with read(): what has been read and not yet used
// stays in the buffer, which holds about two blocks at most. Nothing is mapped, so a file cut
// short while it is read only ends sooner.
class BlockFile {
public:
    BlockFile(const std::filesystem::path& path, std::size_t block_size)
        // Without O_NONBLOCK a FIFO would hold the open until a writer comes; as the screens
        // do, whatever is not a regular file is refused.
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)),
          block_size_(std::max<std::size_t>(block_size, 1)) {
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        struct stat info{};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            error_ = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
            ::close(fd_);
            fd_ = -1;
            return;
        }
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~BlockFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    int fd() const { return fd_; }
    int error() const { return error_; }
    bool at_end() const { return end_; }
    std::string_view bytes() const { return {buffer_.get() + used_, filled_ - used_}; }
    /// The file offset of the first byte of `bytes`.
    std::uint64_t offset() const { return offset_; }
    void use(std::size_t count) {
        used_ += count;
        offset_ += count;
    }

    /// Reads the next block after what is left; false at the end of the file or on error.
    bool read_more() {
        if (end_ || fd_ < 0) return false;
        const std::size_t left = filled_ - used_;
        if (used_ > 0 && left > 0) std::memmove(buffer_.get(), buffer_.get() + used_, left);
        used_ = 0;
        filled_ = left;
        if (capacity_ < left + block_size_) {
            // Grown (to about two blocks at most), never cleared: only what is read is used.
            auto grown = std::make_unique_for_overwrite<char[]>(left + block_size_);
            if (left > 0) std::memcpy(grown.get(), buffer_.get(), left);
            buffer_ = std::move(grown);
            capacity_ = left + block_size_;
        }
        for (;;) {
            const ssize_t got = ::read(fd_, buffer_.get() + filled_, block_size_);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                if (got < 0) error_ = errno;
                end_ = true;
                return false;
            }
            filled_ += static_cast<std::size_t>(got);
            return true;
        }
    }

private:
    int fd_;
    int error_ = 0;
    std::size_t block_size_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t offset_ = 0;
    bool end_ = false;
};

// One step of the line rule over bytes that stream: the bytes go into `line` up to the end
// of the line, or up to their end when the line goes on after them.
struct LineStep {
    std::size_t used = 0;
    bool line_ended = false;
    bool readable_end = false;  // a Ctrl-Z, or the end of the file: no line comes after
};

LineStep step_line(std::string_view bytes, std::uint64_t offset, bool file_ends,
                   StreamedLine& line, bool& line_feed_may_follow) {
    LineStep step;
    std::size_t at = 0;
    if (line_feed_may_follow) {
        // The line before ended in a carriage return at the end of the bytes before.
        if (bytes.empty()) {
            if (file_ends) line_feed_may_follow = false;
            step.readable_end = file_ends;
            return step;
        }
        line_feed_may_follow = false;
        if (bytes[0] == lf) at = 1;
    }
    if (!line.started() && line_rule::nothing_left(bytes, at)) {
        step.used = at;
        step.readable_end = at < bytes.size() || file_ends;  // a Ctrl-Z, or the end
        return step;
    }
    const line_rule::LineStop stop = line_rule::find_line_stop(bytes.substr(at), line.ends_in_line_feed());
    line.add(bytes.substr(at, stop.at), offset + at);
    at += stop.at;
    switch (stop.how) {
    case line_rule::Stop::end_of_bytes:
        step.line_ended = step.readable_end = file_ends;
        break;
    case line_rule::Stop::ctrl_z:
        step.line_ended = step.readable_end = true;
        at = bytes.size();
        break;
    case line_rule::Stop::carriage_return:
        step.line_ended = true;
        ++at;
        if (at < bytes.size()) {
            if (bytes[at] == lf) ++at;
        } else if (!file_ends) {
            line_feed_may_follow = true;
        }
        break;
    }
    step.used = at;
    return step;
}

// Lines of a file one at a time by the line rule (the reference lists of commercial entries).
class LineFile {
public:
    LineFile(const std::filesystem::path& path, std::size_t block_size, const Words& words,
             std::size_t head_limit)
        : file_(path, block_size), line_(words, head_limit) {}
    int error() const { return file_.error(); }
    int fd() const { return file_.fd(); }

    /// The next line, or nothing at the end of the readable part (or on a failed read).
    const StreamedLine* next() {
        line_.clear();
        while (!done_) {
            const std::string_view bytes = file_.bytes();
            const bool file_ends = file_.at_end();
            if (bytes.empty() && !file_ends) {
                file_.read_more();
                continue;
            }
            const LineStep step = step_line(bytes, file_.offset(), file_ends, line_, line_feed_may_follow_);
            file_.use(step.used);
            if (step.readable_end) done_ = true;
            if (step.line_ended) return &line_;
        }
        return nullptr;
    }

private:
    BlockFile file_;
    StreamedLine line_;
    bool line_feed_may_follow_ = false;
    bool done_ = false;
};

// The nearest line before a place in an ID-number entry file whose value is above 0: an ID
// line begins an entry there, any other such line ends the entry before it.
struct NearestNumbered {
    std::string line;
    std::uint64_t number = 0;  // 0: none yet
    MoreBytes more;            // the rest of a line too long to hold
};

class FileSearch {
public:
    FileSearch(const std::filesystem::path& data_dir, const FileToSearch& file, const Words& words,
               const FoundSink& sink, const SearchOptions& options)
        : data_dir_(data_dir), file_(file), words_(words), sink_(sink), options_(options),
          line_(words, options.head_limit) {
        supplier_ = file.format == Format::supplier_entries;
        for (int code = 1; code <= 37; ++code) {
            char code_line[8];
            std::snprintf(code_line, sizeof code_line, code <= 36 ? "*%d" : "#1", code);
            if (const auto heading = entry_heading(code_line); heading && words_.all_in(*heading)) {
                matching_headings_.push_back(heading->data());
                code_matches_[code % 37] = true;
            }
        }
        const std::string_view key = words_.key();
        key_within_a_line_ = key.find_first_of("\r\n") == std::string_view::npos;
        key_is_all_ = words_.folded_words().size() == 1 && !key.empty() && key_within_a_line_;
    }

    std::optional<std::string> run() {
        BlockFile in(data_dir_ / file_.path, options_.block_size);
        if (in.error() != 0) return error_text(file_.path, in.error());
        fd_ = in.fd();
        const bool blocks_allowed = options_.block_search && !words_.empty() &&
                                    words_.ascii_only() &&
                                    (plain_format() || file_.format == Format::id_entries);
        in.read_more();
        while (!done_) {
            const std::string_view bytes = in.bytes();
            const bool file_ends = in.at_end();
            const bool in_line = line_.started() || line_feed_may_follow_;
            // Whole blocks are searched from the start of a line, with a block's worth at hand.
            if (!file_ends && (bytes.empty() || (!in_line && bytes.size() < options_.block_size))) {
                in.read_more();
                continue;
            }
            std::size_t used = 0;
            if (in_line) {
                used = read_lines(bytes, in.offset(), file_ends, true);
            } else {
                const std::size_t region = blocks_allowed ? plain_region(bytes, file_ends) : 0;
                if (region > 0) {
                    search_region(bytes.substr(0, region));
                    used = region;
                } else {
                    used = read_lines(bytes, in.offset(), file_ends, false);
                }
            }
            in.use(used);
            if (file_ends && in.bytes().empty() && !line_.started()) break;
        }
        if (!error_.empty()) return error_;
        if (in.error() != 0) return error_text(file_.path, in.error());
        return std::nullopt;
    }

private:
    // Whether the heading of a line that begins with `start` (its first three bytes, or all
    // of a shorter line) holds the words. The codes are "*1" to "*36", the longer tried
    // first, and "#1".
    bool code_matches(std::string_view start) const {
        if (start.size() < 2 || !is_digit(start[1])) return false;
        if (start[0] == '#') return start[1] == '1' && code_matches_[0];
        const int first = start[1] - '0';
        if (start.size() > 2 && is_digit(start[2])) {
            const int both = first * 10 + (start[2] - '0');
            if (both >= 10 && both <= 36) return code_matches_[static_cast<std::size_t>(both)];
        }
        return first >= 1 && code_matches_[static_cast<std::size_t>(first)];
    }

    // Whether the heading (a text of the table of headings) holds the words.
    bool heading_matches(std::string_view heading) const {
        return std::find(matching_headings_.begin(), matching_headings_.end(), heading.data()) !=
               matching_headings_.end();
    }

    bool plain_format() const { return shows_every_line(file_.format); }
    bool titled_plain() const {
        return file_.format == Format::entry_file || file_.format == Format::list_file ||
               file_.format == Format::family_list;
    }

    // ---- Lines by the line rule ----

    // Reads the lines at the start of `bytes`, which stand at `offset` in the file, as they
    // stream: all of the bytes, or only up to the end of the first line when `one_line`.
    // Returns how many bytes they took.
    std::size_t read_lines(std::string_view bytes, std::uint64_t offset, bool file_ends,
                           bool one_line) {
        std::size_t at = 0;
        while (!done_) {
            const LineStep step = step_line(bytes.substr(at), offset + at, file_ends, line_,
                                            line_feed_may_follow_);
            at += step.used;
            if (step.line_ended) {
                ++lines_;
                long_line_ = line_.whole() ? nullptr : &line_;
                take(line_.head(), lines_);
                long_line_ = nullptr;
                line_.clear();
            }
            if (step.readable_end) done_ = true;
            if (!step.line_ended || one_line) break;
        }
        // The block search picks up from here: its idea of the nearest numbered line is ours.
        region_nearest_ = nearest_;
        return at;
    }

    // Whether the line being taken, from character `from` on, holds the words; and what of it
    // is left in the file (nothing for a line whole in memory).
    bool line_holds_words(std::string_view line, std::size_t from) const {
        if (long_line_ != nullptr) return long_line_->holds_words(from);
        return words_.all_in(line.substr(std::min(from, line.size())));
    }
    MoreBytes line_more(bool capitals = false) const {
        return long_line_ != nullptr ? long_line_->more(fd_, capitals) : MoreBytes{};
    }

    // One line as the reader reads it: shown or not by its screen, expanded, tested.
    void take(std::string_view line, std::uint64_t number) {
        switch (file_.format) {
        case Format::entry_file:
        case Format::list_file:
        case Format::family_list:
            if (number != 2) offer_line(line, number);
            break;
        case Format::untitled_list:
        case Format::supplier_list:
        case Format::reference_list:
            offer_line(line, number);
            break;
        case Format::section_list:
            take_section_line(line, number);
            break;
        case Format::id_entries:
            if (begins_entry(line)) {
                take_entry_line(line, number, nearest_, true);
                nearest_ = {std::string(line), number, line_more()};
            } else {
                take_entry_line(line, number, nearest_, false);
            }
            break;
        case Format::supplier_entries:
        case Format::organism_entries:
            take_commercial_line(line, number);
            break;
        }
    }

    void offer_line(std::string_view line, std::uint64_t number, std::string_view place = "",
                    const MoreBytes& place_more = {}) {
        if (!line_holds_words(line, 0)) return;
        found(Found{number, line, place, line_more(), place_more});
    }

    void take_section_line(std::string_view line, std::uint64_t number) {
        if (number == 3) offer_line(line, number);  // the title
        if (number < 5 || line.empty()) return;
        const double value = numeric_value(line);
        if (value > 0) {
            place_ = "section " + number_text(value) + ": " +
                     capitals(line.size() > 4 ? line.substr(4) : "");
            place_more_ = line_more(true);
        }
        offer_line(line, number, place_, place_more_);
    }

    // `nearest` is the nearest numbered line before this one.
    // `numbered`: the line begins an entry; `words_checked`: the line, or its heading, is
    // known to hold the words.
    void take_entry_line(std::string_view line, std::uint64_t number,
                         const NearestNumbered& nearest, bool numbered, bool words_checked = false) {
        if (numbered) {
            if (is_id_line(line)) offer_line(line, number, "entry " + std::string(line), line_more());
            return;  // any other numbered line ends the entry and is not shown
        }
        if (nearest.number == 0 || !is_id_line(nearest.line)) return;  // not in an entry
        if (number == nearest.number + 1 || line.empty()) return;       // the line not shown
        if (entry_place_line_ != nearest.number) {
            entry_place_ = "entry " + nearest.line;
            entry_place_line_ = nearest.number;
        }
        if (const std::optional<std::string_view> heading = entry_heading(line)) {
            if (words_checked || heading_matches(*heading)) {
                found(Found{number, *heading, entry_place_, {}, nearest.more});
            }
            return;
        }
        if (words_checked && long_line_ == nullptr) {
            found(Found{number, line, entry_place_, {}, nearest.more});
            return;
        }
        offer_line(line, number, entry_place_, nearest.more);
    }

    void take_commercial_line(std::string_view line, std::uint64_t number) {
        if (search::is_entry_header(line)) {
            const std::size_t skip = std::min<std::size_t>(
                line.size(),
                (supplier_ ? supplier_header_text_position : organism_header_text_position) - 1);
            const std::string_view after = line.substr(skip);
            header_ = supplier_ ? capitals(after) : std::string(after);
            header_more_ = line_more(supplier_);
            place_ = "entry " + number_text(search::entry_number(line)) + ": " + header_;
            place_more_ = header_more_;
            entry_line_ = number;
            references_.reset();
            if (!file_.reference_path.empty()) {
                references_.emplace(data_dir_ / file_.reference_path, std::size_t{1} << 16,
                                    words_, options_.head_limit);
                if (references_->error() != 0) {
                    // Its references cannot be resolved: the file is not searched further.
                    fail(error_text(file_.reference_path, references_->error()));
                    return;
                }
            }
            if (line_holds_words(line, skip)) {
                found(Found{number, header_, place_, header_more_, place_more_});
            }
            return;
        }
        if (entry_line_ == 0 || number == entry_line_ + 1 || line.empty()) return;
        if (const auto heading = commercial_heading(line)) {
            if (words_.all_in(*heading)) found(Found{number, *heading, place_, {}, place_more_});
        } else if (search::is_reference_line(line)) {
            offer_reference(line, number);
        } else {
            offer_line(line, number, place_, place_more_);
        }
    }

    // The reference list line a reference line stands for, read forward from where the
    // entry's last reference left the list; the line as stored when the list runs out.
    void offer_reference(std::string_view line, std::uint64_t number) {
        if (references_) {
            const std::int16_t wanted = search::reference_number(line);
            while (const StreamedLine* item = references_->next()) {
                if (!search::resolves_reference(item->head(), wanted)) continue;
                if (item->holds_words(0)) {
                    found(Found{number, item->head(), place_, item->more(references_->fd()),
                                place_more_});
                }
                return;
            }
            if (references_->error() != 0) {
                fail(error_text(file_.reference_path, references_->error()));
                return;
            }
        }
        offer_line(line, number, place_, place_more_);
    }

    void found(const Found& line) {
        if (!sink_(line)) done_ = true;
    }
    void fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        done_ = true;
    }

    // ---- The block search ----

    // The length of the block's leading part that holds only whole plain lines: ended by a
    // carriage return and line feed or a lone carriage return, no line feed of their own, no
    // NUL and no Ctrl-Z; 0 when there is none. Finds where the key stands in it on the way.
    std::size_t plain_region(std::string_view bytes, bool file_ends) {
        std::size_t end = bytes.size();
        if (!file_ends) {
            const void* last = bytes.size() > 1 ? memrchr(bytes.data(), cr, bytes.size() - 1)
                                                : nullptr;
            if (last == nullptr) return 0;
            end = static_cast<std::size_t>(static_cast<const char*>(last) - bytes.data()) + 1;
            if (bytes[end] == lf) ++end;
        }
        const std::string_view region = bytes.substr(0, end);
        if (region.empty()) return 0;
        scan_block(region, words_.key(), scan_);
        return scan_.plain ? end : 0;
    }

    static std::size_t carriage_returns(std::string_view bytes) {
        return count_carriage_returns(bytes);
    }

    // The line that begins at `start` in the region.
    static std::string_view line_at(std::string_view region, std::size_t start) {
        const void* end = std::memchr(region.data() + start, cr, region.size() - start);
        const std::size_t stop =
            end ? static_cast<std::size_t>(static_cast<const char*>(end) - region.data())
                : region.size();
        return region.substr(start, stop - start);
    }

    // The start of the line that holds `at`.
    static std::size_t line_start(std::string_view region, std::size_t at) {
        if (at == 0) return 0;
        const void* before = memrchr(region.data(), cr, at);
        if (before == nullptr) return 0;
        std::size_t start = static_cast<std::size_t>(static_cast<const char*>(before) - region.data()) + 1;
        if (start < region.size() && region[start] == lf) ++start;
        return start > at ? at : start;
    }

    // The start of the line before the one that starts at `start` (> 0).
    static std::size_t previous_line_start(std::string_view region, std::size_t start) {
        std::size_t end = start - 1;                       // its carriage return or line feed
        if (region[end] == lf && end > 0) --end;           // the carriage return
        return line_start(region, end);
    }

    void search_region(std::string_view region) {
        candidates_.clear();
        // Lines that hold the longest word, marked so (the lowest bit). A line here holds no
        // carriage return or line feed: a key with one stands across lines, in none.
        if (key_within_a_line_) {
            for (const std::size_t at : scan_.starts) candidates_.push_back(line_start(region, at) << 1 | 1);
        }
        // Heading-code lines whose heading holds the words. A code is told by the line's
        // first three bytes at most: a line end there ends no code early, as codes hold no
        // carriage return or line feed.
        if (file_.format == Format::id_entries && !matching_headings_.empty()) {
            for (const char mark : {'*', '#'}) {
                for (std::size_t from = 0; from < region.size();) {
                    const void* hit = std::memchr(region.data() + from, mark, region.size() - from);
                    if (hit == nullptr) break;
                    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - region.data());
                    if ((at == 0 || region[at - 1] == lf || region[at - 1] == cr) &&
                        code_matches(region.substr(at, 3))) {
                        candidates_.push_back(at << 1);
                    }
                    from = at + 1;
                }
            }
        }
        std::sort(candidates_.begin(), candidates_.end());
        // One of each line, marked when any of its marks was.
        std::size_t kept = 0;
        for (const std::size_t candidate : candidates_) {
            if (kept > 0 && candidates_[kept - 1] >> 1 == candidate >> 1) {
                candidates_[kept - 1] |= candidate;
            } else {
                candidates_[kept++] = candidate;
            }
        }
        candidates_.resize(kept);

        std::size_t counted = 0;  // the lines before it are counted in lines_before
        std::uint64_t lines_before = lines_;
        scanned_from_ = 0;  // region_nearest_ is the nearest numbered line before it
        for (const std::size_t candidate : candidates_) {
            const std::size_t start = candidate >> 1;
            // A line that holds the key holds the words when the key is the only word.
            const bool holds_words = (candidate & 1) != 0 && key_is_all_;
            lines_before += carriage_returns(region.substr(counted, start - counted));
            counted = start;
            const std::uint64_t number = lines_before + 1;
            const std::string_view line = line_at(region, start);
            if (file_.format == Format::id_entries) {
                const bool numbered = begins_entry(line);
                const std::optional<std::string_view> heading =
                    numbered ? std::nullopt : entry_heading(line);
                // Most candidates fail the words: they need no look for their entry.
                if (!numbered && (heading ? !heading_matches(*heading)
                                          : !holds_words && !words_.all_in(line))) {
                    continue;
                }
                take_entry_line(line, number, nearest_before(region, start, number), numbered,
                                !numbered);
                if (numbered) {
                    set_nearest(region_nearest_, line, number);
                    scanned_from_ = next_line_start(region, start + line.size());
                }
            } else if (holds_words && !(titled_plain() && number == 2)) {
                found(Found{number, line, "", {}, {}});
            } else if (!(titled_plain() && number == 2)) {
                offer_line(line, number);
            }
        }
        // The scan counted the whole region: what lies after the last candidate is the rest.
        lines_ += scan_.carriage_returns;
        const bool ends_in_line_end = region.back() == cr || region.back() == lf;
        if (!ends_in_line_end) ++lines_;  // the file's last line, without a line end
        if (file_.format == Format::id_entries) {
            if (ends_in_line_end) nearest_before(region, region.size(), lines_ + 1);
            nearest_ = region_nearest_;
        }
    }

    // Where the next line starts after a line that ends at `end` (its carriage return).
    static std::size_t next_line_start(std::string_view region, std::size_t end) {
        if (end >= region.size()) return region.size();
        ++end;
        if (end < region.size() && region[end] == lf) ++end;
        return end;
    }

    // The nearest numbered line before the line that starts at `start`, line `number`: looked
    // for backwards no further than where the last look began.
    const NearestNumbered& nearest_before(std::string_view region, std::size_t start,
                                          std::uint64_t number) {
        for (std::size_t at = start; at > scanned_from_;) {
            at = previous_line_start(region, at);
            --number;
            const std::string_view line = line_at(region, at);
            if (begins_entry(line)) {
                set_nearest(region_nearest_, line, number);
                break;
            }
        }
        scanned_from_ = start;
        return region_nearest_;
    }

    // Keeps the line's memory from one numbered line to the next.
    static void set_nearest(NearestNumbered& nearest, std::string_view line, std::uint64_t number) {
        nearest.line.assign(line);
        nearest.number = number;
        nearest.more = {};
    }

    const std::filesystem::path& data_dir_;
    const FileToSearch& file_;
    const Words& words_;
    const FoundSink& sink_;
    SearchOptions options_;

    int fd_ = -1;
    std::string error_;
    StreamedLine line_;  // the line being read by the line rule
    bool line_feed_may_follow_ = false;
    const StreamedLine* long_line_ = nullptr;  // the line taken, when it is too long to hold
    bool done_ = false;
    std::uint64_t lines_ = 0;  // lines read so far
    bool supplier_ = false;
    std::vector<const char*> matching_headings_;  // the headings that hold the words
    std::array<bool, 37> code_matches_{};          // by code number, "#1" at 0
    std::string entry_place_;                      // "entry " and the ID line of
    std::uint64_t entry_place_line_ = 0;           // this line
    std::string place_;  // the section or commercial entry of the lines read
    MoreBytes place_more_;
    std::string header_;
    MoreBytes header_more_;
    std::uint64_t entry_line_ = 0;
    std::optional<LineFile> references_;
    NearestNumbered nearest_;  // line by line: the nearest numbered line before the next

    std::vector<std::size_t> candidates_;  // line starts, shifted, with a mark
    bool key_within_a_line_ = true;        // the key holds no line end
    bool key_is_all_ = false;              // the key is the only word, within a line
    BlockScan scan_;
    NearestNumbered region_nearest_;
    std::size_t scanned_from_ = 0;
};

}  // namespace

bool shows_every_line(Format format) {
    switch (format) {
    case Format::entry_file:
    case Format::list_file:
    case Format::family_list:
    case Format::untitled_list:
    case Format::supplier_list:
    case Format::reference_list:
        return true;
    default:
        return false;
    }
}

std::optional<std::string> search_file(const std::filesystem::path& data_dir,
                                       const FileToSearch& file, const Words& words,
                                       const FoundSink& sink, const SearchOptions& options) {
    return FileSearch(data_dir, file, words, sink, options).run();
}

}  // namespace norvalix::work_search

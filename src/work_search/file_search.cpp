// The search of one data file, block by block.
#include "work_search/file_search.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <string.h>  // memmem, memrchr
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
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

std::string without_nuls(std::string_view bytes) {
    std::string text;
    line_rule::append_without_nuls(text, bytes);
    return text;
}

std::string error_text(const std::string& path, int number) {
    return path + ": " + (number == EINVAL ? "not a regular file" : std::strerror(number));
}

// A regular file read forward in blocks: what has been read and not yet used stays in
// `bytes`. The file is mapped, so that its bytes are not copied; the pages behind the part in
// use are given back as it moves on, so that the memory used stays flat. Where it cannot be
// mapped, it is read.
class BlockFile {
public:
    BlockFile(const std::filesystem::path& path, std::size_t block_size, bool may_map)
        // Without O_NONBLOCK a FIFO would hold the open until a writer comes; as the screens
        // do, whatever is not a regular file is refused.
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), block_size_(block_size) {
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
        if (may_map && info.st_size > 0) {
            void* map = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ,
                               MAP_PRIVATE, fd_, 0);
            if (map != MAP_FAILED) {
                map_ = static_cast<const char*>(map);
                map_size_ = static_cast<std::size_t>(info.st_size);
                ::madvise(map, map_size_, MADV_SEQUENTIAL);
            }
        }
    }
    ~BlockFile() {
        if (map_ != nullptr) ::munmap(const_cast<char*>(map_), map_size_);
        if (fd_ >= 0) ::close(fd_);
    }
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    int error() const { return error_; }
    bool at_end() const { return end_; }
    std::string_view bytes() const {
        if (map_ != nullptr) return std::string_view(map_ + used_, window_end_ - used_);
        return std::string_view(buffer_).substr(used_);
    }
    void use(std::size_t count) {
        used_ += count;
        if (map_ != nullptr && used_ - released_ >= release_step) {
            // Pages already searched leave the process (they stay in the page cache).
            const std::size_t upto = used_ / release_step * release_step;
            ::madvise(const_cast<char*>(map_) + released_, upto - released_, MADV_DONTNEED);
            released_ = upto;
        }
    }

    /// Reads the next block after what is left; false at the end of the file or on error.
    bool read_more() {
        if (end_ || fd_ < 0) return false;
        if (map_ != nullptr) {
            const std::size_t before = window_end_;
            window_end_ = std::min(map_size_, window_end_ + block_size_);
            if (window_end_ == map_size_) end_ = true;
            return window_end_ > before;
        }
        buffer_.erase(0, used_);
        used_ = 0;
        const std::size_t had = buffer_.size();
        buffer_.resize(had + block_size_);
        for (;;) {
            const ssize_t got = ::read(fd_, buffer_.data() + had, block_size_);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error_ = errno;
                end_ = true;
                buffer_.resize(had);
                return false;
            }
            buffer_.resize(had + static_cast<std::size_t>(got));
            if (got == 0) end_ = true;
            return got > 0;
        }
    }

private:
    static constexpr std::size_t release_step = std::size_t{2} << 20;

    int fd_;
    int error_ = 0;
    std::size_t block_size_;
    std::string buffer_;
    std::size_t used_ = 0;
    bool end_ = false;
    const char* map_ = nullptr;
    std::size_t map_size_ = 0;
    std::size_t window_end_ = 0;
    std::size_t released_ = 0;
};

// Lines of a file one at a time by the line rule (the reference lists of commercial entries).
class LineFile {
public:
    LineFile(const std::filesystem::path& path, std::size_t block_size, bool may_map)
        : file_(path, block_size, may_map) {}
    int error() const { return file_.error(); }

    std::optional<std::string> next() {
        while (!done_) {
            const std::string_view bytes = file_.bytes();
            if (line_rule::nothing_left(bytes, 0)) {
                if (!bytes.empty() || file_.at_end()) break;  // a Ctrl-Z, or the end
                file_.read_more();
                continue;
            }
            const line_rule::LineStop stop = line_rule::find_line_stop(bytes, false);
            const bool whole = stop.how == line_rule::Stop::ctrl_z ||
                               (stop.how == line_rule::Stop::carriage_return &&
                                stop.at + 1 < bytes.size());
            if (!whole && !file_.at_end()) {
                file_.read_more();
                continue;
            }
            std::string line = without_nuls(bytes.substr(0, stop.at));
            std::size_t used = stop.at;
            if (stop.how == line_rule::Stop::carriage_return) {
                ++used;
                if (used < bytes.size() && bytes[used] == lf) ++used;
            }
            if (stop.how == line_rule::Stop::ctrl_z) done_ = true;
            file_.use(used);
            return line;
        }
        done_ = true;
        return std::nullopt;
    }

private:
    BlockFile file_;
    bool done_ = false;
};

// The nearest line before a place in an ID-number entry file whose value is above 0: an ID
// line begins an entry there, any other such line ends the entry before it.
struct NearestNumbered {
    std::string line;
    std::uint64_t number = 0;  // 0: none yet
};

class FileSearch {
public:
    FileSearch(const std::filesystem::path& data_dir, const FileToSearch& file, const Words& words,
               const FoundSink& sink, const SearchOptions& options)
        : data_dir_(data_dir), file_(file), words_(words), sink_(sink), options_(options) {
        supplier_ = file.format == Format::supplier_entries;
        for (int code = 1; code <= 36; ++code) {
            char code_line[8];
            std::snprintf(code_line, sizeof code_line, "*%d", code);
            if (const auto heading = entry_heading(code_line)) {
                if (words_.all_in(*heading)) headings_can_match_ = true;
            }
        }
        if (const auto heading = entry_heading("#1"); heading && words_.all_in(*heading)) {
            headings_can_match_ = true;
        }
    }

    std::optional<std::string> run() {
        BlockFile in(data_dir_ / file_.path, options_.block_size, options_.map_files);
        if (in.error() != 0) return error_text(file_.path, in.error());
        const bool blocks_allowed = options_.block_search && !words_.empty() &&
                                    words_.ascii_only() &&
                                    (plain_format() || file_.format == Format::id_entries);
        in.read_more();
        while (!done_) {
            const std::string_view bytes = in.bytes();
            if (bytes.empty()) {
                if (in.at_end()) break;
                in.read_more();
                continue;
            }
            const std::size_t region = blocks_allowed ? plain_region(bytes, in.at_end()) : 0;
            std::size_t used = 0;
            if (region > 0) {
                search_region(bytes.substr(0, region));
                used = region;
            } else {
                used = read_lines(bytes, in.at_end());
            }
            in.use(used);
            if (used == 0) {
                if (in.at_end()) break;
                in.read_more();
            }
        }
        if (in.error() != 0) return error_text(file_.path, in.error());
        return std::nullopt;
    }

private:
    bool plain_format() const {
        switch (file_.format) {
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
    bool titled_plain() const {
        return file_.format == Format::entry_file || file_.format == Format::list_file ||
               file_.format == Format::family_list;
    }

    // ---- Lines by the line rule ----

    // Reads the whole lines at the start of `bytes` (and at the end of the file the last one
    // too); returns how many bytes they took.
    std::size_t read_lines(std::string_view bytes, bool file_ends) {
        std::size_t at = 0;
        while (!done_ && !line_rule::nothing_left(bytes, at)) {
            const line_rule::LineStop stop = line_rule::find_line_stop(bytes.substr(at), false);
            if (stop.how == line_rule::Stop::end_of_bytes && !file_ends) break;
            if (stop.how == line_rule::Stop::carriage_return && at + stop.at + 1 == bytes.size() &&
                !file_ends) {
                break;  // a line feed may follow in the next block
            }
            take(without_nuls(bytes.substr(at, stop.at)), ++lines_);
            at += stop.at;
            if (stop.how == line_rule::Stop::ctrl_z) {
                done_ = true;
                return bytes.size();
            }
            if (stop.how == line_rule::Stop::carriage_return) {
                ++at;
                if (at < bytes.size() && bytes[at] == lf) ++at;
            }
        }
        if (line_rule::nothing_left(bytes, at) && at < bytes.size()) done_ = true;  // Ctrl-Z
        // The block search picks up from here: its idea of the nearest numbered line is ours.
        region_nearest_ = nearest_;
        return at;
    }

    // One line as the reader reads it: shown or not by its screen, expanded, tested.
    void take(const std::string& line, std::uint64_t number) {
        switch (file_.format) {
        case Format::entry_file:
        case Format::list_file:
        case Format::family_list:
            if (number != 2) offer(line, number, "");
            break;
        case Format::untitled_list:
        case Format::supplier_list:
        case Format::reference_list:
            offer(line, number, "");
            break;
        case Format::section_list:
            take_section_line(line, number);
            break;
        case Format::id_entries:
            take_entry_line(line, number, nearest_);
            if (search::begins_next_entry(line)) nearest_ = {line, number};
            break;
        case Format::supplier_entries:
        case Format::organism_entries:
            take_commercial_line(line, number);
            break;
        }
    }

    void take_section_line(const std::string& line, std::uint64_t number) {
        if (number == 3) offer(line, number, "");  // the title
        if (number < 5 || line.empty()) return;
        const double value = numeric_value(line);
        if (value > 0) {
            place_ = "section " + number_text(value) + ": " +
                     capitals(line.size() > 4 ? std::string_view(line).substr(4) : "");
        }
        offer(line, number, place_);
    }

    // `nearest` is the nearest numbered line before this one.
    void take_entry_line(std::string_view line, std::uint64_t number,
                         const NearestNumbered& nearest) {
        if (search::begins_next_entry(line)) {
            if (is_id_line(line)) offer(line, number, "entry " + std::string(line));
            return;  // any other numbered line ends the entry and is not shown
        }
        if (nearest.number == 0 || !is_id_line(nearest.line)) return;  // not in an entry
        if (number == nearest.number + 1 || line.empty()) return;       // the line not shown
        const std::optional<std::string_view> heading = entry_heading(line);
        offer(heading ? *heading : line, number, "entry " + nearest.line);
    }

    void take_commercial_line(const std::string& line, std::uint64_t number) {
        if (search::is_entry_header(line)) {
            const std::string_view after = std::string_view(line).substr(std::min<std::size_t>(
                line.size(),
                (supplier_ ? supplier_header_text_position : organism_header_text_position) - 1));
            header_ = supplier_ ? capitals(after) : std::string(after);
            place_ = "entry " + number_text(search::entry_number(line)) + ": " + header_;
            entry_line_ = number;
            references_.reset();
            if (!file_.reference_path.empty()) {
                references_.emplace(data_dir_ / file_.reference_path, std::size_t{1} << 16,
                                    options_.map_files);
            }
            offer(header_, number, place_);
            return;
        }
        if (entry_line_ == 0 || number == entry_line_ + 1 || line.empty()) return;
        if (const auto heading = commercial_heading(line)) {
            offer(*heading, number, place_);
        } else if (search::is_reference_line(line)) {
            offer(resolved(line), number, place_);
        } else {
            offer(line, number, place_);
        }
    }

    // The reference list line a reference line stands for, read forward from where the
    // entry's last reference left the list; the line as stored when the list runs out.
    std::string resolved(const std::string& line) {
        if (!references_ || references_->error() != 0) return line;
        const std::int16_t wanted = search::reference_number(line);
        while (std::optional<std::string> item = references_->next()) {
            if (search::resolves_reference(*item, wanted)) return *item;
        }
        return line;
    }

    void offer(std::string_view text, std::uint64_t number, std::string_view place) {
        if (!words_.all_in(text)) return;
        sink_(Found{number, text, place});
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
        // Lines that hold the longest word.
        for (const std::size_t at : scan_.starts) candidates_.push_back(line_start(region, at));
        // Heading-code lines, when a heading holds the words.
        if (file_.format == Format::id_entries && headings_can_match_) {
            for (const char mark : {'*', '#'}) {
                for (std::size_t from = 0; from < region.size();) {
                    const void* hit = std::memchr(region.data() + from, mark, region.size() - from);
                    if (hit == nullptr) break;
                    const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - region.data());
                    if (at == 0 || region[at - 1] == lf || region[at - 1] == cr) candidates_.push_back(at);
                    from = at + 1;
                }
            }
        }
        std::sort(candidates_.begin(), candidates_.end());
        candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());

        std::size_t counted = 0;  // the lines before it are counted in lines_before
        std::uint64_t lines_before = lines_;
        scanned_from_ = 0;  // region_nearest_ is the nearest numbered line before it
        for (const std::size_t start : candidates_) {
            lines_before += carriage_returns(region.substr(counted, start - counted));
            counted = start;
            const std::uint64_t number = lines_before + 1;
            const std::string_view line = line_at(region, start);
            if (file_.format == Format::id_entries) {
                const bool numbered = search::begins_next_entry(line);
                if (!numbered) {
                    // Most candidates fail the words: they need no look for their entry.
                    const std::optional<std::string_view> heading = entry_heading(line);
                    if (!words_.all_in(heading ? *heading : line)) continue;
                }
                take_entry_line(line, number, nearest_before(region, start, number));
                if (search::begins_next_entry(line)) {
                    region_nearest_ = {std::string(line), number};
                    scanned_from_ = next_line_start(region, start + line.size());
                }
            } else if (!(titled_plain() && number == 2)) {
                offer(line, number, "");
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
            if (search::begins_next_entry(line)) {
                region_nearest_ = {std::string(line), number};
                break;
            }
        }
        scanned_from_ = start;
        return region_nearest_;
    }

    const std::filesystem::path& data_dir_;
    const FileToSearch& file_;
    const Words& words_;
    const FoundSink& sink_;
    SearchOptions options_;

    bool done_ = false;
    std::uint64_t lines_ = 0;  // lines read so far
    bool supplier_ = false;
    bool headings_can_match_ = false;
    std::string place_;  // the section or commercial entry of the lines read
    std::string header_;
    std::uint64_t entry_line_ = 0;
    std::optional<LineFile> references_;
    NearestNumbered nearest_;  // line by line: the nearest numbered line before the next

    std::vector<std::size_t> candidates_;
    BlockScan scan_;
    NearestNumbered region_nearest_;
    std::size_t scanned_from_ = 0;
};

}  // namespace

std::optional<std::string> search_file(const std::filesystem::path& data_dir,
                                       const FileToSearch& file, const Words& words,
                                       const FoundSink& sink, const SearchOptions& options) {
    return FileSearch(data_dir, file, words, sink, options).run();
}

}  // namespace norvalix::work_search

// A line held by its head, matched over its rest as it streams.
#include "work_search/streamed_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string.h>  // memmem

#include "console/line_rule.h"

namespace norvalix::work_search {
namespace {

constexpr std::size_t piece_size = std::size_t{1} << 16;

void to_capitals(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
}

// The last byte of `raw` that is not a NUL, or 0 when all are.
char last_of_text(std::string_view raw) {
    for (std::size_t i = raw.size(); i > 0; --i) {
        if (raw[i - 1] != '\0') return raw[i - 1];
    }
    return '\0';
}

}  // namespace

bool read_again(const MoreBytes& more, const std::function<void(std::string_view)>& piece) {
    std::string raw(std::min<std::uint64_t>(piece_size, more.to - more.from), '\0');
    std::string text;
    for (std::uint64_t at = more.from; at < more.to;) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(raw.size(), more.to - at));
        const ssize_t got = ::pread(more.fd, raw.data(), wanted, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;  // the file is shorter now
        text.clear();
        line_rule::append_without_nuls(text, std::string_view(raw.data(), static_cast<std::size_t>(got)));
        if (more.capitals) to_capitals(text);
        if (!text.empty()) piece(text);
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

StreamedLine::StreamedLine(const Words& words, std::size_t head_limit) : words_(words) {
    std::size_t longest = 0;
    for (const std::string& word : words.folded_words()) longest = std::max(longest, word.size());
    // A part of the line that begins within its first 16 characters is matched in the head.
    head_limit_ = std::max(head_limit, longest + 16);
    carry_size_ = longest > 0 ? longest - 1 : 0;
    found_in_rest_.assign(words.folded_words().size(), 0);
    head_.reserve(std::min<std::size_t>(head_limit_, std::size_t{1} << 16));
}

void StreamedLine::clear() {
    head_.clear();
    started_ = false;
    ends_in_line_feed_ = false;
    long_ = false;
}

void StreamedLine::add(std::string_view raw, std::uint64_t offset) {
    if (raw.empty()) return;
    started_ = true;
    if (const char last = last_of_text(raw); last != '\0') ends_in_line_feed_ = last == '\n';
    std::size_t at = 0;
    while (!long_ && at < raw.size()) {
        const std::size_t room = head_limit_ - head_.size();
        if (room == 0) {
            // The head is full and more of the line comes: from here on it is matched as it
            // passes and left in the file.
            long_ = true;
            rest_from_ = offset + at;
            rest_to_ = rest_from_;
            window_.clear();
            fold_into(std::string_view(head_).substr(head_.size() - std::min(head_.size(), carry_size_)),
                      window_, words_.ascii_only());
            std::fill(found_in_rest_.begin(), found_in_rest_.end(), 0);
            wanted_in_rest_ = found_in_rest_.size();
            break;
        }
        const std::size_t take = std::min(room, raw.size() - at);
        line_rule::append_without_nuls(head_, raw.substr(at, take));
        at += take;
    }
    if (long_ && at < raw.size()) {
        rest_to_ = offset + raw.size();
        match_rest(raw.substr(at));
    }
}

void StreamedLine::match_rest(std::string_view raw) {
    if (wanted_in_rest_ == 0) return;
    text_.clear();
    line_rule::append_without_nuls(text_, raw);
    if (text_.empty()) return;
    // The window keeps the end of what came before, so that a word across two pieces is seen.
    const std::size_t kept = window_.size();
    window_.resize(kept + text_.size());
    fold_into(text_, scratch_, words_.ascii_only());
    std::memcpy(window_.data() + kept, scratch_.data(), scratch_.size());
    const std::vector<std::string>& words = words_.folded_words();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (found_in_rest_[i] || words[i].empty()) continue;
        if (memmem(window_.data(), window_.size(), words[i].data(), words[i].size()) != nullptr) {
            found_in_rest_[i] = 1;
            --wanted_in_rest_;
        }
    }
    if (window_.size() > carry_size_) window_.erase(0, window_.size() - carry_size_);
}

MoreBytes StreamedLine::more(int fd, bool capitals) const {
    if (!long_) return {};
    return {fd, rest_from_, rest_to_, capitals};
}

bool StreamedLine::holds_words(std::size_t from) const {
    const std::string_view text = std::string_view(head_).substr(std::min(from, head_.size()));
    if (!long_) return words_.all_in(text);
    fold_into(text, scratch_, words_.ascii_only());
    const std::vector<std::string>& words = words_.folded_words();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].empty() || found_in_rest_[i]) continue;
        if (memmem(scratch_.data(), scratch_.size(), words[i].data(), words[i].size()) == nullptr) {
            return false;
        }
    }
    return true;
}

}  // namespace norvalix::work_search

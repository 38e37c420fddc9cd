// A line of a data file read as it streams past: its first bytes are held, the words are
// matched over the rest as it passes, and the rest stays in the file, to be read again from
// there if the line is printed. However long a line is, the memory it takes stays bounded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "work_search/words.h"

namespace norvalix::work_search {

/// Bytes of a text still in its file, read again when the text is printed. NULs are dropped
/// as the line rule drops them.
struct MoreBytes {
    int fd = -1;
    std::uint64_t from = 0;  ///< file offsets, from included, to not
    std::uint64_t to = 0;
    bool capitals = false;  ///< a to z come out as capitals
    bool empty() const { return from >= to; }
};

/// Reads `more` again in pieces and hands each on, as the file holds those bytes now: a file
/// that has shrunk since gives fewer. False when a read failed (errno says why).
bool read_again(const MoreBytes& more, const std::function<void(std::string_view)>& piece);

class StreamedLine {
public:
    /// Lines of more than `head_limit` characters keep that many (at least the longest word
    /// and a little more, so that a part that begins a few characters in can be matched).
    explicit StreamedLine(const Words& words, std::size_t head_limit = std::size_t{1} << 16);

    /// Begins the next line.
    void clear();
    /// Adds the next bytes of the line, which stand at `offset` in the file.
    void add(std::string_view raw, std::uint64_t offset);

    /// Whether any byte of the line has been added, NULs included.
    bool started() const { return started_; }
    /// Whether the line's text so far ends in a line feed.
    bool ends_in_line_feed() const { return ends_in_line_feed_; }
    /// The line's first characters: its whole text when `whole`.
    std::string_view head() const { return head_; }
    bool whole() const { return !long_; }
    /// What the line holds after its head, in file `fd`.
    MoreBytes more(int fd, bool capitals = false) const;
    /// Whether the line's text from character `from` on (within the head) holds every word.
    bool holds_words(std::size_t from = 0) const;

private:
    void match_rest(std::string_view raw);

    const Words& words_;
    std::size_t head_limit_;
    std::size_t carry_size_;
    std::string head_;
    bool started_ = false;
    bool ends_in_line_feed_ = false;
    bool long_ = false;
    std::uint64_t rest_from_ = 0;
    std::uint64_t rest_to_ = 0;
    std::vector<char> found_in_rest_;  // per word
    std::size_t wanted_in_rest_ = 0;
    std::string window_;  // the folded end of what came before, then the folded new bytes
    std::string text_;
    mutable std::string scratch_;
};

}  // namespace norvalix::work_search

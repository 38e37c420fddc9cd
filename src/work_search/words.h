// The words of a search of the whole work: matched anywhere in a line, whatever the case of
// their letters, as code page 437 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norvalix::work_search {

/// A letter's small form in code page 437 (A to Z, and the capitals with accents that the
/// code page has beside their small forms); every other byte is itself.
unsigned char folded(unsigned char byte);

/// Folds `bytes` into `out` (resized to fit). Only A to Z change when `ascii_only`, which is
/// the fast case.
void fold_into(std::string_view bytes, std::string& out, bool ascii_only);

class Words {
public:
    /// The words as code page 437 bytes.
    explicit Words(const std::vector<std::string>& words);

    /// Whether every word stands somewhere in the text.
    bool all_in(std::string_view text) const;
    /// The same for a text folded already.
    bool all_in_folded(std::string_view folded_text) const;

    /// The word a block search looks for first: the longest.
    std::string_view key() const { return words_.empty() ? std::string_view() : words_[key_]; }
    /// Whether folding A to Z alone is enough for these words.
    bool ascii_only() const { return ascii_only_; }
    bool empty() const { return words_.empty(); }
    /// The words, folded.
    const std::vector<std::string>& folded_words() const { return words_; }

private:
    std::vector<std::string> words_;  // folded
    std::size_t key_ = 0;
    bool ascii_only_ = true;
    mutable std::string scratch_;
};

/// Turns a word typed in a UTF-8 locale into code page 437 bytes: each character becomes the
/// byte whose glyph it is; a character that code page 437 cannot show stays as its UTF-8
/// bytes (and then matches nothing).
std::string cp437_from_utf8(std::string_view typed);

/// Code page 437 text as shown on a terminal: UTF-8 glyphs when `utf8`, else plain ASCII
/// with "?" for anything else; no byte comes out as a control character.
std::string shown_text(std::string_view cp437, bool utf8);
/// The same, appended to `out`.
void append_shown(std::string& out, std::string_view cp437, bool utf8);

}  // namespace norvalix::work_search

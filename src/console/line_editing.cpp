/*
 * Turns each key into a change of the text, the edit position or the mode, and reports the outcome
 * with the text's length from before. Keys are sorted in `press`; removals from both kinds of key
 * end in `erase`, and characters that are taken go through `type`. Every path keeps the edit
 * position between 0 and the text's length, which the indexing relies on.
 */
#include "console/line_editing.h"

#include <algorithm>
#include <cctype>

#include "console/backend.h"

namespace norvalix {
namespace {

constexpr char key_backspace = 8;
constexpr char key_enter = 13;
constexpr char key_escape = 27;
constexpr char key_ctrl_c = 3;

using Kind = LineEditing::Outcome::Kind;

// The cast matters: `std::isalnum` is undefined for a negative `char`, which bytes above 127 can
// be.
bool is_word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

LineEditing::Outcome LineEditing::press(std::string_view key) {
    if (key.empty()) return {Kind::moved, 0, text_.size()};
    if (key.size() == 2 && key[0] == '\0') {
        return press_without_character(static_cast<unsigned char>(key[1]));
    }
    const char c = key[0];
    if (c == key_enter) return {Kind::enter, 0, text_.size()};
    if (c == key_ctrl_c) return {Kind::ctrl_c, 0, text_.size()};
    if (c == key_backspace) {
        if (edit_ > 0) return erase(edit_ - 1, 1);
        return text_.empty() ? Outcome{Kind::moved, 0, 0} : erase(0, 1);
    }
    if (c == key_escape) {
        edit_ = 0;
        return erase(0, text_.size());
    }
    // Compared as unsigned, so that bytes from 128 up are typed and not refused as control
    // characters.
    if (static_cast<unsigned char>(c) < 32) return {Kind::refused, 0, text_.size()};
    return type(c);
}

LineEditing::Outcome LineEditing::press_without_character(unsigned char scan_code) {
    const std::size_t length = text_.size();
    switch (scan_code) {
    case scan::left:
        if (edit_ > 0) --edit_;
        break;
    case scan::right:
        if (edit_ < length) ++edit_;
        break;
    case scan::home:
        edit_ = 0;
        break;
    case scan::end:
        edit_ = length;
        break;
    case scan::insert:
        insert_ = !insert_;
        break;
    case scan::del:
        if (edit_ < length) return erase(edit_, 1);
        break;
    // In "ab cd", position 5 goes to 3, then to 0.
    case scan::ctrl_left:
        while (edit_ > 0 && !is_word_character(text_[edit_ - 1])) --edit_;
        while (edit_ > 0 && is_word_character(text_[edit_ - 1])) --edit_;
        break;
    case scan::ctrl_right:
        while (edit_ < length && is_word_character(text_[edit_])) ++edit_;
        while (edit_ < length && !is_word_character(text_[edit_])) ++edit_;
        break;
    case scan::ctrl_end:
        return erase(edit_, length - edit_);
    default:
        return {Kind::refused, 0, length};
    }
    return {Kind::moved, 0, length};
}

LineEditing::Outcome LineEditing::type(char c) {
    const std::size_t old_length = text_.size();
    const bool replaces = !insert_ && edit_ < old_length;
    // Only growth is limited: a full line can still be typed over.
    if (!replaces && old_length >= longest) return {Kind::refused, 0, old_length};
    if (replaces) {
        text_[edit_] = c;
        // Braces evaluate left to right: at position 4, `from` is 4 and `until` 5.
        return {Kind::changed, edit_, old_length, ++edit_};
    }
    text_.insert(edit_, 1, c);
    return {Kind::changed, edit_++, old_length};
}

LineEditing::Outcome LineEditing::erase(std::size_t at, std::size_t count) {
    const std::size_t old_length = text_.size();
    text_.erase(at, count);
    // Backspace at 3 calls `erase(2, 1)` and the position becomes 2; Delete leaves it alone.
    if (edit_ > at) edit_ -= std::min(edit_ - at, count);
    return {Kind::changed, at, old_length};
}

}  // namespace norvalix

// The editing of a typed line as plain state and key rules, with no screen: the typed line
// (typed_line.cpp) draws what each key did, and the fuzz target drives the rules directly.
//
// A key is a character (one byte) or a key without one (byte 0, then its scan code). The text
// holds at most 255 characters; the edit position runs from 0 to the text's length. Typing
// inserts at the edit position or, in overtype mode, replaces the character there; Insert
// switches between the two (a line starts in overtype). Backspace removes the character before
// the edit position, or the first one when the position is at the start; Escape clears the
// line; Delete removes the character at the position, Ctrl-End everything from it on. Left,
// Right, Home and End move the position; Ctrl-Left and Ctrl-Right move by words (letters and
// digits). A key that cannot be taken rings the bell: another control character, a key
// without a character that has no editing meaning, a character typed into a full line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvalix {

class LineEditing {
public:
    static constexpr std::size_t longest = 255;

    /// What a key did.
    struct Outcome {
        enum class Kind {
            moved,    ///< the text stayed as it was (the edit position or mode may have moved)
            changed,  ///< the text changed from character `from` on
            refused,  ///< the key was not taken: the bell
            enter,    ///< ENTER: the line is done
            ctrl_c,   ///< Ctrl-C: the break ending
        };
        Kind kind = Kind::moved;
        std::size_t from = 0;        ///< with `changed`: the first character that differs
        std::size_t old_length = 0;  ///< the text's length before the key
        /// With `changed`: characters from this one on that the text had before and has now
        /// are the same ones at the same places (a character typed over changes only itself).
        std::size_t until = longest;
    };

    Outcome press(std::string_view key);
    /// Starts a new, empty line in overtype mode, keeping the memory the text took.
    void start_over() {
        text_.clear();
        edit_ = 0;
        insert_ = false;
    }

    const std::string& text() const { return text_; }
    std::size_t edit_position() const { return edit_; }
    bool inserting() const { return insert_; }

private:
    Outcome press_without_character(unsigned char scan_code);
    Outcome type(char c);
    Outcome erase(std::size_t at, std::size_t count);

    std::string text_;
    std::size_t edit_ = 0;
    bool insert_ = false;
};

}  // namespace norvalix

// The editing rules of the typed line, without a screen: the text, the edit position and the
// keys refused after a sequence of keys.
#include "console/line_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/backend.h"

namespace norvalix::test {
namespace {

using Kind = LineEditing::Outcome::Kind;
using Keys = std::vector<std::string>;

// A key that stands for no character is two bytes, a NUL and then its scan code. The NUL is built
// by count because a "\0" literal would convert to an empty string.
std::string without_character(unsigned char scan_code) {
    return std::string(1, '\0') + static_cast<char>(scan_code);
}

const std::string left = without_character(scan::left);
const std::string home = without_character(scan::home);
const std::string end = without_character(scan::end);
const std::string insert = without_character(scan::insert);
const std::string del = without_character(scan::del);
const std::string word_left = without_character(scan::ctrl_left);
const std::string word_right = without_character(scan::ctrl_right);
const std::string cut_to_end = without_character(scan::ctrl_end);
const std::string f1 = without_character(scan::f1);

// Every character of `text` as a key of its own.
std::vector<std::string> typed(const std::string& text) {
    std::vector<std::string> keys;
    // The count of 1 with the character makes a string of length one, the form in which press()
    // takes an ordinary key.
    for (char c : text) keys.emplace_back(1, c);
    return keys;
}

// This joins key lists so that a case reads in typing order. The first list is taken by value and
// extended, so neither operand changes.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LineEditing, KeysEditTheTextAtTheEditPosition) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string text;
        // The edit position is counted from 0 and equals the number of characters before it, so
        // after typing "abc" it is 3.
        std::size_t edit;
        int refused;
    };
    // No case presses insert before relying on overtype, so a new line starts in overtype mode. In
    // "one two  ", word left goes from 9 back over the blanks to 7, then over "two" to 4. In "one,
    // two", word right passes "one" to 3, then the comma and blank to 5. Moving right at the end
    // is not a refusal.
    const Case cases[] = {
        {"overtype replaces", typed("abc") + Keys{home} + typed("X"), "Xbc", 1, 0},
        {"insert inserts", typed("abc") + Keys{home, insert} + typed("X"), "Xabc", 1, 0},
        {"overtype at the end appends", typed("ab") + typed("c"), "abc", 3, 0},
        {"backspace before the position", typed("abc") + Keys{left, "\b"}, "ac", 1, 0},
        {"backspace at the start takes the first", typed("abc") + Keys{home, "\b"}, "bc",
         0, 0},
        {"escape clears", typed("abc") + Keys{"\x1b"}, "", 0, 0},
        {"delete at the position", typed("abc") + Keys{home, del}, "bc", 0, 0},
        {"ctrl-end cuts from the position", typed("abcd") + Keys{left, left, cut_to_end},
         "ab", 2, 0},
        {"word left skips blanks then letters", typed("one two  ") + Keys{word_left},
         "one two  ", 4, 0},
        {"word right skips letters then blanks", typed("one, two") + Keys{home, word_right},
         "one, two", 5, 0},
        {"right stops at the end", typed("a") + Keys{end, without_character(scan::right)},
         "a", 1, 0},
        {"control characters and unknown keys ring", typed("a") + Keys{"\x01", f1}, "a", 1,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineEditing line;
        int refused = 0;
        // The comparison adds 1 for a refused key and 0 otherwise, so the total shows how many
        // keys were turned down, not which ones.
        for (const std::string& key : c.keys) refused += line.press(key).kind == Kind::refused;
        EXPECT_EQ(line.text(), c.text);
        EXPECT_EQ(line.edit_position(), c.edit);
        EXPECT_EQ(refused, c.refused);
    }
}

// At the end of a full line even overtype would append, so "y" is refused there. At the start it
// replaces an x and the length stays. With insert on, "z" would lengthen the line and is refused
// again, leaving the text untouched.
TEST(LineEditing, AFullLineRefusesMoreCharactersButStillTakesOvertype) {
    LineEditing line;
    for (std::size_t i = 0; i < LineEditing::longest; ++i) line.press("x");
    EXPECT_EQ(line.press("y").kind, Kind::refused);
    line.press(home);
    EXPECT_EQ(line.press("y").kind, Kind::changed);  // replaces: the length stays
    line.press(insert);
    EXPECT_EQ(line.press("z").kind, Kind::refused);
    EXPECT_EQ(line.text(), "y" + std::string(LineEditing::longest - 1, 'x'));
}

TEST(LineEditing, TheOutcomeTellsWhatToRedraw) {
    LineEditing line;
    for (const std::string& key : typed("abcd")) line.press(key);
    line.press(left);
    line.press(left);
    // The position is 2, between b and c, so the backspace takes b and leaves "acd". The redraw
    // must still reach the old length of 4, or the last d would remain visible in the fourth
    // place.
    const LineEditing::Outcome erased = line.press("\b");
    EXPECT_EQ(erased.kind, Kind::changed);
    EXPECT_EQ(erased.from, 1u);
    EXPECT_EQ(erased.old_length, 4u);
    EXPECT_GE(erased.until, 4u);  // the characters after it moved up one
    const LineEditing::Outcome typed_over = line.press("x");  // overtype, at character 1
    EXPECT_EQ(typed_over.kind, Kind::changed);
    EXPECT_EQ(typed_over.from, 1u);
    EXPECT_EQ(typed_over.until, 2u);  // only the character typed over changed
    EXPECT_EQ(line.text(), "axd");
    line.press(insert);
    line.press(left);
    // Insert is on and the position has gone back from 2 to 1, so "axd" becomes "ayxd". The
    // changed part starts at the y and runs through the new fourth character.
    const LineEditing::Outcome inserted = line.press("y");
    EXPECT_EQ(inserted.from, 1u);
    EXPECT_GE(inserted.until, 4u);  // the characters after it moved down one
    EXPECT_EQ(line.press(left).kind, Kind::moved);
    // Enter and Ctrl-C are only reported to the caller; the same line object still takes the next
    // key after Enter.
    EXPECT_EQ(line.press("\r").kind, Kind::enter);
    EXPECT_EQ(line.press("\x03").kind, Kind::ctrl_c);
}

}  // namespace
}  // namespace norvalix::test

// The editing rules of the typed line alone, without a screen, under arbitrary keys.
//
// Input: the keys; byte 0 and the byte after it are a key without a character (character 0
// and that scan code). ENTER and Ctrl-C start a new line. Checked after every key: the text
// holds at most 255 characters and no control character, the edit position lies within it,
// a key that changed nothing says so, and a change leaves every character before the first
// one it names as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/line_editing.h"

namespace {

using norvalix::LineEditing;
using Kind = LineEditing::Outcome::Kind;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_line_editing: %s\n", what);
    std::abort();
}

void check(const LineEditing& line, const std::string& before, const LineEditing::Outcome& did) {
    const std::string& text = line.text();
    if (text.size() > LineEditing::longest) fail("a line longer than 255 characters");
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 32) fail("a control character in the line");
    }
    if (line.edit_position() > text.size()) fail("the edit position lies past the text");
    if (did.old_length != before.size()) fail("the outcome names another old length");
    switch (did.kind) {
    case Kind::changed:
        if (did.from > before.size() || did.from > text.size())
            fail("a change from past the end of the text");
        if (text.compare(0, did.from, before, 0, did.from) != 0)
            fail("characters before the change changed");
        if (const std::size_t common = std::min(text.size(), before.size());
            did.until < common &&
            text.compare(did.until, common - did.until, before, did.until,
                         common - did.until) != 0)
            fail("characters from where the change names its end changed");
        break;
    case Kind::moved:
    case Kind::refused:
    case Kind::enter:
    case Kind::ctrl_c:
        if (text != before) fail("a key that names no change changed the text");
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LineEditing line;
    std::string before;
    for (std::size_t i = 0; i < size; ++i) {
        std::string key(1, static_cast<char>(data[i]));
        if (data[i] == 0 && i + 1 < size) key.push_back(static_cast<char>(data[++i]));
        before = line.text();
        const LineEditing::Outcome did = line.press(key);
        check(line, before, did);
        if (did.kind == Kind::enter || did.kind == Kind::ctrl_c) line = LineEditing();
    }
    return 0;
}

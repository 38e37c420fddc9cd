// The line rule over plain bytes: how each line ends, what it drops, and where a line that
// goes on from earlier bytes stops.
#include "console/line_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace norvalix::test {
namespace {

using namespace std::string_literals;
using line_rule::LineEnd;
using line_rule::Stop;

TEST(LineRule, EachLineTellsHowItEndedAndWhetherNulsWereDropped) {
    struct Case {
        std::string bytes;
        std::string text;
        LineEnd end;
        bool had_nul;
        std::size_t next;  // where the next line begins
    };
    const Case cases[] = {
        {"ab\r\ncd", "ab", LineEnd::cr_lf, false, 4},
        {"ab\rcd", "ab", LineEnd::bare_cr, false, 3},
        {"ab\r\0\ncd"s, "ab", LineEnd::bare_cr, false, 3},
        {"a\0b"s, "ab", LineEnd::end_of_bytes, true, 3},
        {"a\0\x1a" "b"s, "a", LineEnd::ctrl_z, true, 2},
        {"\n\0\r\r\n"s, "\n\r", LineEnd::cr_lf, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        std::size_t at = 0;
        const line_rule::Line line = line_rule::next_line(c.bytes, at);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.end, c.end);
        EXPECT_EQ(line.had_nul, c.had_nul);
        EXPECT_EQ(at, c.next);
    }
}

TEST(LineRule, ALineThatGoesOnRemembersWhetherItsTextEndsInALineFeed) {
    struct Case {
        std::string bytes;
        bool after_line_feed;
        std::size_t at;
        Stop how;
    };
    const Case cases[] = {
        {"\rx\r", true, 2, Stop::carriage_return},   // the first CR follows the earlier LF
        {"\0\0\r"s, true, 3, Stop::end_of_bytes},    // NULs do not come between them
        {"\r", false, 0, Stop::carriage_return},
        {"\n\r\n\r", false, 4, Stop::end_of_bytes},  // every CR follows a LF
        {"ab\x1a\r", false, 2, Stop::ctrl_z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const line_rule::LineStop stop = line_rule::find_line_stop(c.bytes, c.after_line_feed);
        EXPECT_EQ(stop.at, c.at);
        EXPECT_EQ(stop.how, c.how);
    }
}

TEST(LineRule, DroppingNulsKeepsEveryOtherByteInOrder) {
    std::string text = "k";
    const std::string bytes = "\0a\0\0b\r\n\0"s + std::string(100000, '\0') + "c";
    line_rule::append_without_nuls(text, bytes);
    EXPECT_EQ(text, "kab\r\nc");
}

TEST(LineRule, DroppingNulsWorksAtEveryPlaceInAWordOfEightBytes) {
    // NULs alone, in pairs and in threes after runs of 0 to 8 other bytes, taken from each of
    // the first nine offsets, so that NULs fall at every place in the words the bytes are
    // copied in.
    std::string bytes;
    for (int i = 0; i < 40; ++i) {
        bytes += std::string(static_cast<std::size_t>(i % 9), static_cast<char>('a' + i % 26));
        bytes += std::string(static_cast<std::size_t>(i % 3 + 1), '\0');
    }
    for (std::size_t start = 0; start < 9; ++start) {
        SCOPED_TRACE(start);
        const std::string_view taken = std::string_view(bytes).substr(start);
        std::string expected = "k";
        for (char byte : taken) {
            if (byte != '\0') expected += byte;
        }
        std::string text = "k";
        line_rule::append_without_nuls(text, taken);
        EXPECT_EQ(text, expected);
    }
}

}  // namespace
}  // namespace norvalix::test

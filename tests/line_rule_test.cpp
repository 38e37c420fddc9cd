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

}  // namespace
}  // namespace norvalix::test

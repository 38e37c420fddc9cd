// The recording of terminal output: JSON strings of what was written, the header and event
// lines, sequences cut across writes, and the file as a player reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/headless_backend.h"
#include "console/recording.h"
#include "console/recording_backend.h"

namespace norvalix {
namespace {

TEST(RecordingTest, JsonStringsEscapeWhatJsonForbidsAndKeepUtf8) {
    struct Case {
        // Held as a string with its length, since the case with a NUL in the middle would end
        // after one byte as a C string.
        std::string bytes;
        std::string json;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
        {"\x1b[2J\x1b[1;1H", R"("\u001b[2J\u001b[1;1H")"},
        {"\r\n\t\b\x7f", R"("\r\n\t\u0008\u007f")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"═══ ░▒▓ é", "\"═══ ░▒▓ é\""},
        {"\xF0\x9F\x90\x9B", "\"\xF0\x9F\x90\x9B\""},      // four bytes
        {"\xff x \x80", R"("\ufffd x \ufffd")"},            // not UTF-8 at all
        {"\xC0\xAF", R"("\ufffd\ufffd")"},                  // an overlong slash
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},        // a surrogate
        {"\xE2\x95", R"("\ufffd\ufffd")"},                  // a sequence cut short
        {"\xE2" "A", R"("\ufffdA")"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_string(c.bytes), c.json) << c.json;
}

// The result counts the bytes that can be written now. E2 announces three bytes, so "ab" E2 95
// gives 2 until 90 arrives and makes it 5; F0 announces four, so its first three bytes give 0. A
// lone 80 begins nothing that later bytes could complete.
TEST(RecordingTest, TheCompleteLengthHoldsBackOnlyASequenceStillToCome) {
    struct Case {
        std::string bytes;
        std::size_t complete;
    };
    const Case cases[] = {
        {"", 0},           {"abc", 3},          {"ab\xE2", 2},          {"ab\xE2\x95", 2},
        {"ab\xE2\x95\x90", 5}, {"\xF0\x9F\x90", 0}, {"\xF0\x9F\x90\x9B", 4}, {"a\xC3", 1},
        {"a\xC3\xA9", 3},  {"a\x80", 2},  // a stray continuation byte is not held
    };
    for (const Case& c : cases) EXPECT_EQ(complete_utf8_length(c.bytes), c.complete) << c.bytes;
}

// An absent environment value has to become a bare null, not a quoted word. Times carry six
// decimals, 1.25 as 1.250000, and both kinds of line bring their own newline.
TEST(RecordingTest, HeaderAndEventLinesAreOneJsonValueEach) {
    EXPECT_EQ(recording_header_line({1766284800, "xterm-256color", "/bin/sh"}),
              "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1766284800, "
              "\"env\": {\"TERM\": \"xterm-256color\", \"SHELL\": \"/bin/sh\"}}\n");
    EXPECT_EQ(recording_header_line({7, std::nullopt, "a\"b"}),
              "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 7, "
              "\"env\": {\"TERM\": null, \"SHELL\": \"a\\\"b\"}}\n");
    EXPECT_EQ(recording_event_line(1.25, "\x1b[H"), "[1.250000, \"o\", \"\\u001b[H\"]\n");
}

// Gives each test a fresh directory and restores TERM and SHELL afterwards, because setenv changes
// the environment of the whole process.
class RecordingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"TERM", "SHELL"}) {
            const char* value = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv.
            // The flag tells an unset variable from an empty one, so that TearDown can unset it
            // again.
            saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "norvalix-rec-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, so the pattern is the real directory
        // name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Recording is reached through free functions, so a test that stopped early could leave it
        // running into the next one. It ends before its directory is removed.
        stop_recording();
        std::filesystem::remove_all(dir_);
        for (const Saved& s : saved_) {
            if (s.set) ::setenv(s.name, s.value.c_str(), 1);
            else ::unsetenv(s.name);
        }
    }
    std::vector<std::string> lines(const std::filesystem::path& file) const {
        std::ifstream in(file);
        std::vector<std::string> all;
        // getline drops the newline, so checks on the end of a line stop at its closing bracket or
        // brace.
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }
    std::filesystem::path dir_;

private:
    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved_;
};

TEST_F(RecordingFileTest, EachWriteIsOnFileAtOnceAndACutSequenceWaitsForItsEnd) {
    const std::filesystem::path file = dir_ / "run.cast";
    ::setenv("TERM", "vt100", 1);
    ::unsetenv("SHELL");
    ::setenv("NORVALIX_SECRET", "must not appear", 1);
    // The environment is prepared before this call because the header, which holds TERM and SHELL,
    // is written here.
    ASSERT_EQ(start_recording(file.string()), std::nullopt);
    record_output("\x1b[H\xE2\x95");  // the double rule's first glyph, cut in two
    record_output("\x90 end");
    record_output("");                // nothing written, no event
    std::vector<std::string> seen = lines(file);  // before the end: already on file
    // The header and two events: the first has the cursor sequence alone while E2 95 waits, the
    // second joins those two bytes with 90 into one glyph.
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_TRUE(seen[0].starts_with("{\"version\": 2, \"width\": 80, \"height\": 25, "));
    EXPECT_TRUE(seen[0].ends_with("\"env\": {\"TERM\": \"vt100\", \"SHELL\": null}}"));
    EXPECT_EQ(seen[0].find("must not appear"), std::string::npos);
    EXPECT_TRUE(seen[1].ends_with(", \"o\", \"\\u001b[H\"]")) << seen[1];
    EXPECT_TRUE(seen[2].ends_with(", \"o\", \"═ end\"]")) << seen[2];
    ::unsetenv("NORVALIX_SECRET");

    // What is still held at the end is written as it stands.
    record_output("\xE2");
    EXPECT_EQ(stop_recording(), std::nullopt);
    seen = lines(file);
    ASSERT_EQ(seen.size(), 4U);
    EXPECT_TRUE(seen[3].ends_with(", \"o\", \"\\ufffd\"]")) << seen[3];
    // Events are in time order.
    const double first = std::stod(seen[1].substr(1));
    // substr(1) skips the opening bracket and stod stops at the comma. Equal times are accepted
    // below, since both events may fall on the same clock reading.
    const double last = std::stod(seen[3].substr(1));
    EXPECT_GE(first, 0.0);
    EXPECT_GE(last, first);
}

TEST_F(RecordingFileTest, AFileThatCannotBeWrittenIsReportedAndNothingIsRecorded) {
    EXPECT_NE(start_recording((dir_ / "no" / "such" / "dir.cast").string()), std::nullopt);
    record_output("ignored");
    // A start that failed leaves nothing to close, so stopping reports no error.
    EXPECT_EQ(stop_recording(), std::nullopt);
    if (std::filesystem::exists("/dev/full")) {
        const std::optional<std::string> opened = start_recording("/dev/full");
        // This device can be opened but refuses writes, so the error has to come from the header
        // really being sent to it, not from the opening.
        ASSERT_TRUE(opened.has_value());  // the header cannot be written
        EXPECT_FALSE(opened->empty());
    }
}

}  // namespace
}  // namespace norvalix

namespace norvalix {
namespace {

TEST_F(RecordingFileTest, TheRecordingBackendPassesEverythingOnAndRecordsEachChange) {
    const std::filesystem::path file = dir_ / "frames.cast";
    ASSERT_EQ(start_recording(file.string()), std::nullopt);
    HeadlessBackend beneath;
    RecordingBackend recording(beneath);
    ScreenImage image;
    for (ScreenRow& row : image.cells) row.fill(' ');
    // Cells count from 0, while the cursor fields and the escape sequences count from 1:
    // cells[24][79] is looked for below as 25;80.
    image.cells[0][0] = 201;  // a double corner
    image.cells[24][79] = 'X';
    recording.present(image);
    recording.present(image);  // unchanged: nothing to record
    image.cursor_row = 25;
    image.cursor_column = 80;
    image.cursor_visible = true;
    recording.present(image);
    recording.bell();
    recording.record_final(image);  // recorded, not presented: the cursor goes
    // Three calls to present count as two, because the repeated image adds none, and neither does
    // record_final.
    EXPECT_EQ(beneath.presented().size(), 2U);
    EXPECT_EQ(beneath.bells(), 1);
    const std::vector<std::string> seen = lines(file);
    ASSERT_EQ(seen.size(), 5U);  // the header, two frames, the bell, the final screen
    EXPECT_NE(seen[1].find("\\u001b[1;1H╔"), std::string::npos) << seen[1];
    EXPECT_NE(seen[1].find("\\u001b[25;80HX"), std::string::npos) << seen[1];
    EXPECT_TRUE(seen[2].ends_with("\"\\u001b[25;80H\\u001b[?25h\"]")) << seen[2];
    EXPECT_TRUE(seen[3].ends_with("\"\\u0007\"]")) << seen[3];
    EXPECT_TRUE(seen[4].ends_with("\"\\u001b[?25l\"]")) << seen[4];
    // Only changed cells are written again.
    image.cells[12][40] = 'y';
    EXPECT_EQ(frame_output(image, image), "");
    ScreenImage before = image;
    image.cells[12][41] = 'z';
    // Index [12][41] is row 13, column 42. The y beside it stands in both images and is left out,
    // and the cursor returns to 25;80 after the write.
    EXPECT_EQ(frame_output(before, image), "\x1b[13;42Hz\x1b[25;80H");
}

}  // namespace
}  // namespace norvalix

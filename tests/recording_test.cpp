// The recording of terminal output: JSON strings of what was written, the header and event
// lines, sequences cut across writes, the file as a player reads it, what a recording may
// write over, and a disk that fills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <iterator>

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


// What a recording may write over: each target is made in a fresh directory beside a small data
// tree, and whatever is refused is left as it was.
TEST_F(RecordingFileTest, ARecordingNeverWritesOverWhatItMayNotAndSaysWhy) {
    namespace fs = std::filesystem;
    const fs::path tree = dir_ / "data" / "qavlin";
    fs::create_directories(tree / "notes");
    const fs::path data_file = tree / "notes" / "intro";
    const std::string data_text = "INTRODUCTION\r\n";
    const auto write_text = [](const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    };
    const auto read_text = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path kept = dir_ / "kept.cast";
    struct Case {
        const char* what;
        std::function<fs::path()> make;  // makes the target, returns the path to record into
        bool overwrite;
        const char* refusal;  // a part of the reason, or null where the recording may start
    };
    const Case cases[] = {
        {"a new file", [&] { return dir_ / "new.cast"; }, false, nullptr},
        {"an existing file",
         [&] { write_text(kept, "keep me"); return kept; }, false, "exists already"},
        {"an existing file with --overwrite",
         [&] { write_text(kept, "replace me"); return kept; }, true, nullptr},
        {"a link to an existing file",
         [&] {
             write_text(kept, "keep me");
             fs::create_symlink(kept, dir_ / "link.cast");
             return dir_ / "link.cast";
         },
         true, "symbolic link"},
        {"a link to nothing",
         [&] {
             fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.cast");
             return dir_ / "dangling.cast";
         },
         true, "symbolic link"},
        {"a file of the data tree", [&] { return data_file; }, true, "inside the data tree"},
        {"a new file in the data tree",
         [&] { return tree / "notes" / "new.cast"; }, false, "inside the data tree"},
        {"the data tree through a linked directory",
         [&] {
             fs::create_directory_symlink(tree / "notes", dir_ / "notes-link");
             return dir_ / "notes-link" / "intro";
         },
         true, "inside the data tree"},
        {"a hard link of a data file",
         [&] {
             fs::create_hard_link(data_file, dir_ / "hard.cast");
             return dir_ / "hard.cast";
         },
         true, "file of the data tree"},
        {"a FIFO no one reads",
         [&] {
             ::mkfifo((dir_ / "fifo").c_str(), 0600);
             return dir_ / "fifo";
         },
         false, "no one reads the FIFO"},
        {"a directory",
         [&] { fs::create_directory(dir_ / "dir.cast"); return dir_ / "dir.cast"; }, true,
         "directory"},
    };
    for (const Case& c : cases) {
        for (const fs::path& made : {kept, dir_ / "link.cast", dir_ / "dangling.cast",
                                     dir_ / "hard.cast", dir_ / "fifo", dir_ / "dir.cast",
                                     dir_ / "notes-link", dir_ / "new.cast"}) {
            fs::remove(made);
        }
        write_text(data_file, data_text);
        const fs::path target = c.make();
        const std::string before = fs::is_regular_file(target) ? read_text(target) : "";
        const std::optional<std::string> why =
            start_recording(target.string(), {c.overwrite, tree.string()});
        stop_recording();
        if (c.refusal == nullptr) {
            EXPECT_EQ(why, std::nullopt) << c.what;
            EXPECT_TRUE(read_text(target).starts_with("{\"version\": 2")) << c.what;
        } else {
            ASSERT_TRUE(why.has_value()) << c.what;
            EXPECT_NE(why->find(c.refusal), std::string::npos) << c.what << ": " << *why;
            if (fs::is_regular_file(target)) {
                EXPECT_EQ(read_text(target), before) << c.what;
            }
        }
        EXPECT_EQ(read_text(data_file), data_text) << c.what;
    }
    EXPECT_FALSE(fs::exists(tree / "notes" / "new.cast"));
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

// A FIFO that someone reads is written to, a pipe's reader set up before.
TEST_F(RecordingFileTest, AFifoWithAReaderGetsTheRecording) {
    const std::filesystem::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(start_recording(fifo.string()), std::nullopt);
    record_output("hello");
    EXPECT_EQ(stop_recording(), std::nullopt);
    char got[512] = {};
    const ssize_t length = ::read(reader, got, sizeof got - 1);
    ::close(reader);
    ASSERT_GT(length, 0);
    EXPECT_TRUE(std::string(got).starts_with("{\"version\": 2")) << got;
    EXPECT_NE(std::string(got).find("\"hello\"]\n"), std::string::npos) << got;
}

// A disk that fills in the middle of a line: the file is cut back to its last whole line and
// the recording stops, saying why. The limit on a file's size gives the short write a full
// disk gives.
TEST_F(RecordingFileTest, AFullDiskLeavesOnlyWholeLines) {
    const std::filesystem::path file = dir_ / "full.cast";
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    const std::string escapes(60, '\x1b');  // six bytes each in the file
    for (const rlim_t limit : {rlim_t{150}, rlim_t{500}, rlim_t{1000}}) {
        std::filesystem::remove(file);
        struct rlimit small = saved;
        small.rlim_cur = limit;
        ASSERT_EQ(start_recording(file.string()), std::nullopt);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        for (int i = 0; i < 10; ++i) record_output(escapes);
        const std::optional<std::string> why = stop_recording();
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        ASSERT_TRUE(why.has_value()) << limit;
        std::ifstream in(file, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_LE(text.size(), limit);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << limit;
        const std::vector<std::string> seen = lines(file);
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i], "[" + seen[i].substr(1, seen[i].find(',') - 1) + ", \"o\", " +
                                   json_string(escapes) + "]")
                << limit;
        }
    }
    std::signal(SIGXFSZ, old_handler);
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

// Text-file reading: what a line is, the end of a file, the two slots, and the error numbers
// of failed opens and reads, over small files written to a temporary directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/line_rule.h"
#include "console_fixture.h"

namespace norvalix::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The size of the blocks the reader takes from a file: cases around it cross a block boundary.
constexpr std::size_t block = 256 * 1024;

class TextFileTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "norvalix-text-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer itself, so the pattern has to be a writable
        // string; after the call it holds the real directory name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        start_directory_ = fs::current_path();
    }

    void TearDown() override {
        ConsoleTest::TearDown();
        use_data_directory("");
        use_vector_scans(true);
        fs::current_path(start_directory_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    /// Writes `bytes` to `name` inside the temporary directory and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const fs::path path = fs::path(dir_) / name;
        // Names may hold directories, as "data/qavlin/notes" does; they are made here, even again
        // after a test has removed them.
        fs::create_directories(path.parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is handed out. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Creates nothing, so it also serves for names that must not exist.
    std::string path_of(const std::string& name) const { return (fs::path(dir_) / name).string(); }

    /// Every line of `slot`, read while it is not at its end.
    static std::vector<std::string> read_all(int slot) {
        // The end is asked for before each read, because a read with nothing left raises an error
        // instead of giving an empty line.
        std::vector<std::string> lines;
        while (!at_end_of_file(slot)) lines.emplace_back(read_file_line(slot));
        return lines;
    }

    std::string dir_;
    fs::path start_directory_;
};

// Compares line lists without printing megabytes when a long line differs.
void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    // Stops this function when the counts differ, so that want[i] below stays in range; the
    // calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i].size() > 200 || want[i].size() > 200) {
            EXPECT_TRUE(got[i] == want[i]) << "line " << i << ": " << got[i].size()
                                           << " bytes, expected " << want[i].size();
        } else {
            EXPECT_EQ(got[i], want[i]) << "line " << i;
        }
    }
}

// The bytes are a std::string, not a char pointer, so that NULs inside them count; the literals
// that hold NULs need the s suffix for the same reason.
struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST_F(TextFileTest, LinesEndAtACarriageReturnThatDoesNotFollowALineFeed) {
    const std::string a300(300, 'a');
    const std::string megabyte(1 << 20, 'm');
    // The carriage return appended to this is the last byte of the first block (index block - 1)
    // and the line feed the first byte of the second.
    const std::string before_boundary(block - 1, 'b');
    std::string many_bytes;
    std::vector<std::string> many_lines;
    // Each line takes 8 bytes besides its digits, 768,890 bytes in all, which is nearly three
    // blocks of 262,144.
    for (int i = 0; i < 60000; ++i) {  // NULs and line ends spread over several blocks
        many_bytes += "li\0ne "s + std::to_string(i) + "\r\n";
        many_lines.push_back("line " + std::to_string(i));
    }
    // Two cases to trace: in "\n\r\r\n" the first CR follows a line feed and stays, the second
    // follows a CR and ends the line, leaving "\n\r". In "a\r\0\nb" the NUL parts the CR from the
    // LF, so the LF is not skipped and begins the next line. Literals are split after \x1a where a
    // hex digit follows, since the escape would otherwise swallow it.
    const std::vector<LineCase> cases = {
        {"CR LF line ends, none at the end", "abc\r\ndef", {"abc", "def"}},
        {"an empty file", "", {}},
        {"a final CR LF makes no empty line", "abc\r\n", {"abc"}},
        {"an empty line", "abc\r\n\r\n", {"abc", ""}},
        {"CR alone", "\r", {""}},
        {"CR without LF", "a\rb\r\n", {"a", "b"}},
        {"CR LF CR LF between two lines", "x\r\n\r\ny", {"x", "", "y"}},
        {"LF then CR stay in the line", "a\n\rb\r\nc", {"a\n\rb", "c"}},
        {"LF alone stays in the line", "a\nb\r\n", {"a\nb"}},
        {"a line of LF and CR", "\n\r\r\n", {"\n\r"}},
        {"a CR at the very end", "abc\r", {"abc"}},
        {"NULs are dropped", "a\0b\0\r\n\0c\0"s, {"ab", "c"}},
        {"a CR after LF and NULs stays in the line", "a\n\0\0\rb\r\nc"s, {"a\n\rb", "c"}},
        {"a NUL between CR and LF: the LF begins the next line", "a\r\0\nb\r\n"s,
         {"a", "\nb"}},
        {"only NULs", "\0\0\0"s, {""}},
        {"Ctrl-Z after a line", "abc\r\n\x1a" "def\r\n", {"abc"}},
        {"Ctrl-Z inside a line", "ab\x1a" "cd\r\n", {"ab"}},
        {"Ctrl-Z first", "\x1a" "abc", {}},
        {"commas, quotes and leading blanks stay", "  \"q\", 1 \r\n", {"  \"q\", 1 "}},
        {"a line of 300 characters", a300 + "\r\n" + "x", {a300, "x"}},
        {"a line longer than a block", megabyte + "\r\nend", {megabyte, "end"}},
        {"CR LF split over the boundary", before_boundary + "\r\nnext", {before_boundary, "next"}},
        {"LF CR split over the boundary", before_boundary + "\n\rb\r\nc",
         {before_boundary + "\n\rb", "c"}},
        {"a NUL on the boundary", before_boundary + "\0\0b"s, {before_boundary + "b"}},
        {"Ctrl-Z in the second block", before_boundary + "xyz\x1a" "after",
         {before_boundary + "xyz"}},
        {"many lines with NULs", many_bytes, many_lines},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule over the bytes whole, as the checker applies it, splits them alike.
        std::vector<std::string> split;
        // next_line moves `at` past the line it returns, which is why the loop has no step of its
        // own.
        for (std::size_t at = 0; !line_rule::nothing_left(c.bytes, at);) {
            split.push_back(line_rule::next_line(c.bytes, at).text);
        }
        expect_lines(split, c.lines);
        // The loop never closes slot 1, and opening an open slot is an error; the check of
        // failures() below also needs a list that starts empty for each case.
        restart();
        open_for_reading(1, write("case.txt", c.bytes));
        expect_lines(read_all(1), c.lines);
        // read_all stopped because this was true; asking once more must not change the answer.
        EXPECT_TRUE(at_end_of_file(1));
        // Nothing is left: reading raises 62, which this handler makes the end of the run.
        EXPECT_EQ(status_of([] { read_file_line(1); }), exit_status::failed);
        EXPECT_EQ(failures(), std::vector<int>{error::input_past_end});
    }
}

TEST_F(TextFileTest, ASearchOverBlocksFindsTheLinesThatHoldTheKey) {
    const std::string before_boundary(block - 4, 'b');
    struct SearchCase {
        const char* name;
        std::string bytes;
        std::string key;
        std::vector<std::string> found;
    };
    const std::vector<SearchCase> cases = {
        {"at a line's start and inside one", "57.41.001 x\r\nzz 57.41.001\r\n", "57.41.001",
         {"57.41.001 x", "zz 57.41.001"}},
        {"nowhere", "a\r\nb\r\n", "key", {}},
        {"a carriage return after a line feed stays in the line", "a\n\rkey\r\nb", "key",
         {"a\n\rkey"}},
        {"CR LF pairs end empty lines", "\r\n\r\nkey\r\n", "key", {"key"}},
        {"split by a NUL in the bytes", "x\r\nke\0y\r\n"s, "key", {"key"}},
        {"across two lines is in neither", "ke\r\ny\r\n", "key", {}},
        {"after a Ctrl-Z is never read", "a\r\n\x1a" "key\r\n", "key", {}},
        {"across the edge of a block", before_boundary + "\r\nxxkey\r\n", "key", {"xxkey"}},
        {"every line holds the empty key", "a\r\nb", "", {"a", "b"}},
        {"among places where only its first and last bytes stand", std::string(200, '5') +
             "5.1 5xx1 5 x1\r\nx 5x1\r\n", "5x1", {"x 5x1"}},
    };
    // Each case alone, and after filler lines long enough that it is met inside the scan's
    // wide steps rather than in the bytes left over at the end; with the processor's vector
    // instructions and without.
    const std::string filler = std::string(70, 'f') + "\r\n" + std::string(50, 'g') + "\r\n";
    for (const bool vectors : {true, false}) {
        use_vector_scans(vectors);
        for (const SearchCase& c : cases) {
            for (const std::string& before : {std::string(), filler}) {
                if (c.key.empty() && !before.empty()) continue;  // the filler holds it too
                SCOPED_TRACE(std::string(c.name) + (before.empty() ? "" : ", after filler") +
                             (vectors ? "" : ", without vector instructions"));
                restart();
                open_for_reading(1, write("search.txt", before + c.bytes));
                std::vector<std::string> found;
                while (const auto line = read_to_line_holding(1, c.key)) found.emplace_back(*line);
                expect_lines(found, c.found);
                EXPECT_TRUE(at_end_of_file(1));
                close_all_files();
            }
        }
    }
}

TEST_F(TextFileTest, ASearchOverBlocksFindsTheLinesThatMayHoldANumber) {
    // This line is block - 1 bytes long with its line end. The 53 bytes before it put "9 across"
    // at offset block + 52, so the filler runs over the boundary and the last match lies in the
    // second block.
    const std::string a_block_of_text = std::string(block - 3, 'w') + "\r\n";
    // A line qualifies by what follows its leading blanks, tabs and line feeds: "body 3" has its
    // digit too late, while "\n.5" and "&H1F" pass.
    const std::string bytes = "title\r\n  12 a\r\nbody 3\r\n\t-4\r\n\n\r7\r\n\n.5\r\n"s +
                              "&H1F\r\nx\0\r\n\0 8\r\n"s + a_block_of_text + "9 across\r\n";
    open_for_reading(1, write("numbers.txt", bytes));
    std::vector<std::string> found;
    while (const auto line = read_to_line_that_may_hold_a_number(1)) found.emplace_back(*line);
    // "\n\r7" begins with a carriage return after the line feed: no number.
    expect_lines(found, {"  12 a", "\t-4", "\n.5", "&H1F", " 8", "9 across"});
}

TEST_F(TextFileTest, ASearchForNumberLinesTellsLineStartsFromBytesThatOnlyLookLikeThem) {
    struct NumberCase {
        const char* name;
        std::string bytes;
        std::vector<std::string> found;
    };
    const std::vector<NumberCase> cases = {
        {"after a bare carriage return", "a\r5 b\r\n", {"5 b"}},
        {"an empty line first, ended by a bare carriage return", "\r5\r\n", {"5"}},
        {"a line feed after the skipped one", "a\r\n\n5\r\n", {"\n5"}},
        {"a carriage return after a line feed stays in its line", "a\n\r5\r\nb\n\r\n6\r\n",
         {}},
        {"a bracket or a blank after a line end", "x\r\n(5)\r\n \tq 5\r\n  \r\n", {}},
        {"empty lines in CR LF pairs", "\r\n\r\n\r\n-1\r\n\r\n", {"-1"}},
        {"a number mid-line", "word 12\r\nrest 3.5\r\n", {}},
        // NULs are dropped from lines and a Ctrl-Z ends what is read: the lines they stand in
        // are left to the line reader, whose rule they change.
        {"a NUL in a line without a number", "ab\0c\r\n7\r\n"s, {"7"}},
        {"a NUL at a line start", "x\r\n\0" "5\r\n"s, {"5"}},
        {"blanks and a NUL before a number", "x\r\n \t\0" "3\r\n"s, {" \t3"}},
        {"a NUL between a line feed and a carriage return", "a\n\0\r5\r\n9\r\n"s, {"9"}},
        {"a NUL right after a bare carriage return", "\r\0" "5\r\n"s, {"5"}},
        {"a Ctrl-Z as the second byte", "q\x1a\r9\r\n", {}},
        {"a Ctrl-Z after a number line", "x\r\n5\r\n\x1a" "6\r\n", {"5"}},
        {"a Ctrl-Z at a line start", "x\r\n\x1a\r\n7\r\n", {}},
        {"indented text passed over, indented numbers found",
         "  word\r\n    12 x\r\n\t\t-3\r\n  \t (5)\r\n  \r\n", {"    12 x", "\t\t-3"}},
        {"an indent of blanks, tabs and line feeds", "x\r\n \t\n 5\r\n \n\tq\r\n", {" \t\n 5"}},
        {"indents longer than the scan's step",
         "x\r\n" + std::string(150, ' ') + "7\r\n" + std::string(150, ' ') + "q 8\r\n",
         {std::string(150, ' ') + "7"}},
        {"a digit after a carriage return that stays in its indented line", "  \n\r 5\r\n", {}},
    };
    // Each case alone, and after filler lines long enough that it is met inside the scan's
    // wide steps rather than in the bytes left over at the end; with the processor's vector
    // instructions and without.
    const std::string filler = std::string(70, 'f') + "\r\n" + std::string(50, 'g') + "\r\n";
    for (const bool vectors : {true, false}) {
        use_vector_scans(vectors);
        for (const NumberCase& c : cases) {
            for (const std::string& before : {std::string(), filler}) {
                SCOPED_TRACE(std::string(c.name) + (before.empty() ? "" : ", after filler") +
                             (vectors ? "" : ", without vector instructions"));
                restart();
                open_for_reading(1, write("numbers.txt", before + c.bytes + filler));
                std::vector<std::string> found;
                while (const auto line = read_to_line_that_may_hold_a_number(1)) {
                    found.emplace_back(*line);
                }
                expect_lines(found, c.found);
                close_all_files();
            }
        }
    }
}

TEST_F(TextFileTest, ASearchOverBlocksLeavesTheReadPositionAfterTheLineFound) {
    open_for_reading(1, write("a.txt", "one\r\ntwo key\r\nthree\r\n"));
    EXPECT_EQ(read_to_line_holding(1, "key"), "two key");
    // The searches and the line reader share one position: bytes the search took in beyond its
    // match must still be there for the next read.
    EXPECT_EQ(read_file_line(1), "three");
}

TEST_F(TextFileTest, AtEndOfFileDoesNotMoveTheReadPosition) {
    open_for_reading(1, write("a.txt", "abc\r\ndef\r\n"));
    EXPECT_FALSE(at_end_of_file(1));
    EXPECT_FALSE(at_end_of_file(1));
    EXPECT_EQ(read_file_line(1), "abc");
    EXPECT_FALSE(at_end_of_file(1));
    EXPECT_EQ(read_file_line(1), "def");
    EXPECT_TRUE(at_end_of_file(1));
    EXPECT_TRUE(at_end_of_file(1));
}

TEST_F(TextFileTest, TwoSlotsAreReadIndependently) {
    open_for_reading(1, write("one.txt", "1a\r\n1b\r\n1c"));
    open_for_reading(2, write("two.txt", "2a\r\n2b"));
    EXPECT_EQ(read_file_line(1), "1a");
    EXPECT_EQ(read_file_line(2), "2a");
    EXPECT_EQ(read_file_line(2), "2b");
    EXPECT_TRUE(at_end_of_file(2));
    // Slot 2 has reached its end while slot 1 still has two lines, so neither the position nor the
    // end may be shared.
    EXPECT_FALSE(at_end_of_file(1));
    EXPECT_EQ(read_file_line(1), "1b");
    EXPECT_EQ(read_file_line(1), "1c");
    EXPECT_TRUE(at_end_of_file(1));
}

TEST_F(TextFileTest, OpeningAgainAfterClosingStartsFromTheFirstLine) {
    const std::string path = write("a.txt", "first\r\nsecond\r\n");
    open_for_reading(1, path);
    EXPECT_EQ(read_file_line(1), "first");
    close_all_files();
    open_for_reading(1, path);
    EXPECT_EQ(read_file_line(1), "first");

    EXPECT_EQ(status_of([] { end_program(); }), exit_status::normal);  // closes the files too
    open_for_reading(1, path);
    EXPECT_EQ(read_file_line(1), "first");
    // Had a slot stayed open after either way of closing, the next open would have raised
    // file_already_open and left a number here.
    EXPECT_TRUE(failures().empty());
}

TEST_F(TextFileTest, DataPathsUseBackslashesRelativeToTheCurrentDirectory) {
    write("qavlin/notes/intro", "Intro\r\n");
    // The data path opened next is relative, so it is found only from inside the temporary
    // directory.
    fs::current_path(dir_);
    open_for_reading(1, "qavlin\\notes\\intro");
    EXPECT_EQ(read_file_line(1), "Intro");
    EXPECT_EQ(platform_path("qavlin\\notes\\intro"), "qavlin/notes/intro");
}

// ---- Failures ----

struct OpenFailureCase {
    const char* name;
    std::string path;
    int error_number;
};

TEST_F(TextFileTest, AFailedOpenRaisesTheErrorNumberOfItsCause) {
    write("plain.txt", "x\r\n");
    fs::create_directory(path_of("folder"));
    // A missing file and a missing directory are told apart by whether the parent exists. The
    // 300-letter name is over the 255 bytes that common file systems allow for one name.
    const std::vector<OpenFailureCase> cases = {
        {"missing file", path_of("missing.txt"), error::file_not_found},
        {"missing directory", path_of("nowhere/file.txt"), error::path_not_found},
        {"missing directories", path_of("no/where/file.txt"), error::path_not_found},
        {"a file used as a directory", path_of("plain.txt/file.txt"), error::path_not_found},
        {"a directory as the file", path_of("folder"), error::path_file_access_error},
        {"a name too long", path_of(std::string(300, 'n')), error::bad_file_name},
        {"no name", "", error::bad_file_name},
    };
    for (const OpenFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With no replies scripted, the first failure ends the run. Setting the script also starts
        // a new list of failures, so each case sees only its own number.
        script_handler({});
        EXPECT_EQ(status_of([&] { open_for_reading(1, c.path); }), exit_status::failed);
        EXPECT_EQ(failures(), std::vector<int>{c.error_number});
    }
    // None of them left the slot open.
    open_for_reading(1, path_of("plain.txt"));
    EXPECT_EQ(read_file_line(1), "x");
}

TEST_F(TextFileTest, AnUnreadableFileRaisesPathFileAccessError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string path = write("secret.txt", "x\r\n");
    // TearDown can still delete the file, since removal depends on the rights of the directory and
    // not of the file.
    fs::permissions(path, fs::perms::none);
    EXPECT_EQ(status_of([&] { open_for_reading(1, path); }), exit_status::failed);
    EXPECT_EQ(failures(), std::vector<int>{error::path_file_access_error});
}

struct ErrnoCase {
    int errno_value;
    int error_number;
};

TEST_F(TextFileTest, RefusalsThatCannotBeProvokedMapByTheirErrno) {
    const ErrnoCase cases[] = {
        {EIO, error::device_io_error},         {EPERM, error::path_file_access_error},
        {EACCES, error::path_file_access_error}, {EISDIR, error::path_file_access_error},
        {EINVAL, error::bad_file_name},        {ENAMETOOLONG, error::bad_file_name},
        {ENOTDIR, error::path_not_found},      {EMFILE, error::too_many_files},
        {ENFILE, error::too_many_files},
        {ELOOP, error::file_not_found},
    };
    for (const ErrnoCase& c : cases) {
        // The parent of "x" exists here, so nothing but the errno value decides the result.
        EXPECT_EQ(open_error_number(c.errno_value, path_of("x")), c.error_number) << c.errno_value;
    }
    // ENOENT depends on what exists.
    EXPECT_EQ(open_error_number(ENOENT, path_of("x")), error::file_not_found);
    // The same errno gives another number because the directory "gone" does not exist.
    EXPECT_EQ(open_error_number(ENOENT, path_of("gone/x")), error::path_not_found);
}

TEST_F(TextFileTest, SlotMisuseRaisesBadFileNumberOrFileAlreadyOpen) {
    const std::string path = write("a.txt", "x\r\n");
    EXPECT_EQ(status_of([] { read_file_line(2); }), exit_status::failed);
    EXPECT_EQ(status_of([] { at_end_of_file(1); }), exit_status::failed);
    EXPECT_EQ(status_of([&] { open_for_reading(3, path); }), exit_status::failed);
    // Nothing resets the list between the three calls, so it holds one number for each: two slots
    // that are not open and one number that is no slot.
    EXPECT_EQ(failures(), std::vector<int>(3, error::bad_file_number));

    script_handler({});
    open_for_reading(1, path);
    // Even the same path is refused while the slot is open.
    EXPECT_EQ(status_of([&] { open_for_reading(1, path); }), exit_status::failed);
    EXPECT_EQ(failures(), std::vector<int>{error::file_already_open});
}

TEST_F(TextFileTest, OnlyRegularFilesAreReadAndNothingElseHoldsTheOpen) {
    const std::string fifo = path_of("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would block a plain open for ever; devices never end their lines.
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        restart();
        // One retry means two failures: the first is answered with the retry, and the second finds
        // no reply left and ends the run.
        script_handler({Reply::retry});
        EXPECT_EQ(status_of([&] { open_for_reading(1, path); }), exit_status::failed);
        EXPECT_EQ(failures(), std::vector<int>(2, error::path_file_access_error));
    }
}

TEST_F(TextFileTest, ADataDirectoryRemovedAndPutBackIsFoundOnTheRetry) {
    const fs::path data = fs::path(dir_) / "data";
    write("data/qavlin/notes", "first\r\n");
    fs::current_path(data);
    // The full path is given, because a process standing in a removed directory cannot resolve
    // relative names, even after a new directory of that name is made.
    use_data_directory(data.string());
    fs::remove_all(data);  // the process now stands in a directory that is gone
    // The callback runs when the failure is raised and before the retry, so the second attempt
    // already finds the directory and file that write() has made again.
    script_handler({Reply::retry}, [&](int) { write("data/qavlin/notes", "back\r\n"); });
    open_for_reading(1, "qavlin\\notes");
    EXPECT_EQ(failures(), std::vector<int>{error::path_not_found});
    EXPECT_EQ(read_file_line(1), "back");
}

TEST_F(TextFileTest, AFileThatAppearsBeforeARetryIsOpened) {
    const std::string path = path_of("late.txt");
    script_handler({Reply::retry, Reply::retry}, [&](int call) {
        // Calls count from 1: the first failure changes nothing and the retry fails too, the
        // second writes the file, and the third attempt opens it. That makes two numbers in the
        // list.
        if (call == 2) write("late.txt", "here\r\n");
    });
    open_for_reading(1, path);
    EXPECT_EQ(failures(), (std::vector<int>{error::file_not_found, error::file_not_found}));
    EXPECT_EQ(read_file_line(1), "here");
}

TEST_F(TextFileTest, AFailingReadRaisesDeviceIOError) {
    // Reading this process's memory from address 0 fails with EIO where /proc allows it.
    const char* memory = "/proc/self/mem";
    const int probe = ::open(memory, O_RDONLY);
    if (probe < 0) GTEST_SKIP() << "no readable " << memory;
    char byte = 0;
    // errno is looked at before the close that follows, which could change it.
    const bool fails_with_eio = ::read(probe, &byte, 1) < 0 && errno == EIO;
    ::close(probe);
    if (!fails_with_eio) GTEST_SKIP() << memory << " does not fail with EIO here";

    script_handler({Reply::retry});
    // The open has to succeed, so that the error comes from the read alone.
    open_for_reading(1, memory);
    EXPECT_EQ(status_of([] { read_file_line(1); }), exit_status::failed);
    EXPECT_EQ(failures(), (std::vector<int>{error::device_io_error, error::device_io_error}));
}

}  // namespace
}  // namespace norvalix::test

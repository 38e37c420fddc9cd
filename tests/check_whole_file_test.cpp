// The checker on a file saved with the wrong line ends or in the wrong encoding: one message
// that names the fix, in place of one for every line the fault garbles; and code page 437
// text is never taken for UTF-8.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "check/data_check.h"
#include "console/cp437.h"

namespace norvalix::test {
namespace {

namespace fs = std::filesystem;

// Rewrites one file in a temporary copy of the data, runs the checker over the copy and compares
// what it reports. Each case pairs a function that spoils the file's bytes with the start of the
// one finding expected, or with none. The helpers here read the file, make the spoiled forms and
// find the line number a finding should carry. All of them work on raw bytes, since line ends and
// encoding are the very things under test.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every carriage return goes, even one with no line feed after it.
std::string lf_line_ends(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        if (c != '\r') out += c;
    }
    return out;
}

// Lines count from 1, so 0 is free to mean that no such byte exists: "a\nb\x82" gives 2.
int first_high_line(const std::string& bytes) {
    int line = 1;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return line;
        if (c == '\n') ++line;
    }
    return 0;
}

// Bytes below 0x80, line ends among them, are copied unchanged, so the line numbers of the
// original still hold for the result.
std::string as_utf8(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) out += c;
        else out += cp437_utf8(byte);
    }
    return out;
}

// It holds no line feed, so putting it in front of a file moves no line number.
const std::string mark = "\xef\xbb\xbf";

struct WholeFileCase {
    const char* name;
    const char* file;  // under qavlin/
    // Takes the bytes of the original file and returns those to store in its place.
    std::function<std::string(const std::string&)> rewrite;
    // The one finding expected, up to its message's first words ("" for none); LINE stands for
    // the number of the file's first line with a byte above 127.
    std::string finding;
};

// GoogleTest calls this to print a parameter; without it the struct would be shown as raw bytes.
void PrintTo(const WholeFileCase& c, std::ostream* out) { *out << c.name; }

// notes/majrefs holds code page 437 letters above 127; notes/intro holds none.
const std::vector<WholeFileCase>& cases() {
    static const std::vector<WholeFileCase> all = {
        {"LF line ends", "notes/intro", lf_line_ends,
         "qavlin/notes/intro: line ends are LF, not CR LF: convert the file"},
        {"LF line ends in a file with high bytes", "notes/majrefs", lf_line_ends,
         "qavlin/notes/majrefs: line ends are LF, not CR LF: convert the file"},
        {"a byte order mark", "notes/intro", [](const std::string& b) { return mark + b; },
         "qavlin/notes/intro:1: a UTF-8 byte order mark begins the file"},
        {"a byte order mark before code page 437", "notes/majrefs",
         [](const std::string& b) { return mark + b; },
         "qavlin/notes/majrefs:1: a UTF-8 byte order mark begins the file"},
        {"UTF-8", "notes/majrefs", as_utf8,
         "qavlin/notes/majrefs:LINE: the file is UTF-8, not code page 437: convert it"},
        {"UTF-8 with a byte order mark", "notes/majrefs",
         [](const std::string& b) { return mark + as_utf8(b); },
         "qavlin/notes/majrefs:LINE: the file is UTF-8 with a byte order mark"},
        // "\xc3\xa9" reads as UTF-8, the lone "\x82" does not: code page 437 it stays.
        {"code page 437 with a pair that UTF-8 could read", "notes/intro",
         [](const std::string& b) { return b + "Caf\x82 \xc3\xa9t\xe9\r\n"; }, ""},
    };
    return all;
}

class WholeFileTest : public ::testing::TestWithParam<WholeFileCase> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "norvalix-whole-XXXXXX").string();
        // mkdtemp writes the final name over the X's, so it needs a string it may change, and dir_
        // can be set only afterwards. A failure here keeps the test body from running.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The data copied must give no findings of their own, or the exact counts in the test
        // would not hold.
        fs::copy(fs::path(NORVALIX_DATA_DIR) / "qavlin", dir_ / "qavlin",
                 fs::copy_options::recursive);
    }
    void TearDown() override {
        // With an error code passed in, a directory that cannot be removed does not throw out of
        // the teardown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path dir_;
};

TEST_P(WholeFileTest, GetsOneMessageNamingTheFix) {
    const WholeFileCase& c = GetParam();
    const fs::path file = dir_ / "qavlin" / c.file;
    const std::string original = read_bytes(file);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the checker opens the file. Binary mode keeps the line ends as the case made them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.rewrite(original);
    std::string finding = c.finding;
    if (const auto at = finding.find(":LINE:"); at != std::string::npos) {
        ASSERT_NE(first_high_line(original), 0) << c.file << " has no byte above 127";
        finding.replace(at + 1, 4, std::to_string(first_high_line(original)));
    }

    std::ostringstream out;
    const int status = check_data_tree(dir_.string(), out);
    std::vector<std::string> findings;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) findings.push_back(line);
    // The output must hold at least the summary line, even when nothing is found, because pop_back
    // needs an element.
    findings.pop_back();  // the summary

    if (finding.empty()) {
        EXPECT_EQ(status, 0) << out.str();
        EXPECT_TRUE(findings.empty()) << out.str();
        return;
    }
    EXPECT_EQ(status, 1) << out.str();
    // Stops here on any other count, as the next line reads findings[0].
    ASSERT_EQ(findings.size(), 1u) << out.str();
    // Only the beginning is compared, so the rest of the message may be reworded freely.
    EXPECT_EQ(findings[0].substr(0, finding.size()), finding) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Check, WholeFileTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<WholeFileCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names: "LF line ends" becomes "LF_line_ends". Two cases must not
                             // become alike through this, since names have to be unique.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace norvalix::test

// The search of the whole work over small files of each kind: what is shown is searched,
// expanded as its screen shows it, with the entry or section it stands in; the block search
// finds exactly what reading line by line finds, whatever the bytes and the block size.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "work_search/file_search.h"
#include "work_search/work_search.h"
#include "work_search/words.h"

namespace norvalix::work_search {
namespace {

// Each line gets its CR LF, the last one too, so a file that must end in the middle of a line has
// its tail appended by hand, as awkward_entries does. The n-th string is line n of the file.
std::string crlf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

class WorkSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place with a unique suffix, so the pattern has to be a
        // writable string. It is copied to dir_ only after the call, when it holds the real name.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "norvalix-search-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void write(const std::string& path, const std::string& bytes) {
        // `path` is relative to dir_, and its directories are made on demand. Binary mode keeps
        // the CR LF, NUL and Ctrl-Z bytes as given. The stream is a temporary: it is closed at the
        // end of the statement, so the search opens a complete file.
        std::filesystem::create_directories((dir_ / path).parent_path());
        std::ofstream(dir_ / path, std::ios::binary) << bytes;
    }

    /// Every line found, as "number|text|place", the parts left in the file read again.
    std::vector<std::string> find(const FileToSearch& file, const std::vector<std::string>& words,
                                  const SearchOptions& options = {}) {
        std::vector<std::string> found;
        const Words w(words);
        const auto error = search_file(dir_, file, w, [&](const Found& f) {
            found.push_back(std::to_string(f.line) + "|" + whole(f.text, f.text_more) + "|" +
                            whole(f.place, f.place_more));
            return true;
        }, options);
        EXPECT_EQ(error, std::nullopt);
        return found;
    }

    static std::string whole(std::string_view head, const MoreBytes& more) {
        std::string text(head);
        EXPECT_TRUE(read_again(more, [&](std::string_view piece) { text += piece; }));
        return text;
    }

    std::filesystem::path dir_;
};

const std::vector<std::string> entry_lines = {
    "Entries of family 57.41: cutworms",                // before the first entry: not shown
    "57.41.001  Agrotis ipsilon, Black Cutworm",
    "second line of the cutworm entry",                 // never shown
    "*1",
    "  Phalaena ipsilon; cutworm synonyms",
    "*5 extra",
    "#1 whatever",
    "  Larvae cut corn at night",
    "1984 ends the entry: cutworm",                     // numbered: ends the entry, not shown
    "  an orphan cutworm line",                         // outside every entry
    "57.41.002  Peridroma saucia, Variegated Cutworm",
    "second",
    "*36",
    "  cutworm in CORN",
};

TEST_F(WorkSearchTest, EntryFilesShowTheirEntriesWithHeadingsExpanded) {
    write("qavlin/ord57/5741", crlf(entry_lines));
    const FileToSearch file{"qavlin/ord57/5741", Format::id_entries, {"Insects"}, ""};
    const std::string first = "entry 57.41.001  Agrotis ipsilon, Black Cutworm";
    const std::string second = "entry 57.41.002  Peridroma saucia, Variegated Cutworm";
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {{"cutworm"},
         {"2|57.41.001  Agrotis ipsilon, Black Cutworm|" + first,
          "5|  Phalaena ipsilon; cutworm synonyms|" + first,
          "11|57.41.002  Peridroma saucia, Variegated Cutworm|" + second,
          "14|  cutworm in CORN|" + second}},
        {{"synonyms"}, {"4|SYNONYMS|" + first, "5|  Phalaena ipsilon; cutworm synonyms|" + first}},
        {{"household", "GOODS"}, {"6|HOUSEHOLD GOODS AS FOODS|" + first}},
        {{"extra"}, {}},  // what follows a code is not shown
        {{"controlling other"}, {"7|Controlling Other Invertebrates|" + first}},
        {{"predators", "Mammals"}, {"13|MAMMALS AS PREDATORS|" + second}},
        {{"CUT", "corn"}, {"8|  Larvae cut corn at night|" + first, "14|  cutworm in CORN|" + second}},
        {{"orphan"}, {}},
        {{"1984"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front());
        EXPECT_EQ(find(file, c.words), c.found);
        EXPECT_EQ(find(file, c.words, {64, false}), c.found) << "line by line";
        EXPECT_EQ(find(file, c.words, {5, false, 8}), c.found) << "line by line, lines streamed";
    }
}

TEST_F(WorkSearchTest, SectionListsAndPlainFilesShowWhatTheirScreensShow) {
    write("qavlin/eipl/eipl9", crlf({"@9", "skipped wilt", "PLANT DISEASES: wilt and more",
                                     "skipped too wilt", "74. Aster yellows", "  wilt of asters",
                                     "", "75. Bacterial wilt of cucurbits",
                                     "  beetles carry the wilt", "-3 wilt as a negative line"}));
    const FileToSearch sections{"qavlin/eipl/eipl9", Format::section_list, {}, ""};
    EXPECT_EQ(find(sections, {"wilt"}),
              (std::vector<std::string>{
                  "3|PLANT DISEASES: wilt and more|",
                  "6|  wilt of asters|section 74: ASTER YELLOWS",
                  "8|75. Bacterial wilt of cucurbits|section 75: BACTERIAL WILT OF CUCURBITS",
                  "9|  beetles carry the wilt|section 75: BACTERIAL WILT OF CUCURBITS",
                  "10|-3 wilt as a negative line|section 75: BACTERIAL WILT OF CUCURBITS"}));

    // The same bytes are searched under two formats: as an entry file the second line is left out,
    // giving two matches, while as an untitled list all three lines count.
    write("qavlin/notes/intro", crlf({"INTRODUCTION to aphids", "aphids skipped", "Aphids here"}));
    const FileToSearch titled{"qavlin/notes/intro", Format::entry_file, {}, ""};
    EXPECT_EQ(find(titled, {"aphids"}),
              (std::vector<std::string>{"1|INTRODUCTION to aphids|", "3|Aphids here|"}));
    const FileToSearch untitled{"qavlin/notes/intro", Format::untitled_list, {}, ""};
    EXPECT_EQ(find(untitled, {"aphids"}).size(), 3U);
}

TEST_F(WorkSearchTest, CommercialEntriesExpandCodesAndReferences) {
    write("qavlin/bctrade/bcorgs.lst", crlf({"5 Trichogramma wasps", "9 Lacewings",
                                             "12 Ladybird beetles"}));
    write("qavlin/bctrade/bcsups1",
          crlf({"before any entry: wasps", "#20  acme insectary, wasps", "second wasps",
                "*bc2", "bc   5", "bc   9", "*bc2 ", "bc  10", "#21  other", "x", "bc   5"}));
    const FileToSearch file{"qavlin/bctrade/bcsups1", Format::supplier_entries, {},
                            "qavlin/bctrade/bcorgs.lst"};
    const std::string place = "entry 20: ACME INSECTARY, WASPS";
    EXPECT_EQ(find(file, {"wasps"}),
              (std::vector<std::string>{"2|ACME INSECTARY, WASPS|" + place,
                                        "5|5 Trichogramma wasps|" + place,
                                        // a new entry reads the reference list from its start
                                        "11|5 Trichogramma wasps|entry 21: OTHER"}));
    EXPECT_EQ(find(file, {"C O N T R O L"}),
              (std::vector<std::string>{
                  "4|B I O L O G I C A L   C O N T R O L   O R G A N I S M S   A V A I L A B L E|" +
                  place}));
    // Read forward: 10 lies between 9 and 12 and shows 12; a code with a blank is no code.
    EXPECT_EQ(find(file, {"beetles"}),
              (std::vector<std::string>{"8|12 Ladybird beetles|" + place}));
    EXPECT_EQ(find(file, {"*bc2"}), (std::vector<std::string>{"7|*bc2 |" + place}));
}

// Entries of every shape, with the bytes that the line rule treats apart: NULs inside words,
// line feeds of a line's own, lone carriage returns, an empty first line, a Ctrl-Z.
std::string awkward_entries(int copies) {
    using namespace std::string_literals;
    std::string bytes = "\r\n";
    for (int i = 0; i < copies; ++i) {
        // The number is padded to three digits, so 7 becomes 57.41.007 and 12 becomes 57.41.012.
        // That holds up to 999 copies.
        const std::string id = "57.41." + std::string(i < 10 ? "00" : i < 100 ? "0" : "") +
                               std::to_string(i);
        // 1 + i % 36 keeps the code within 1 to 36: entry 35 gets *36 and entry 36 starts again at
        // *1.
        bytes += crlf({id + "  Cutworm number " + std::to_string(i), "second cutworm",
                       "*" + std::to_string(1 + i % 36), "  plain cutworm text", "*bc1",
                       "#1", "", "  0 cutworm: not above 0", "  -2 cutworm"});
        // The s suffix keeps the whole literal; as a plain C string it would stop at the NUL and
        // lose the rest of the line. With 40 copies this line appears for i = 1, 6, 11, 16, 21,
        // 26, 31 and 36, eight times, the count checked at the end of the block search test.
        if (i % 5 == 1) bytes += "  cut\0worm with a NUL\r\n"s;
        if (i % 7 == 2) bytes += "  a line\nfeed of its own cutworm\r\n";
        if (i % 4 == 3) bytes += "  lone return cutworm\r  next cutworm\r\n";
        // The numbered line ends the entry, so the line after it stands outside every entry until
        // the next id.
        if (i % 9 == 4) bytes += "1992 numbered cutworm\r\n  after it cutworm\r\n";
        if (i % 11 == 5) bytes += "\n\r  a line feed, then a return cutworm\r\n";
    }
    // The last line has no CR LF, so the search must also finish a line that the end of the file
    // cuts off.
    bytes += "  last line without an end, cutworm";
    return bytes;
}

// Lines far longer than a block and than what a search holds of a line: the words at their
// start, across block edges, behind NUL runs and at their end; long ID lines, section and
// entry headers (the places printed after each line found) and long reference list lines.
std::string long_lines() {
    using namespace std::string_literals;
    const std::string filler(3000, 'a');
    const std::string nuls(5000, '\0');
    return crlf({"57.41.001  " + filler + " Cutworm at the end of an ID line",
                 "second line",
                 "  cutworm " + filler + " worm",
                 "  " + filler + "cut" + nuls + "worm" + filler,
                 nuls,
                 "*5" + filler + " cutworm after a code",
                 "  a line feed\n" + nuls + "\r is kept: cutworm" + filler,
                 "75. " + filler + " section cutworm",
                 "  in the long section, cutworm",
                 "#20  " + filler + " wasps and cutworm",
                 "x",
                 "bc   5",
                 "bc   9",
                 "  " + filler + "cutwor"}) +
           filler + "m, the last line without an end";
}

TEST_F(WorkSearchTest, TheBlockSearchFindsWhatLineByLineReadingFinds) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case files[] = {
        {"awkward", awkward_entries(40)},
        {"clean", crlf(entry_lines) + crlf(entry_lines)},
        {"ctrl-z", crlf(entry_lines) + "\x1a" + crlf(entry_lines)},
        {"long lines", long_lines()},
    };
    write("qavlin/bctrade/bcorgs.lst",
          crlf({"5 Trichogramma wasps " + std::string(4000, 'w') + " cutworm", "9 Lacewings"}));
    const std::vector<std::vector<std::string>> queries = {
        {"cutworm"}, {"synonyms"}, {"foods", "as"}, {"controlling"}, {"worm", "cut"},
        {"Cutworm number 1"}, {"57.41.0"}, {"cutworm", "number", "2"}, {"cutworm with"},
        {"cutworm", "aaaa"}, {"kept: cutworm"}, {"wasps", "lacewings"},
        {"cutworm\r\n  plain"}, {"\n  cut"}};  // across a line end: in no line
    // Everything held: the reference for the searches that hold a line's first characters only.
    const SearchOptions held{1 << 16, false, std::size_t{1} << 30};
    for (const Case& c : files) {
        write("qavlin/ord57/5741", c.bytes);
        for (const Format format : {Format::id_entries, Format::entry_file, Format::untitled_list,
                                    Format::section_list, Format::supplier_entries}) {
            const FileToSearch file{"qavlin/ord57/5741", format, {},
                                    format == Format::supplier_entries ? "qavlin/bctrade/bcorgs.lst" : ""};
            for (const auto& words : queries) {
                SCOPED_TRACE(std::string(c.name) + ": " + words.front() + ", format " +
                             std::to_string(static_cast<int>(format)));
                const std::vector<std::string> expected = find(file, words, held);
                EXPECT_EQ(find(file, words, {5, false, 8}), expected) << "lines streamed";
                for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{17},
                                                std::size_t{256}, std::size_t{1} << 20}) {
                    EXPECT_EQ(find(file, words, {block, true}), expected) << "block " << block;
                    EXPECT_EQ(find(file, words, {block, true, 8}), expected)
                        << "block " << block << ", lines streamed";
                }
            }
        }
    }
    // The awkward file is found through the line rule: a NUL inside a word is dropped.
    write("qavlin/ord57/5741", awkward_entries(40));
    const auto found = find({"qavlin/ord57/5741", Format::id_entries, {}, ""}, {"cutworm with"});
    EXPECT_EQ(found.size(), 8U);
}

TEST_F(WorkSearchTest, WhatCannotBeReadIsReportedAndNothingWaitsForAWriter) {
    std::filesystem::create_directories(dir_ / "qavlin/notes");
    ASSERT_EQ(::mkfifo((dir_ / "qavlin/notes/fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(dir_ / "qavlin/notes/dir");
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {{"qavlin/notes/fifo", "not a regular file"},
                          {"qavlin/notes/dir", "Is a directory"},
                          {"qavlin/notes/missing", "No such file or directory"}};
    for (const Case& c : cases) {
        const auto error = search_file(dir_, {c.path, Format::entry_file, {}, {}}, Words({"x"}),
                                       [](const Found&) {
                                           ADD_FAILURE() << "found";
                                           return true;
                                       });
        ASSERT_TRUE(error.has_value()) << c.path;
        EXPECT_EQ(*error, std::string(c.path) + ": " + c.reason);
    }
}

TEST_F(WorkSearchTest, AFileCutShortWhileItIsSearchedEndsWhereItNowEnds) {
    std::vector<std::string> lines(20000, "  a cutworm line of the entry file, one of many");
    write("qavlin/notes/intro", crlf(lines) + std::string(100000, 'x') + " cutworm");
    const auto path = dir_ / "qavlin/notes/intro";
    for (const bool block_search : {true, false}) {
        SCOPED_TRACE(block_search ? "block search" : "line by line");
        std::filesystem::resize_file(path, std::filesystem::file_size(path));
        std::uint64_t found = 0, last = 0;
        std::string last_text;
        const auto error = search_file(dir_, {"qavlin/notes/intro", Format::untitled_list, {}, {}},
                                       Words({"cutworm"}), [&](const Found& f) {
            // The first line found cuts the file to 1,000 bytes under the search's feet.
            if (found++ == 0) std::filesystem::resize_file(path, 1000);
            last = f.line;
            return true;
        }, {4096, block_search});
        EXPECT_EQ(error, std::nullopt);
        EXPECT_GT(found, 0U);
        EXPECT_LT(last, 200U) << "lines read past what the block in hand held";
    }
    // A long line found as the file shrinks is printed as far as the file now goes.
    write("qavlin/notes/intro", "cutworm " + std::string(200000, 'y') + "\r\n");
    std::string printed;
    search_file(dir_, {"qavlin/notes/intro", Format::untitled_list, {}, {}}, Words({"cutworm"}),
                [&](const Found& f) {
                    std::filesystem::resize_file(path, 70000);
                    printed = f.text;
                    EXPECT_TRUE(read_again(f.text_more, [&](std::string_view p) { printed += p; }));
                    return true;
                }, {4096});
    EXPECT_EQ(printed.size(), 70000U);
    EXPECT_TRUE(printed == "cutworm " + std::string(70000 - 8, 'y'));
}

TEST_F(WorkSearchTest, AReferenceListThatCannotBeOpenedIsReportedWithItsPath) {
    write("qavlin/bctrade/bcsups1", crlf({"#20  acme insectary, wasps", "x", "bc   5"}));
    const FileToSearch file{"qavlin/bctrade/bcsups1", Format::supplier_entries, {},
                            "qavlin/bctrade/bcorgs.lst"};
    const auto error = search_file(dir_, file, Words({"wasps"}), [](const Found&) {
        ADD_FAILURE() << "a line found with its references unresolved";
        return true;
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, "qavlin/bctrade/bcorgs.lst: No such file or directory");
}

// Writes that fail: on a full device, into a pipe whose reader has gone (SIGPIPE ignored, as
// a parent may leave it), and into a descriptor closed under the output. Each ends the search
// at once with the reason on the error stream and status 1.
TEST_F(WorkSearchTest, AWriteThatFailsEndsTheSearchWithItsReason) {
    write("qavlin/notes/intro", crlf(std::vector<std::string>(50000, "cutworm here, cutworm there")));
    const std::vector<FileToSearch> files(3, {"qavlin/notes/intro", Format::untitled_list, {}, {}});
    const auto old_pipe_action = std::signal(SIGPIPE, SIG_IGN);
    struct Case {
        const char* what;
        int error;
    };
    for (const Case c : {Case{"a full device", ENOSPC}, Case{"a pipe without a reader", EPIPE},
                         Case{"a closed descriptor", EBADF}}) {
        SCOPED_TRACE(c.what);
        std::FILE* out = nullptr;
        int ends[2] = {-1, -1};
        if (c.error == ENOSPC) {
            out = std::fopen("/dev/full", "w");
        } else {
            ASSERT_EQ(::pipe(ends), 0);
            out = ::fdopen(ends[1], "w");
            ::close(ends[0]);
            if (c.error == EBADF) ::close(ends[1]);
        }
        ASSERT_NE(out, nullptr);
        char* message = nullptr;
        std::size_t message_size = 0;
        std::FILE* errors = ::open_memstream(&message, &message_size);
        const WorkSearchResult result = search_work(dir_, files, Words({"cutworm"}), out, errors, true);
        std::fclose(errors);
        std::fclose(out);
        EXPECT_EQ(result.write_error, c.error);
        EXPECT_EQ(exit_status_of(result), 1);
        EXPECT_LT(result.found, 50000U) << "the search went on after the write failed";
        EXPECT_EQ(std::string(message), std::string("norvalix: cannot write the search's output: ") +
                                            std::strerror(c.error) + "\n");
        std::free(message);
    }
    std::signal(SIGPIPE, old_pipe_action);
}

TEST_F(WorkSearchTest, WordsMatchWhateverTheCaseOfTheirLettersInCodePage437) {
    struct Case {
        std::string line;  // code page 437
        std::vector<std::string> words;
        bool matches;
    };
    // The ü is written here as UTF-8 and converted below, while \x90 is already the code page 437
    // byte for É. That byte has to pass through the conversion unchanged to match the é of "été".
    const Case cases[] = {
        {"Schiffermüller", {cp437_from_utf8("SCHIFFERMÜLLER")}, true},
        {"\x90T\x90", {cp437_from_utf8("été")}, true},
        {"Mammals", {"mammals", "MAM"}, true},
        {"Mammals", {"mammals", "birds"}, false},
        {"ab", {"abc"}, false},
    };
    for (const Case& c : cases) {
        const std::string line = cp437_from_utf8(c.line);
        EXPECT_EQ(Words(c.words).all_in(line), c.matches) << c.line;
    }
    // With true the bytes come out as the characters code page 437 shows for them, even for
    // control codes such as 1; with false each one that is not ASCII text becomes a question mark.
    EXPECT_EQ(shown_text("\x01 \x81 \xcd", true), "☺ ü ═");
    EXPECT_EQ(shown_text("\x01 \x81 \xcd", false), "? ? ?");
}

}  // namespace
}  // namespace norvalix::work_search

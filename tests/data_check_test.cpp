// The data checker: the shipped tree and a small sound tree of every catalogued file pass; each
// fault, written into one file of the small tree, is reported at its file and line and nowhere
// else; and the checker's line splitting agrees with the Console's reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/data_files.h"
#include "check/check_report.h"
#include "check/data_check.h"
#include "check/data_file.h"
#include "check/line_stream.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"

namespace norvalix::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Lines = std::vector<std::string>;
using enum DataFileId;

struct CheckRun {
    int status;
    std::vector<std::string> findings;  // every line but the summary
    std::string summary;
    std::string output;
};

// The members of a braced list are initialised from left to right, so check_data_tree has written
// its report to `out` before out.str() reads it; with `output` placed first, the text would be
// empty. The last line of the report is then taken off the findings as the summary. An empty
// report leaves both empty.
CheckRun run_check(const std::string& dir) {
    std::ostringstream out;
    CheckRun run{check_data_tree(dir, out), {}, {}, out.str()};
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) run.findings.push_back(line);
    if (!run.findings.empty()) {
        run.summary = run.findings.back();
        run.findings.pop_back();
    }
    return run;
}

std::string clean_summary() {
    return "checked " + std::to_string(data_files().size()) + " files: 0 problems, 0 warnings";
}

std::string path(DataFileId file) { return std::string(data_path(file)); }
std::string wanted_text(DataFileId file) { return std::string(wanted(file)); }

std::string long_line(std::size_t length) { return std::string(length, 'x'); }

// A small tree in which every file a screen opens holds what its format needs and what the
// tours ask for; a line of exactly 80 characters and references that pass over a number of
// their list belong to a sound tree too.
std::map<std::string, Lines> sound_tree() {
    const Lines entry = {"A TITLE", "", "A body line."};
    const auto sections = [](std::string_view wanted) {
        return Lines{"@1", "", "SECTIONS", "", " 1) First section", "    Its text.",
                     "", std::string(wanted) + ") Wanted section", "    Its text."};
    };
    std::map<std::string, Lines> tree;
    for (const FileFacts& file : data_files()) {
        if (file.format == Format::entry_file) tree[path(file.id)] = entry;
        if (file.format == Format::section_list) tree[path(file.id)] = sections(file.wanted);
        if (file.list_title.starts_with("VS.")) tree[path(file.id)] = {"  1  First organism"};
    }
    tree[path(disclaimer)].push_back(long_line(80));
    tree[path(scientific_names_index)] = {"SCIENTIFIC NAMES: A", "",
                                          "Agrotis ipsilon ... 57.41.001",
                                          "Agrotis orthogonia ... 57.41.002",
                                          "Agrotis ypsilon ... 57.41.001",
                                          "Apis mellifera ... 61.19.056"};
    tree[path(order_list)] = {"ORDERS", "", "  57 - Moths and Butterflies"};
    tree[path(family_list)] = {"FAMILIES", "", "Superfamily Noctuoidea",
                               "Owlet Moths [Family Noctuidae] " + wanted_text(family_list)};
    tree[path(family_entries)] = {wanted_text(family_entries) + "  Agrotis ipsilon, Black Cutworm",
                                  "", "*1", "  Agrotis ypsilon.", "*31", "  Parasites.",
                                  "57.41.002  Agrotis orthogonia", "", "*7", "  Cuts plants."};
    tree[path(second_tour_entries)] = {
        wanted_text(second_tour_entries) + "  Apis mellifera, Honey Bee", "", "*18", "#1",
        "  Stings wasps."};
    tree[path(plants_letter_list)] = {"Rose 115"};
    tree[path(botanical_groups_list)] = {"BOTANICAL GROUPS", "", "115) Rose family"};
    tree[path(supplier_list)] = {"  1  First Supplier", " 20  Twentieth Supplier"};
    tree[path(organism_reference_list)] = {"  1  First organism", "  5  Fifth organism",
                                           " 20  Twentieth organism"};
    tree[path(supplier_entries)] = {
        "#1   First Supplier", "", "*bc1", "Phone: 555-0100", "*bc2", "bc   5",
        "#" + wanted_text(supplier_entries) + "  Twentieth Supplier", "", "*bc2", "bc   1",
        "bc   20"};
    tree[path(organism_entries)] = {"#" + wanted_text(organism_entries) + "   Twentieth organism",
                                    "", "Its text.", "*bc8", "bc   20"};
    return tree;
}

// Gives each test an empty directory of its own and writes files into it by their data path. A
// test writes what it needs first and then runs the checker on dir().
class DataCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "norvalix-check-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and
        // `pattern` then holds the real name. A fatal failure here keeps the test body from
        // running with dir_ unset.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing, so
        // leftovers do not fail a test.
        fs::remove_all(dir_, ignored);
    }

    void write_bytes(const std::string& data_path, const std::string& bytes) {
        const fs::path path = dir_ / platform_path(data_path);
        fs::create_directories(path.parent_path());
        // Binary mode keeps the CR, LF and Ctrl-Z bytes as given, on which the line faults depend.
        // The stream is a temporary and is closed at the end of the statement, so the checker
        // reads a finished file. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Ends each line with CR LF, the last one too, because a last line without it is itself a
    // fault.
    void write_lines(const std::string& data_path, const Lines& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        write_bytes(data_path, bytes);
    }
    void write_tree(const std::map<std::string, Lines>& tree) {
        for (const auto& [path, lines] : tree) write_lines(path, lines);
    }
    std::string dir() const { return dir_.string(); }

    fs::path dir_;
};

// Reads the shipped tree in place and writes nothing, so it needs no temporary directory.
TEST(DataCheckShipped, TheShippedTreeIsSound) {
    const CheckRun run = run_check(NORVALIX_DATA_DIR);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.findings.empty()) << run.output;
    EXPECT_EQ(run.summary, clean_summary());
}

// The fault tests rest on this one: they start from the same tree and take each finding to come
// from the one file they change.
TEST_F(DataCheckTest, ASoundTreePasses) {
    write_tree(sound_tree());
    const CheckRun run = run_check(dir());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.findings.empty()) << run.output;
    EXPECT_EQ(run.summary, clean_summary());
}

// An empty directory gives one finding, for "qavlin" as a whole, and not one for each catalogued
// file.
TEST_F(DataCheckTest, ADirectoryWithoutATreeFails) {
    const CheckRun run = run_check(dir());
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.findings.size(), 1u) << run.output;
    EXPECT_EQ(run.findings[0].rfind("qavlin: ", 0), 0u) << run.output;
}

// Data bytes reach the report as the screens show them: a title-setting escape sequence in a
// heading code, and the one-byte CSI, come out as glyphs in UTF-8 and as "?" in ASCII.
TEST_F(DataCheckTest, TheReportShowsDataBytesAsGlyphsNeverAsControls) {
    write_tree(sound_tree());
    write_lines(path(family_entries),
                {"57.41.001  Agrotis ipsilon", "", "*\x1b]0;PWN\x07", "  \x9b" "2J"});
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
        std::ostringstream out;
        check_data_tree(dir(), out, utf8);
        const std::string report = out.str();
        const std::string shown = utf8 ? "\xe2\x86\x90]0;PWN\xe2\x80\xa2" : "?]0;PWN?";
        EXPECT_NE(report.find("qavlin/ord57/5741:3: heading code \"*" + shown + "\""),
                  std::string::npos)
            << report;
        for (std::size_t i = 0; i < report.size(); ++i) {
            const auto byte = static_cast<unsigned char>(report[i]);
            EXPECT_TRUE(byte == '\n' || (byte >= 32 && byte != 127)) << "byte " << int(byte);
            if (!utf8) {
                EXPECT_LT(byte, 0x80) << "byte " << int(byte);
            }
            // A C1 control in UTF-8 is 0xc2 then 0x80 to 0x9f.
            if (byte == 0xc2 && i + 1 < report.size()) {
                EXPECT_GE(static_cast<unsigned char>(report[i + 1]), 0xa0) << report;
            }
        }
    }
}

// A data file that is a loop of symbolic links is reported as that, not as a missing file.
TEST_F(DataCheckTest, ASymbolicLinkLoopIsReportedAsWhatItIs) {
    write_tree(sound_tree());
    const fs::path intro = dir_ / platform_path(path(introduction));
    fs::remove(intro);
    fs::create_symlink(intro.filename(), intro);
    const CheckRun run = run_check(dir());
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.findings.size(), 1u) << run.output;
    EXPECT_EQ(run.findings[0], "qavlin/notes/intro: cannot be opened (error 53, " +
                                   std::string(std::strerror(ELOOP)) +
                                   "): it is opened by the Notes menu, choice 2, and the "
                                   "program would ask for the proper disk at the interactive "
                                   "viewer")
        << run.output;
}

// A fault on every line of a long file: the report lists a bounded number of them and counts
// the rest, so that its memory stays flat; the summary counts them all.
TEST_F(DataCheckTest, FindingsPastTheBoundOfAFileAreCountedNotListed) {
    write_tree(sound_tree());
    const std::size_t extra = 7;
    Lines lines = {"TITLE", ""};
    for (std::size_t i = 0; i < checking::kept_findings_per_file + extra; ++i) {
        lines.push_back("a\ttab");
    }
    write_lines(path(introduction), lines);
    const CheckRun run = run_check(dir());
    EXPECT_EQ(run.findings.size(), checking::kept_findings_per_file + 1) << run.output;
    EXPECT_EQ(run.findings.back(), "qavlin/notes/intro: and " + std::to_string(extra) +
                                       " problems and 0 warnings more, not listed");
    EXPECT_EQ(run.summary, "checked " + std::to_string(data_files().size()) + " files: " +
                               std::to_string(checking::kept_findings_per_file + extra) +
                               " problems, 0 warnings");
}

// One fault in one file: the lines that replace it (or its bytes, or its absence), where the
// checker must report it and a piece of the message. A warning alone leaves the status 0.
struct Fault {
    const char* name;
    DataFileId file;
    // Written when neither `absent` nor `bytes` is set. write_lines adds CR LF to each line, so a
    // fault in the line ends themselves needs `bytes`. The defaults let a fault name just the
    // fields it needs, in the order they are declared here.
    Lines lines = {};
    std::optional<std::string> bytes = std::nullopt;
    bool absent = false;
    bool absent_directory = false;  // its directory goes too
    int line = 0;              // the line where it is reported; 0 for the file as a whole
    const char* message = "";  // a piece of the message; "warning: " first for a warning
    int status = 1;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Fault. A parameter is then printed as its name rather than as raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

Lines sections_with(std::initializer_list<std::string> body) {
    Lines lines = {"@9", "", "SECTIONS", ""};
    lines.insert(lines.end(), body);
    return lines;
}

const std::vector<Fault>& faults() {
    static const std::vector<Fault> all = {
        // Files that a screen opens and cannot.
        {.name = "missing file", .file = introduction, .absent = true,
         .line = 0,
         .message = "cannot be opened (error 53, file not found): it is opened by the Notes "
                    "menu, choice 2"},
        {.name = "missing directory", .file = second_tour_entries, .absent = true,
         .absent_directory = true,
         .line = 0, .message = "cannot be opened (error 76, path not found)"},
        // Bytes.
        {.name = "bare line feed", .file = introduction,
         .bytes = "TITLE\r\n\r\nline\nmore\r\n", .line = 3,
         .message = "a line feed without a carriage return (column 5)"},
        {.name = "bare carriage return", .file = introduction,
         .bytes = "TITLE\r\n\r\nbody\rnext\r\n", .line = 3,
         .message = "ended by a carriage return without a line feed"},
        {.name = "no line end at the end", .file = introduction,
         .bytes = "TITLE\r\n\r\nbody", .line = 3,
         .message = "the last line is not ended by CR LF"},
        {.name = "Ctrl-Z after the last line", .file = introduction,
         .bytes = "TITLE\r\n\r\nbody\r\n\x1a", .line = 4,
         .message = "a Ctrl-Z ends the readable part of the file"},
        {.name = "Ctrl-Z inside a line", .file = introduction,
         .bytes = "TITLE\r\n\r\nbo\x1a" "dy\r\n", .line = 3,
         .message = "a Ctrl-Z ends the readable part of the file: the 4 bytes after it"},
        {.name = "tab", .file = introduction, .bytes = "TITLE\r\n\r\nx\ty\r\n",
         .line = 3, .message = "a tab (column 2)"},
        // Lengths.
        {.name = "long title", .file = introduction,
         .lines = {long_line(81), "", "body"}, .line = 1,
         .message = "title of 81 characters, over the 80 of a row"},
        {.name = "long list line", .file = plants_letter_list, .lines = {"Rose", long_line(81)},
         .line = 2, .message = "line of 81 characters"},
        {.name = "long section line", .file = infecting_plants,
         .lines = sections_with({"75) Wanted", "    " + long_line(77)}),
         .line = 6, .message = "line of 81 characters"},
        {.name = "long ID line", .file = second_tour_entries,
         .lines = {"61.19.056  " + long_line(70), "", "  text"}, .line = 1,
         .message = "ID line of 81 characters"},
        {.name = "long header text", .file = organism_entries,
         .lines = {"#20   " + long_line(81), "", "bc   20"}, .line = 1,
         .message = "header text of 81 characters"},
        // Too few lines.
        {.name = "entry file of one line", .file = introduction, .lines = {"TITLE"},
         .line = 0,
         .message = "has 1 line; an entry file needs at least 2 (the title and a line not "
                    "shown): the program would end with an error at the interactive viewer"},
        {.name = "section list of three lines", .file = infecting_plants,
         .lines = {"@9", "", "75) TITLE"}, .line = 0,
         .message = "has 3 lines; a section list file needs at least 4"},
        {.name = "list file of one line", .file = order_list, .lines = {"ORDERS"},
         .line = 0, .message = "has 1 line; a list file needs at least 2"},
        // What the tours ask for.
        {.name = "section replaced by the next", .file = infecting_plants,
         .lines = sections_with({" 1) First", "76) Next"}), .line = 6,
         .message = "the impact-on-plants tour asks for section 75, not found: the "
                    "numbered-section viewer would show this line, numbered 76, instead"},
        {.name = "no section high enough", .file = worms,
         .lines = sections_with({" 1) First", "36) Last"}), .line = 0,
         .message = "choice 5 of the pathogens/commensals and parasitic worms menu asks for "
                    "section 37, not found"},
        {.name = "ID number missing", .file = second_tour_entries,
         .lines = {"61.19.055  Another bee", "", "  text"}, .line = 0,
         .message = "the taxonomic index tour asks for 61.19.056, not found: the program "
                    "would end at the ID-number entry display"},
        {.name = "wanted ID line last", .file = family_entries,
         .lines = {"57.41.001  Agrotis ipsilon"}, .line = 1,
         .message = "the ID line is the last line"},
        {.name = "family line missing", .file = family_list,
         .lines = {"FAMILIES", "", "Owlet Moths [Family Noctuidae] 57.42.000"},
         .line = 0,
         .message = "the taxonomic index tour asks for the family line of 57.41.000, not "
                    "found: the program would end at the family search"},
        {.name = "family line without a name", .file = family_list,
         .lines = {"FAMILIES", "", "57.41.000"}, .line = 3,
         .message = "holds the ID number alone: the program would end with an error"},
        {.name = "commercial entry missing", .file = organism_entries,
         .lines = {"#21   Another organism", "", "bc   20"}, .line = 0,
         .message = "the suppliers and organisms tours ask for entry 20, not found: the "
                    "program would end with an error (input past end of file) at the "
                    "commercial entry display"},
        // Order.
        {.name = "sections out of order", .file = direct_effects,
         .lines = sections_with({" 8) Wanted", "12) Later", " 9) Earlier"}),
         .line = 7,
         .message = "section 9 out of ascending order, after section 12 on line 6"},
        {.name = "reference list out of order", .file = organism_reference_list,
         .lines = {"  1  First", "  5  Fifth", " 20  Twentieth", " 10  Tenth"},
         .line = 4,
         .message = "number 10 out of ascending order, after 20 on line 3"},
        // References, resolved forward only.
        {.name = "reference to a number the list lacks", .file = organism_entries,
         .lines = {"#20   Organism", "", "bc   2"}, .line = 3,
         .message = "the reference to 2 resolves to qavlin/bctrade/bcsups.lst:2, which is "
                    "number 20"},
        {.name = "references out of order", .file = organism_entries,
         .lines = {"#20   Organism", "", "bc   20", "bc   1"}, .line = 4,
         .message = "the reference to 1 runs past the end of qavlin/bctrade/bcsups.lst: the "
                    "program would end with an error at the commercial entry display"},
        {.name = "reference past the end", .file = supplier_entries,
         .lines = {"#20  Supplier", "", "bc   21"}, .line = 3,
         .message = "the reference to 21 runs past the end of qavlin/bctrade/bcorgs.lst"},
        {.name = "reference number in positions 3 to 5", .file = supplier_entries,
         .lines = {"#20  Supplier", "", "bc20"}, .line = 3,
         .message = "holds no number from position 6 on"},
        // Heading codes.
        {.name = "star code beyond the table", .file = family_entries,
         .lines = {"57.41.001  Agrotis", "", "*37", "  text"}, .line = 3,
         .message = "heading code \"*37\" is no code: it is shown as \"ORGANIC MATTER AS "
                    "FOOD\", the heading of *3"},
        {.name = "star code that matches none", .file = family_entries,
         .lines = {"57.41.001  Agrotis", "", "  text", "*0"}, .line = 4,
         .message = "heading code \"*0\" matches no code (*1 to *36): it is shown as stored"},
        // Heading codes in the order of the notes on adding text.
        {.name = "text ahead of the synonyms", .file = family_entries,
         .lines = {"57.41.001  Agrotis ipsilon", "", "  [Family Noctuidae]", "  Worldwide.",
                   "*1", "  Agrotis ypsilon."},
         .line = 4,
         .message = "warning: text ahead of the synonyms (*1 on line 5): *1 comes first",
         .status = 0},
        {.name = "prey heading with no *18 in its own entry", .file = second_tour_entries,
         .lines = {"61.19.055  Apis cerana", "", "*18", "*20", "  Wax moths.",
                   "61.19.056  Apis mellifera", "", "*1", "  Apis mellifica.", "*21", "  Fish."},
         .line = 10,
         .message = "warning: heading code *21 with no *18 above it in its entry",
         .status = 0},
        {.name = "#1 with no *18 above it", .file = second_tour_entries,
         .lines = {"61.19.056  Apis mellifera", "", "#1", "  Stings wasps."},
         .line = 3,
         .message = "warning: heading code #1 with no *18 above it in its entry",
         .status = 0},
        {.name = "heading codes out of order", .file = family_entries,
         .lines = {"57.41.001  Agrotis ipsilon", "", "*1", "  Agrotis ypsilon.", "*31",
                   "  Parasites.", "*8", "  Corn."},
         .line = 7,
         .message = "warning: heading code *8 after *31 on line 5: the heading codes of an "
                    "entry ascend",
         .status = 0},
        {.name = "commercial code in an ID entry", .file = second_tour_entries,
         .lines = {"61.19.056  Apis", "", "*bc1"}, .line = 3,
         .message = "matches no code"},
        {.name = "commercial code with a blank after it", .file = organism_entries,
         .lines = {"#20   Organism", "", "*bc8 ", "bc   20"}, .line = 3,
         .message = "\"*bc8 \" is not exactly a heading code"},
        {.name = "commercial code in capitals", .file = supplier_entries,
         .lines = {"#20  Supplier", "", "*BC1"}, .line = 3,
         .message = "\"*BC1\" is not exactly a heading code"},
        {.name = "commercial code beyond the table", .file = supplier_entries,
         .lines = {"#20  Supplier", "", "*bc9"}, .line = 3,
         .message = "\"*bc9\" is not exactly a heading code"},
        // ID numbers.
        {.name = "short ID number", .file = family_entries,
         .lines = {"57.41.001  Agrotis", "", "  text", "57.41.02  Another", "", "  text"},
         .line = 4,
         .message = "holds no ID number of the form dd.dd.ddd in positions 1 to 9"},
        {.name = "family ID of the wrong form", .file = family_list,
         .lines = {"FAMILIES", "", "Owlet Moths 57.41.000", "Tiger Moths 57.4.000"},
         .line = 4,
         .message = "family ID \"57.4.000\" not of the form dd.dd.ddd"},
        {.name = "blank after the family ID", .file = family_list,
         .lines = {"FAMILIES", "", "Owlet Moths 57.41.000 "}, .line = 3,
         .message = "a blank after the family ID 57.41.000"},
        // Likely mistakes: shown, but not as meant.
        {.name = "section text that begins with a number", .file = infecting_plants,
         .lines = sections_with({"75) Wanted", "    2 generations a year"}),
         .line = 6,
         .message = "warning: a text line that begins with a positive number (2): it would end "
                    "its section early",
         .status = 0},
        {.name = "name missing from its index", .file = family_entries,
         .lines = {"57.41.001  Agrotis ipsilon, Black Cutworm", "", "  text",
                   "57.41.044  Acronicta americana (Harris)", "", "  text"},
         .line = 4,
         .message = "warning: \"Acronicta americana\" (57.41.044) is missing from the index of "
                    "scientific names for A, qavlin/azsci/asci",
         .status = 0},
        {.name = "entry body that begins with a number", .file = second_tour_entries,
         .lines = {"61.19.056  Apis", "", "  text", "1990 was a bad year."},
         .line = 4,
         .message = "warning: begins with a positive number (1990): it would end the entry "
                    "early",
         .status = 0},
    };
    return all;
}

class DataCheckFaultTest : public DataCheckTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(DataCheckFaultTest, IsReportedAtItsFileAndLineAlone) {
    const Fault& fault = GetParam();
    write_tree(sound_tree());
    const std::string data_file = path(fault.file);
    const fs::path file_path = dir_ / platform_path(data_file);
    if (fault.absent) {
        fs::remove(file_path);
        if (fault.absent_directory) fs::remove_all(file_path.parent_path());
    } else if (fault.bytes) {
        write_bytes(data_file, *fault.bytes);
    } else {
        write_lines(data_file, fault.lines);
    }
    const CheckRun run = run_check(dir());
    EXPECT_EQ(run.status, fault.status) << run.output;
    const std::string file = platform_path(data_file);
    const std::string at =
        (fault.line == 0 ? file : file + ":" + std::to_string(fault.line)) + ": ";
    const bool found = std::any_of(run.findings.begin(), run.findings.end(), [&](const auto& f) {
        return f.rfind(at, 0) == 0 && f.find(fault.message) != std::string::npos;
    });
    EXPECT_TRUE(found) << "expected at " << at << ": " << fault.message << "\n" << run.output;
    // Beyond its file only an index line may be reported, whose entry the fault took away.
    for (const std::string& finding : run.findings) {
        if (finding.find("has no entry in " + file + ":") != std::string::npos) continue;
        EXPECT_EQ(finding.rfind(file, 0), 0u) << "reported beyond " << file << ":\n" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(DataCheck, DataCheckFaultTest, ::testing::ValuesIn(faults()),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             // GoogleTest needs parameter names without blanks or punctuation,
                             // each of them unique. "Ctrl-Z inside a line" becomes
                             // "Ctrl_Z_inside_a_line"; two fault names that differ in punctuation
                             // alone would clash.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // isalnum is undefined for negative values other than EOF, and a
                                 // plain char can be negative, hence the cast.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The checker's own split of the bytes must give the lines the reader gives, or its line
// numbers would point beside the faults; and so whatever the size of the blocks it reads.
TEST(DataCheckLines, SplitAsTheReaderSplitsThemInBlocksOfAnySize) {
    static HeadlessBackend backend;
    attach_backend(backend);
    const std::vector<std::string> cases = {
        "",
        "abc\r\ndef",
        "abc\r\ndef\r\n",
        "\r\n\r\n",
        "a\rb\rc",
        "a\r\r\n",
        "a\n\rb\r\n",
        "a\n\r\nb",
        "a\n\0\rb\r\n"s,
        "a\n\0\0\0\rb\r\n"s,
        "a\0b\r\n"s,
        "\0"s,
        "ab\x1a" "cd",
        "\x1a" "abc",
        "ab\r\n\x1a",
    };
    for (const std::string& bytes : cases) {
        const MemoryTree tree = {{"qavlin/scan", bytes}};
        read_from_memory(&tree);
        std::vector<std::string> read;
        open_for_reading(1, "qavlin\\scan");
        while (!at_end_of_file(1)) read.emplace_back(read_file_line(1));
        close_all_files();
        read_from_memory(nullptr);
        for (std::size_t block : {1u, 2u, 3u, 5u, 4096u}) {
            checking::check_from_memory(&tree, block);
            checking::LineStream stream("qavlin/scan");
            std::vector<std::string> split;
            while (const checking::StreamLine* line = stream.next()) {
                split.emplace_back(line->text);
                EXPECT_EQ(line->length, line->text.size());
            }
            checking::check_from_memory(nullptr);
            EXPECT_EQ(split, read) << testing::PrintToString(bytes) << " in blocks of " << block;
        }
    }
}

// Of a long line the first bytes are kept and the whole is measured: its length without its
// NULs, and where its first tab and line feed stand, wherever the blocks end.
TEST(DataCheckLines, ALongLineIsKeptInPartAndMeasuredWhole) {
    const std::size_t kept = checking::kept_line_bytes;
    std::string line = std::string(kept - 1, 'a') + std::string(10, '\0') + "b\tc\nd";
    const MemoryTree tree = {{"f", line + "\r\nnext\r\n"}};
    for (std::size_t block : {7u, 4096u}) {
        checking::check_from_memory(&tree, block);
        checking::LineStream stream("f");
        const checking::StreamLine* first = stream.next();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->text, std::string(kept - 1, 'a') + "b");
        EXPECT_EQ(first->length, kept + 4);
        EXPECT_TRUE(first->cut());
        EXPECT_TRUE(first->nul);
        EXPECT_EQ(first->tab, kept + 1);
        EXPECT_EQ(first->bare_line_feed, kept + 3);
        EXPECT_EQ(first->end, checking::LineEnd::cr_lf);
        const checking::StreamLine* second = stream.next();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->text, "next");
        EXPECT_EQ(stream.next(), nullptr);
        checking::check_from_memory(nullptr);
    }
}

}  // namespace
}  // namespace norvalix::test

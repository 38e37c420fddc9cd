// The command line: each mode with its options, and every way a command line is refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program/data_directory.h"
#include "program/messages.h"
#include "program/options.h"

namespace norvalix {
namespace {

std::vector<std::string_view> words_of(const std::string& line) {
    static std::vector<std::string> storage;  // the words outlive the call
    storage.clear();
    std::istringstream in(line);
    for (std::string word; in >> word;) storage.push_back(word == "''" ? "" : word);
    return {storage.begin(), storage.end()};
}

// What a command line comes to: the mode and the options kept, written out in one line.
std::string outcome(const std::string& line) {
    try {
        const Options o = parse_options(words_of(line));
        std::string words;
        for (const std::string& word : o.words) words += word + ",";
        return "mode " + std::to_string(static_cast<int>(o.mode)) + " data[" + o.data_dir +
               "] printer[" + o.printer + "] pause " + std::to_string(o.pace.seconds) +
               (o.pace.step ? " step" : "") + " record[" + o.record + "]" +
               (o.overwrite ? " overwrite" : "") +
" words[" + words + "] check[" +
               o.check_dir + "]";
    } catch (const UsageError& error) {
        return std::string("refused: ") + error.what();
    }
}

struct Case {
    const char* line;
    const char* expected;
};

TEST(Options, EachModeKeepsWhatItIsGiven) {
    const Case cases[] = {
        {"", "mode 0 data[] printer[] pause 0 record[] words[] check[]"},
        {"--data-dir d --printer p --pause 20 --record r.cast --overwrite",
         "mode 0 data[d] printer[p] pause 20 record[r.cast] overwrite words[] check[]"},
        {"--data-dir=d --printer=p --pause=7 --record=r",
         "mode 0 data[d] printer[p] pause 7 record[r] words[] check[]"},
        {"--step", "mode 0 data[] printer[] pause 0 step record[] words[] check[]"},
        {"--search black cutworm --data-dir d",
         "mode 1 data[d] printer[] pause 0 record[] words[black,cutworm,] check[]"},
        {"--data-dir d --search x", "mode 1 data[d] printer[] pause 0 record[] words[x,] check[]"},
        {"--check", "mode 2 data[] printer[] pause 0 record[] words[] check[]"},
        {"--check data", "mode 2 data[] printer[] pause 0 record[] words[] check[data]"},
        {"--check=data", "mode 2 data[] printer[] pause 0 record[] words[] check[data]"},
        {"--check --data-dir d", "mode 2 data[d] printer[] pause 0 record[] words[] check[]"},
        // --help and --version answer where they stand, whatever follows.
        {"--help --bogus", "mode 3 data[] printer[] pause 0 record[] words[] check[]"},
        {"--search x -h", "mode 3 data[] printer[] pause 0 record[] words[x,] check[]"},
        {"-V", "mode 4 data[] printer[] pause 0 record[] words[] check[]"},
        {"--html site --data-dir d", "mode 5 data[d] printer[] pause 0 record[] words[] check[]"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c.line), c.expected) << c.line;
}

TEST(Options, RefusedCommandLinesSayWhy) {
    const Case cases[] = {
        // values missing, empty or wrong
        {"--data-dir", "--data-dir needs a value"},
        {"--pause --data-dir X", "--pause needs a value"},
        {"--record --step", "--record needs a value"},
        {"--data-dir ''", "--data-dir needs a value, not an empty one"},
        {"--data-dir=", "--data-dir needs a value, not an empty one"},
        {"--printer ''", "--printer needs a value, not an empty one"},
        {"--check ''", "--check needs a value, not an empty one"},
        {"--html", "--html needs a value"},
        {"--html ''", "--html needs a value, not an empty one"},
        {"--pause 0", "--pause takes a whole number of seconds from 1 to 59, not '0'"},
        {"--pause 60", "--pause takes a whole number of seconds from 1 to 59, not '60'"},
        {"--pause 5s", "--pause takes a whole number of seconds from 1 to 59, not '5s'"},
        {"--step=1", "--step takes no value after '='"},
        {"--search", "--search needs at least one word"},
        {"--search --data-dir d", "--search needs at least one word"},
        {"--search a '' b", "--search takes no empty word"},
        // options that do not go together
        {"--pause 5 --step", "--pause and --step cannot be given together"},
        {"--check --search x", "--check and --search cannot be given together"},
        {"--search x --check", "--search and --check cannot be given together"},
        {"--search x --record F", "--record does not apply to --search"},
        {"--search x --printer P", "--printer does not apply to --search"},
        {"--search x --pause 5", "--pause does not apply to --search"},
        {"--check --step", "--step does not apply to --check"},
        {"--search x --lines", "--lines does not apply to --search"},
        {"--overwrite", "--overwrite applies only with --record"},
        {"--html site --step", "--step does not apply to --html"},
        {"--html site --check", "--html and --check cannot be given together"},
        {"--check data --data-dir d",
         "--check DIR and --data-dir DIR both name the data directory"},
        // words that are no options
        {"--bogus", "unknown option '--bogus'"},
        {"--bogus=1", "unknown option '--bogus'"},
        {"-x", "unknown option '-x'"},
        {"data", "stray word 'data': it is no option, nor the value of one"},
        {"--check data extra", "stray word 'extra' after --check data"},
        {"--data-dir d e", "stray word 'e' after --data-dir d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.line), std::string("refused: ") + c.expected) << c.line;
    }
}

TEST(Options, HelpNamesEveryOptionOfTheTable) {
    const std::string help = help_text("/usr/share/norvalix");
    for (const char* option : {"--data-dir", "--printer", "--pause", "--step", "--record",
                               "--overwrite", "--lines", "--search", "--check", "--html", "--help",
                               "--version"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_NE(help.find("/usr/share/norvalix."), std::string::npos);
}

TEST(Messages, LinesBreakAtAWordWithinEightyColumns) {
    const std::string long_path(90, 'p');
    const Case cases[] = {
        {"short", "norvalix: short\n"},
        // 80 columns exactly stay on one line; one more breaks before the last word
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbb end",
         "norvalix: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n"
         "bbbbbbbbbb end\n"},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa b",
         "norvalix: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa b\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(message_lines(c.line), c.expected) << c.line;
    // A word longer than a line stands alone, whole.
    EXPECT_EQ(message_lines("in '" + long_path + "' here"),
              "norvalix: in\n'" + long_path + "'\nhere\n");
}

TEST(DataDirectory, TheCheckoutIsTheBuildDirectorysParent) {
    const Case cases[] = {
        {"/src/norvalix/build/norvalix", "/src/norvalix/data"},
        {"/src/norvalix/build-clang/norvalix", "/src/norvalix/data"},
        {"/usr/bin/norvalix", "/usr/data"},
        {"/norvalix", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(checkout_data_dir(c.line), c.expected) << c.line;
    EXPECT_EQ(data_tree_places("/src/n/build/norvalix", "/usr/share/norvalix"),
              (std::vector<std::string>{".", "/src/n/data", "/usr/share/norvalix"}));
    EXPECT_EQ(data_tree_places("/norvalix", "/usr/share/norvalix"),
              (std::vector<std::string>{".", "/usr/share/norvalix"}));
}

}  // namespace
}  // namespace norvalix

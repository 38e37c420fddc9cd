// The command line: which mode the program runs in and the options that go with it.
//
// Every option is one row of the table in options.cpp, which says what it takes and in which
// modes it may be given; an option that does not apply to the mode chosen is refused, not
// ignored. A new mode is a value of `Mode`, a row of the table and a line of the help text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screens/pace.h"

namespace norvalix {

/// What the program does. Each mode but the screens is chosen by the option of its name.
enum class Mode {
    screens,  ///< no mode option: the demonstration in the terminal
    search,   ///< --search WORDS...
    check,    ///< --check [DIR]
    help,     ///< --help, -h
    version,  ///< --version, -V
    html,     ///< --html DIR
    show,     ///< --show WHAT
};

struct Options {
    Mode mode = Mode::screens;
    std::string data_dir;            ///< --data-dir DIR; empty when not given
    std::string printer;             ///< --printer PATH
    Pace pace;                       ///< --pause SECONDS, --step
    std::string record;              ///< --record FILE
    bool overwrite = false;          ///< --overwrite: --record may replace an existing file
    bool lines = false;              ///< --lines: the screen as plain lines, answers as lines
    std::vector<std::string> words;  ///< --search WORDS...
    std::vector<std::string> what;   ///< --show WHAT: one argument, or two words
    std::string check_dir;           ///< --check's DIR; empty when not given
    std::string site_dir;            ///< --html DIR
};

/// A command line the program cannot run: the message says why, without the program's name.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The options of `arguments` (the command line without the program's name). --help and
/// --version end the reading where they stand. Throws UsageError.
Options parse_options(const std::vector<std::string_view>& arguments);

/// The text of --help; `installed_data_dir` is the data directory of the installed program.
std::string help_text(std::string_view installed_data_dir);

}  // namespace norvalix

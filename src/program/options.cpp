// The reading of the command line, driven by one table of the options.
#include "program/options.h"

#include <optional>

namespace norvalix {
namespace {

// A set of modes, one bit each.
using Modes = unsigned;
constexpr Modes in(Mode mode) { return 1u << static_cast<unsigned>(mode); }
template <typename... More>
constexpr Modes in(Mode mode, More... more) {
    return in(mode) | in(more...);
}

enum class Takes {
    nothing,         // --step
    value,           // --printer PATH or --printer=PATH
    optional_value,  // --check [DIR]: the next word when it is no option
    words,           // --search WORDS...: the words up to the next option
};

using Store = void (*)(Options&, const std::string& value);

struct Rule {
    std::string_view name;
    Takes takes;
    std::optional<Mode> chooses;  // the mode the option selects, if it is a mode's option
    Modes applies;                // for any other option, the modes it may be given in
    Store store;
};

// The value of --pause: a whole number of seconds from 1 to 59.
void store_pause(Options& options, const std::string& text) {
    const bool digits =
        text.size() <= 2 && text.find_first_not_of("0123456789") == std::string::npos;
    const int seconds = digits ? std::stoi(text) : 0;
    if (seconds < 1 || seconds > 59) {
        throw UsageError("--pause takes a whole number of seconds from 1 to 59, not '" + text +
                         "'");
    }
    options.pace.seconds = seconds;
}

constexpr Modes with_data = in(Mode::screens, Mode::search, Mode::check, Mode::html, Mode::show);
// The modes that show screens in the terminal or as lines.
constexpr Modes with_screens = in(Mode::screens, Mode::show);

const Rule rules[] = {
    {"--help", Takes::nothing, Mode::help, 0, nullptr},
    {"-h", Takes::nothing, Mode::help, 0, nullptr},
    {"--version", Takes::nothing, Mode::version, 0, nullptr},
    {"-V", Takes::nothing, Mode::version, 0, nullptr},
    {"--search", Takes::words, Mode::search, 0,
     [](Options& o, const std::string& word) { o.words.push_back(word); }},
    {"--check", Takes::optional_value, Mode::check, 0,
     [](Options& o, const std::string& dir) { o.check_dir = dir; }},
    {"--html", Takes::value, Mode::html, 0,
     [](Options& o, const std::string& dir) { o.site_dir = dir; }},
    {"--show", Takes::words, Mode::show, 0,
     [](Options& o, const std::string& word) { o.what.push_back(word); }},
    {"--data-dir", Takes::value, std::nullopt, with_data,
     [](Options& o, const std::string& dir) { o.data_dir = dir; }},
    {"--printer", Takes::value, std::nullopt, with_screens,
     [](Options& o, const std::string& path) { o.printer = path; }},
    {"--pause", Takes::value, std::nullopt, in(Mode::screens), store_pause},
    {"--step", Takes::nothing, std::nullopt, in(Mode::screens),
     [](Options& o, const std::string&) { o.pace.step = true; }},
    {"--record", Takes::value, std::nullopt, with_screens,
     [](Options& o, const std::string& file) { o.record = file; }},
    {"--overwrite", Takes::nothing, std::nullopt, with_screens,
     [](Options& o, const std::string&) { o.overwrite = true; }},
    {"--lines", Takes::nothing, std::nullopt, with_screens,
     [](Options& o, const std::string&) { o.lines = true; }},
};

const Rule* rule_named(std::string_view name) {
    for (const Rule& rule : rules) {
        if (rule.name == name) return &rule;
    }
    return nullptr;
}

// A word that stands where a value could be but is the next option: the value was forgotten.
bool is_option(std::string_view word) { return word.starts_with("-") && word.size() > 1; }

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The options given beside the mode, and which option chose the mode.
struct Given {
    std::vector<const Rule*> options;
    const Rule* mode_option = nullptr;
    std::string last_with_value;  // the option and value the last word was, "--check data"
};

// Rules between options that the table cannot say.
void check_combinations(const Options& options, const Given& given) {
    const std::string_view mode_name =
        given.mode_option ? given.mode_option->name : "the demonstration";
    for (const Rule* rule : given.options) {
        if ((rule->applies & in(options.mode)) == 0) {
            throw UsageError(std::string(rule->name) + " does not apply to " +
                             std::string(mode_name));
        }
    }
    if (options.pace.seconds != 0 && options.pace.step) {
        throw UsageError("--pause and --step cannot be given together");
    }
    if (options.overwrite && options.record.empty()) {
        throw UsageError("--overwrite applies only with --record");
    }
    if (options.mode == Mode::search && options.words.empty()) {
        throw UsageError("--search needs at least one word");
    }
    if (!options.check_dir.empty() && !options.data_dir.empty()) {
        throw UsageError("--check DIR and --data-dir DIR both name the data directory");
    }
}

}  // namespace

Options parse_options(const std::vector<std::string_view>& arguments) {
    Options options;
    Given given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        std::string_view name = word;
        std::optional<std::string> inline_value;  // --name=VALUE
        const std::size_t equals = word.find('=');
        if (word.starts_with("--") && equals != word.npos) {
            name = word.substr(0, equals);
            inline_value = std::string(word.substr(equals + 1));
        }
        const Rule* rule = rule_named(name);
        if (rule == nullptr) {
            if (is_option(word)) throw UsageError("unknown option " + quoted(name));
            if (!given.last_with_value.empty()) {
                throw UsageError("stray word " + quoted(word) + " after " + given.last_with_value);
            }
            throw UsageError("stray word " + quoted(word) +
                             ": it is no option, nor the value of one");
        }
        given.last_with_value.clear();
        if (inline_value && (rule->takes == Takes::nothing || rule->takes == Takes::words)) {
            throw UsageError(std::string(rule->name) + " takes no value after '='");
        }
        if (rule->chooses) {
            if (*rule->chooses == Mode::help || *rule->chooses == Mode::version) {
                options.mode = *rule->chooses;
                return options;
            }
            if (given.mode_option && given.mode_option->chooses != rule->chooses) {
                throw UsageError(std::string(given.mode_option->name) + " and " +
                                 std::string(rule->name) + " cannot be given together");
            }
            options.mode = *rule->chooses;
            given.mode_option = rule;
        } else {
            given.options.push_back(rule);
        }
        std::optional<std::string> value = inline_value;
        switch (rule->takes) {
            case Takes::nothing:
                break;
            case Takes::value:
                if (!value) {
                    if (i + 1 >= arguments.size() || is_option(arguments[i + 1])) {
                        throw UsageError(std::string(rule->name) + " needs a value");
                    }
                    value = std::string(arguments[++i]);
                }
                break;
            case Takes::optional_value:
                if (!value && i + 1 < arguments.size() && !is_option(arguments[i + 1])) {
                    value = std::string(arguments[++i]);
                }
                break;
            case Takes::words:
                while (i + 1 < arguments.size() && !is_option(arguments[i + 1])) {
                    const std::string_view next = arguments[++i];
                    if (next.empty()) {
                        throw UsageError(std::string(rule->name) + " takes no empty word");
                    }
                    rule->store(options, std::string(next));
                }
                continue;
        }
        if (value) {
            if (value->empty()) {
                throw UsageError(std::string(rule->name) + " needs a value, not an empty one");
            }
            given.last_with_value = std::string(rule->name) + " " + *value;
        }
        if (rule->store != nullptr) rule->store(options, value.value_or(std::string()));
    }
    check_combinations(options, given);
    return options;
}

std::string help_text(std::string_view installed_data_dir) {
    return "Usage: norvalix [--data-dir DIR] [--printer PATH] [--pause SECONDS | --step]\n"
           "                [--record FILE [--overwrite]]\n"
           "       norvalix --lines [--data-dir DIR] [--printer PATH]\n"
           "                [--pause SECONDS | --step] [--record FILE [--overwrite]]\n"
           "       norvalix --search WORDS... [--data-dir DIR]\n"
           "       norvalix --check [DIR] | --check --data-dir DIR\n"
           "       norvalix --html DIR [--data-dir DIR]\n"
           "       norvalix --show WHAT [--data-dir DIR] [--lines] [--printer PATH]\n"
           "                [--record FILE [--overwrite]]\n"
           "       norvalix --help | --version | -V\n"
           "\n"
           "The demonstration edition of a reference work on the feeding relations of\n"
           "insects and their kin, shown in an 80 by 25 terminal. The data tree qavlin/ is\n"
           "read from the directory that --data-dir names, else from the first of these\n"
           "that holds qavlin/: the current directory; data/ in the directory above the\n"
           "program's own (a build of a checkout); the installed data directory,\n" +
           std::string(installed_data_dir) +
           ".\n"
           "\n"
           "  --data-dir DIR   read the data tree from DIR, the directory that holds qavlin/\n"
           "  --printer PATH   the file or device that printer echo (Ctrl-P) appends to\n"
           "  --pause SECONDS  make every automated pause of a tour last SECONDS (1 to 59)\n"
           "                   instead of 5, e.g. --pause 20 to read each page at leisure\n"
           "  --step           make every automated pause wait for ENTER instead,\n"
           "                   e.g. norvalix --step\n"
           "  --record FILE    record the session into FILE for replay (asciicast v2),\n"
           "                   e.g. --record tour.cast, then: asciinema play tour.cast;\n"
           "                   a new file, never one inside the data tree\n"
           "  --overwrite      let --record replace an existing file\n"
           "  --lines          run as usual, but write the screen as plain lines of text on\n"
           "                   standard output at each wait (only the rows that changed; no\n"
           "                   rules, boxes or shading) and read each answer as a line from\n"
           "                   standard input: for screen readers, braille displays and\n"
           "                   scripts. The end of the input acts as Ctrl-Break. Example:\n"
           "                   printf '\\n7\\n' | norvalix --lines\n"
           "  --search WORDS...  print every line of the work that holds all the words,\n"
           "                   whatever their case, as path:line: text, and below it the\n"
           "                   menus whose screens show it, or the --show that shows it;\n"
           "                   no terminal needed; exit 0 when found, else 1. Example:\n"
           "                   norvalix --search mammals predators\n"
           "  --show WHAT      show one entry, section or file on its own screen, a page\n"
           "                   at a time: ENTER for the next page, 0 to end. WHAT is an\n"
           "                   ID number (57.41.008), a section (qavlin/eipl/eipl9#12),\n"
           "                   an entry (organism 27, supplier 22) or a file shown whole\n"
           "                   (qavlin/notes/intro); exit 1 when it is not there.\n"
           "                   Example: norvalix --show 57.41.008\n"
           "  --check [DIR]    check the data tree in DIR (default: the data directory\n"
           "                   chosen as above) without a terminal; report each problem\n"
           "                   as file:line: message; exit 0 when it is sound, 1 when not,\n"
           "                   2 when there is no data tree\n"
           "  --html DIR       write the whole work as a static site into DIR (made when\n"
           "                   missing; refused with status 2 when it holds files that\n"
           "                   norvalix did not write), then open DIR/index.html in a web\n"
           "                   browser; no terminal or server needed. Example:\n"
           "                   norvalix --html site; exit 0 when written, 1 when a file\n"
           "                   could not be read or a page not written\n"
           "  --help           show this text and exit\n"
           "  -V, --version    show the version and the licence and exit\n"
           "\n"
           "The options of the demonstration (--lines too) apply to it alone, and but for\n"
           "--pause and --step to --show: given with --search, --check or --html, or two\n"
           "of those together, they are refused with status 2.\n"
           "\n"
           "Keys: a digit and ENTER at a menu; ENTER for more and 0 to return in a file;\n"
           "Ctrl-\\ (Ctrl-Break) ends the program; Ctrl-P switches printer echo on and off.\n"
           "\n"
           "Exit status: 0 after the main menu's last item, 1 after a fatal error or a\n"
           "missing entry, 130 after Ctrl-Break, 128+N after signal N (129 SIGHUP, 131\n"
           "SIGQUIT, 143 SIGTERM), 2 when the program cannot start or finds no qavlin/.\n";
}

}  // namespace norvalix

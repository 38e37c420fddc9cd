// norvalix_screenshot: runs the program headless from start-up, types the keys it is given at
// given moments of the virtual clock, and writes one of the screens it showed as an SVG image.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "program/screen_table.h"
#include "screens/error_handler.h"
#include "screens/state.h"
#include "svg_screen.h"

namespace {

// The defaults and key names in this text are written out by hand. A change to Options, to
// named_keys or to the time format has to be made here as well.
constexpr std::string_view usage =
    "Usage: norvalix_screenshot [--data-dir DIR] [--step TIME:KEYS]...\n"
    "                           [--screen N|last | --title TEXT [--row R]]\n"
    "                           [--no-cursor] [--max-time SECONDS] [--list] --out FILE.svg\n"
    "\n"
    "Runs the program without a terminal from start-up, on a virtual clock, types the keys\n"
    "of each step when the clock reaches the step's time, and writes one of the distinct\n"
    "screens it showed as an SVG image. The run stops when the program waits for a key that\n"
    "no step types, or when it ends.\n"
    "\n"
    "  --data-dir DIR     the directory that holds qavlin/ (default: the current directory)\n"
    "  --step TIME:KEYS   types KEYS at TIME; may be given many times\n"
    "  --screen N         writes the N-th screen shown, counting from 1 (the splash screen);\n"
    "                     'last' (the default) writes the screen as the run left it\n"
    "  --title TEXT       writes the first screen whose row 1 contains TEXT (UTF-8)\n"
    "  --row R            makes --title look at row R (1 to 25) instead\n"
    "  --no-cursor        leaves out the cursor\n"
    "  --max-time SECONDS stops the run at this virtual time (default 3600)\n"
    "  --list             prints every screen shown: its number, when it was shown, row 1\n"
    "  --out FILE         the SVG file to write ('-' for standard output)\n"
    "  --help             shows this text\n"
    "\n"
    "TIME is in seconds of the virtual clock since start-up, with up to two decimals and an\n"
    "optional 's' (4, 4.5s); a leading '+' counts from the time of the step before (+1s).\n"
    "The splash screen shows for 4 seconds; a menu drawn with a key flush drops keys typed\n"
    "before it is drawn, so type each menu's keys a moment after the screen before it.\n"
    "\n"
    "KEYS is a comma-separated list of items, typed in order. An item is a key name:\n"
    "  ENTER ESC TAB SPACE BACKSPACE COMMA BREAK (Ctrl-Break) CTRL-P\n"
    "  UP DOWN LEFT RIGHT HOME END INS DEL CTRL-LEFT CTRL-RIGHT CTRL-END F1 ... F10\n"
    "or text typed as it stands (printable ASCII). Quote an item in single quotes to type a\n"
    "key name as text ('END'); a comma is typed with COMMA.\n"
    "\n"
    "Examples:\n"
    "  norvalix_screenshot --data-dir data --out intro.svg\n"
    "  norvalix_screenshot --data-dir data --step 5s:ENTER --out main-menu.svg\n"
    "  norvalix_screenshot --data-dir data --step 5s:ENTER --step +1s:2,ENTER \\\n"
    "      --step +1s:2,ENTER --title 'ENVIRONMENTAL IMPACT ON PLANTS' --out plants.svg\n"
    "\n"
    "Exit status: 0 when the image was written, 1 when the run failed or no screen fits,\n"
    "2 for a bad command line.\n";

// For mistakes in the command line: exit status 2. It never returns, so the parsers below call it
// in the middle of an expression or loop and carry on as if the input were good.
[[noreturn]] void refuse(const std::string& message) {
    std::fprintf(stderr, "norvalix_screenshot: %s\nTry 'norvalix_screenshot --help'.\n",
                 message.c_str());
    std::exit(2);
}

// For trouble after the command line was accepted, such as a missing data tree or no screen that
// fits: exit status 1, without the pointer to --help.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "norvalix_screenshot: %s\n", message.c_str());
    std::exit(1);
}

// One key of a step: text typed byte by byte, or a key without a character.
struct Key {
    std::string text;
    unsigned char scan_code = 0;  // non-zero for an extended key
};

// All keys of a step share one moment; the program takes them one after another from there.
struct Step {
    std::int64_t at = 0;  // hundredths of the virtual clock since start-up
    std::vector<Key> keys;
};

// "4", "4.5s", "+0.25s": hundredths; `relative` says whether it had a '+'.
std::int64_t parse_time(std::string_view text, bool& relative) {
    // Kept for the messages, since `text` loses its '+' and its 's' below.
    const std::string original(text);
    relative = text.starts_with('+');
    if (relative) text.remove_prefix(1);
    if (text.ends_with('s')) text.remove_suffix(1);
    std::int64_t whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        whole = whole * 10 + (text[i] - '0');
        // Testing after every digit also keeps the sum small: it is at most 86400 before the next
        // digit, however long the input. Exactly 86400 still passes.
        if (whole > 86400) refuse("time '" + original + "' is longer than a day");
    }
    // At least one digit must come before the point, so ".5", "+" and "s" are refused.
    if (i == 0) refuse("bad time '" + original + "'");
    std::int64_t hundredths = whole * 100;
    if (i < text.size() && text[i] == '.') {
        ++i;
        // The first decimal counts tens of hundredths, the second single ones: "4.25" gives 400 +
        // 20 + 5 = 425, and "4.5" gives 450. The loop stops after two decimals.
        std::int64_t scale = 10;
        const std::size_t first = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i - first < 2; ++i) {
            hundredths += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    // Whatever was not consumed makes the time bad: "4x" as well as the third decimal of "4.255".
    if (i != text.size()) refuse("bad time '" + original + "'");
    return hundredths;
}

struct NamedKey {
    std::string_view name;
    Key key;
};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid.
const std::vector<NamedKey>& named_keys() {
    namespace scan = norvalix::scan;
    static const std::vector<NamedKey> names = [] {
        // An entry with only a text is typed as that character. An entry with an empty text and a
        // scan code is pressed as an extended key. COMMA needs a name because parse_step cuts at
        // every comma, even one inside quotes.
        std::vector<NamedKey> all = {
            {"ENTER", {"\r"}},
            {"ESC", {"\x1b"}},
            {"TAB", {"\t"}},
            {"SPACE", {" "}},
            {"BACKSPACE", {"\b"}},
            {"COMMA", {","}},
            {"BREAK", {"\x1c"}},  // Ctrl-Break
            {"CTRL-P", {"\x10"}},
            {"UP", {"", scan::up}},
            {"DOWN", {"", scan::down}},
            {"LEFT", {"", scan::left}},
            {"RIGHT", {"", scan::right}},
            {"HOME", {"", scan::home}},
            {"END", {"", scan::end}},
            {"INS", {"", scan::insert}},
            {"DEL", {"", scan::del}},
            {"CTRL-LEFT", {"", scan::ctrl_left}},
            {"CTRL-RIGHT", {"", scan::ctrl_right}},
            {"CTRL-END", {"", scan::ctrl_end}},
        };
        static const char* const function_keys[] = {"F1", "F2", "F3", "F4", "F5",
                                                    "F6", "F7", "F8", "F9", "F10"};
        // The scan codes of F1 to F10 follow one another, so F10 is scan::f1 + 9. The order of
        // function_keys has to match.
        for (int i = 0; i < 10; ++i) {
            all.push_back({function_keys[i],
                           {"", static_cast<unsigned char>(scan::f1 + i)}});
        }
        return all;
    }();
    return names;
}

// Turns one item of a step into a key. Names are compared exactly and come first: ENTER is the
// key, while "enter" is typed as five letters.
Key parse_key(std::string_view item) {
    if (item.empty()) refuse("an empty key in a step (type a comma with COMMA)");
    for (const NamedKey& named : named_keys()) {
        if (named.name == item) return named.key;
    }
    // The quotes are taken off after the search for names, so 'END' types E, N and D. The size
    // test lets a single apostrophe through as text; without it the one character would count as
    // both quotes.
    if (item.size() >= 2 && item.front() == '\'' && item.back() == '\'') {
        item = item.substr(1, item.size() - 2);
        if (item.empty()) refuse("an empty quoted key in a step");
    }
    for (char c : item) {
        // Bytes of UTF-8 text are refused whichever way char is signed: they are either negative,
        // and so below 32, or above 126.
        if (c < 32 || c > 126) {
            refuse("'" + std::string(item) + "' is not printable ASCII; use a key name");
        }
    }
    return Key{std::string(item)};
}

// `previous` is the time of the step before, in hundredths: "+1s:ENTER" after a step at 5 s gives
// 500 + 100 = 600. Only the first colon separates, so "5:a:b" types "a:b".
Step parse_step(std::string_view text, std::int64_t previous) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        refuse("a step is TIME:KEYS, not '" + std::string(text) + "'");
    }
    bool relative = false;
    Step step;
    step.at = parse_time(text.substr(0, colon), relative);
    if (relative) step.at += previous;
    std::string_view keys = text.substr(colon + 1);
    // "2,ENTER" gives the items "2" and "ENTER". Without a further comma, substr takes all that is
    // left and the loop ends. An empty item, as in "2,,3" or after a trailing comma, is refused by
    // parse_key.
    for (;;) {
        const std::size_t comma = keys.find(',');
        step.keys.push_back(parse_key(keys.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        keys.remove_prefix(comma + 1);
    }
    return step;
}

int parse_number(std::string_view text, const char* what, int lowest, int highest) {
    const std::string bad = std::string("bad ") + what + " '" + std::string(text) + "'";
    int value = 0;
    // Nine digits give at most 999999999, which fits an int of 32 bits, so the sum below cannot
    // overflow. Signs and blanks are refused with every other character that is not a digit.
    if (text.empty() || text.size() > 9) refuse(bad);
    for (char c : text) {
        if (c < '0' || c > '9') refuse(bad);
        value = value * 10 + (c - '0');
    }
    if (value < lowest || value > highest) {
        refuse(std::string(what) + " must be from " + std::to_string(lowest) + " to " +
               std::to_string(highest));
    }
    return value;
}

// What the command line asks for, after the checks at the end of parse: `screen` and `title` are
// never both set, and `out` is empty only together with `list`.
struct Options {
    std::string data_dir;
    std::vector<Step> steps;
    std::optional<int> screen;  // empty: the last
    std::optional<std::string> title;
    int title_row = 1;
    bool show_cursor = true;
    // In hundredths of a second, as the steps are: 360000 is one hour.
    std::int64_t max_time = 3600 * 100;
    bool list = false;
    std::string out;
};

Options parse(int argc, char** argv) {
    Options options;
    bool row_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string inline_value;
        bool has_inline = false;
        if (arg.starts_with("--")) {
            // "--title=A=B" is cut at the first '=', so the value is "A=B". `arg` keeps only the
            // name, which the comparisons below and the messages rely on.
            const std::size_t equals = arg.find('=');
            if (equals != std::string_view::npos) {
                inline_value = std::string(arg.substr(equals + 1));
                has_inline = true;
                arg = arg.substr(0, equals);
            }
        }
        // Gives the value after '=' or else takes the next argument by moving `i` on. Each option
        // may therefore call it only once, or it would swallow the argument that follows.
        auto value = [&]() -> std::string {
            if (has_inline) return inline_value;
            if (i + 1 >= argc) refuse(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            std::exit(0);
        } else if (arg == "--data-dir") {
            options.data_dir = value();
        } else if (arg == "--step") {
            // The step before is the one given before on the command line, not the latest in time.
            const std::int64_t previous = options.steps.empty() ? 0 : options.steps.back().at;
            options.steps.push_back(parse_step(value(), previous));
        } else if (arg == "--screen") {
            const std::string n = value();
            // "last" clears a number given earlier, so the later of two --screen options wins.
            if (n == "last") options.screen.reset();
            else options.screen = parse_number(n, "screen number", 1, 999999999);
        } else if (arg == "--title") {
            options.title = value();
        } else if (arg == "--row") {
            options.title_row = parse_number(value(), "row", 1, norvalix::screen_rows);
            row_given = true;
        } else if (arg == "--no-cursor") {
            options.show_cursor = false;
        } else if (arg == "--max-time") {
            bool relative = false;
            options.max_time = parse_time(value(), relative);
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--out") {
            options.out = value();
        } else {
            refuse("unknown option '" + std::string(arg) + "'");
        }
    }
    // These checks wait until all arguments are read, so the options may come in any order.
    if (options.screen && options.title) refuse("--screen and --title choose in two ways");
    if (row_given && !options.title) refuse("--row goes with --title");
    if (options.out.empty() && !options.list) refuse("--out FILE is needed");
    return options;
}

// Thrown from the wait hook when the run has gone on past --max-time.
struct TimeUp {};

// Row `row` (1 to 25) of an image as UTF-8 text, trailing blanks removed.
std::string row_text(const norvalix::ScreenImage& image, int row) {
    // Rows count from 1 and the vector from 0. parse keeps --row between 1 and the number of
    // screen rows, so the index stays in range.
    return norvalix::screen_text(image)[static_cast<std::size_t>(row - 1)];
}

}  // namespace

int main(int argc, char** argv) {
    using namespace norvalix;
    Options options = parse(argc, argv);
    // This has to happen before the chdir below, or a relative --out would end up inside the data
    // directory. "-" stands for standard output and stays as it is.
    if (!options.out.empty() && options.out != "-") {  // named from where the tool was started
        options.out = std::filesystem::absolute(options.out).string();
    }
    if (!options.data_dir.empty() && ::chdir(options.data_dir.c_str()) != 0) {
        fail("cannot change to '" + options.data_dir + "': " + std::strerror(errno));
    }
    // The data tree is looked for relative to the current directory, which is why the tool moves
    // into --data-dir first.
    if (!std::filesystem::is_directory("qavlin")) {
        fail("no data tree qavlin/ in " + std::filesystem::current_path().string());
    }

    HeadlessBackend backend;
    // All keys are scheduled before the run starts, each at its moment on the virtual clock. A
    // non-zero scan code decides how a key is sent, and its text is then ignored.
    for (const Step& step : options.steps) {
        for (const Key& key : step.keys) {
            if (key.scan_code != 0) backend.press_extended_at(step.at, key.scan_code);
            else backend.type_at(step.at, key.text);
        }
    }
    const std::int64_t max_time = options.max_time;
    backend.on_wait([max_time](HeadlessBackend& b) {
        // The exception leaves run_screens from inside a wait. A wait at exactly the limit goes
        // on; the first one past it stops the run.
        if (b.elapsed() > max_time) throw TimeUp{};
    });

    attach_backend(backend);
    reset_program_state();
    set_error_handler(handle_error);
    // However the run ends, the screens shown up to then stay in the backend, and the choice below
    // works on them. ProgramEnd and OutOfInput are the ordinary ends and print nothing; the others
    // leave a message on standard error.
    try {
        run_screens(ScreenId::start_up);
    } catch (const ProgramEnd&) {
    } catch (const OutOfInput&) {
    } catch (const TimeUp&) {
        std::fprintf(stderr, "norvalix_screenshot: the run was stopped at --max-time\n");
    } catch (const UnhandledFailure& failure) {
        std::fprintf(stderr, "norvalix_screenshot: the program failed: %s\n",
                     failure.message.c_str());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "norvalix_screenshot: the program failed: %s\n", failure.what());
    }
    // Keys are left over when the program ended or was stopped before their time came. This is
    // only reported, and a screen is still chosen.
    if (backend.keys_pending()) {
        std::fprintf(stderr, "norvalix_screenshot: the run ended before every step was typed\n");
    }

    const auto& shown = backend.presented();
    const auto& shown_at = backend.presented_at();
    if (options.list) {
        // With --out - the image takes standard output, so the list goes to standard error and
        // does not mix with the SVG.
        std::FILE* listing = options.out == "-" ? stderr : stdout;
        // The two vectors run in parallel: shown_at[i] is the time of shown[i], and 425 hundredths
        // print as 4.25s. The number printed is i + 1, the one --screen expects.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            std::fprintf(listing, "%5zu %9.2fs  %s\n", i + 1,
                         static_cast<double>(shown_at[i]) / 100.0, row_text(shown[i], 1).c_str());
        }
    }
    if (options.out.empty()) return 0;
    // Must come before the index is set: with no screens, size() - 1 would wrap round to a huge
    // unsigned number.
    if (shown.empty()) fail("the program showed no screen");

    // Used as it is when neither --screen nor --title was given, or with "--screen last".
    std::size_t index = shown.size() - 1;
    if (options.screen) {
        if (static_cast<std::size_t>(*options.screen) > shown.size()) {
            fail("the run showed " + std::to_string(shown.size()) + " screens, not " +
                 std::to_string(*options.screen));
        }
        // Screens count from 1, so --screen 1 is index 0. parse refuses 0, and the test above
        // bounds the other end.
        index = static_cast<std::size_t>(*options.screen - 1);
    } else if (options.title) {
        std::optional<std::size_t> found;
        // The loop stops at the first match, so a screen that is shown again later is taken at its
        // first appearance. The search compares bytes, so the case of letters matters.
        for (std::size_t i = 0; i < shown.size() && !found; ++i) {
            if (row_text(shown[i], options.title_row).find(*options.title) != std::string::npos) {
                found = i;
            }
        }
        if (!found) {
            fail("no screen shown has '" + *options.title + "' in row " +
                 std::to_string(options.title_row));
        }
        index = *found;
    }

    svg::Options svg_options;
    svg_options.show_cursor = options.show_cursor;
    const std::string document = svg::screen_svg(shown[index], svg_options);
    if (options.out == "-") {
        std::fwrite(document.data(), 1, document.size(), stdout);
        // The data may still sit in the buffer of stdout; only the flush shows whether it could be
        // written.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::ofstream file(options.out, std::ios::binary);
    file << document;
    // Closing writes out what is buffered, so the test after it covers a failed open, a failed
    // write and a disk that fills up at the end.
    file.close();
    if (!file) fail("cannot write '" + options.out + "'");
    return 0;
}

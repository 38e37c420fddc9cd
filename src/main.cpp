// The entry point: reads the command line, takes over the terminal and runs the screens from
// start-up until the program ends, then gives the terminal back in one place whatever the
// way out.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/folders.h"
#include "check/data_check.h"
#include "console/console.h"
#include "console/lines/lines_backend.h"
#include "console/recording.h"
#include "console/recording_backend.h"
#include "console/terminal_backend.h"
#include "console/text_file.h"
#include "program/screen_table.h"
#include "screens/pace.h"
#include "screens/state.h"
#include "work_search/catalogued_files.h"
#include "work_search/work_search.h"

// The installed data directory (the one that holds qavlin/), set by the build.
#ifndef NORVALIX_DEFAULT_DATA_DIR
#define NORVALIX_DEFAULT_DATA_DIR "/usr/local/share/norvalix"
#endif

namespace {

constexpr std::string_view usage =
    "Usage: norvalix [--data-dir DIR] [--printer PATH] [--pause SECONDS | --step]\n"
    "                [--record FILE]\n"
    "       norvalix --lines [--data-dir DIR] [--printer PATH]\n"
    "                [--pause SECONDS | --step] [--record FILE]\n"
    "       norvalix --search WORDS... [--data-dir DIR]\n"
    "       norvalix --check [DIR]\n"
    "       norvalix --help | --version | -V\n"
    "\n"
    "The demonstration edition of a reference work on the feeding relations of\n"
    "insects and their kin, shown in an 80 by 25 terminal. The data tree qavlin/ is\n"
    "read from DIR, else from the current directory when it holds qavlin/, else\n"
    "from the installed data directory, " NORVALIX_DEFAULT_DATA_DIR ".\n"
    "\n"
    "  --data-dir DIR   change to DIR (the directory that holds qavlin/) first\n"
    "  --printer PATH   the file or device that printer echo (Ctrl-P) appends to\n"
    "  --pause SECONDS  make every automated pause of a tour last SECONDS (1 to 59)\n"
    "                   instead of 5, e.g. --pause 20 to read each page at leisure\n"
    "  --step           make every automated pause wait for ENTER instead,\n"
    "                   e.g. norvalix --step\n"
    "  --record FILE    record the session into FILE for replay (asciicast v2),\n"
    "                   e.g. --record tour.cast, then: asciinema play tour.cast\n"
    "  --lines          run as usual, but write the screen as plain lines of text on\n"
    "                   standard output at each wait (only the rows that changed; no\n"
    "                   rules, boxes or shading) and read each answer as a line from\n"
    "                   standard input: for screen readers, braille displays and\n"
    "                   scripts. The end of the input acts as Ctrl-Break. Example:\n"
    "                   printf '\\n7\\n' | norvalix --lines\n"
    "  --search WORDS...  print every line of the work that holds all the words,\n"
    "                   whatever their case, as path:line: text, and below it the\n"
    "                   menus that lead to it; no terminal needed. Example:\n"
    "                   norvalix --search black cutworm; exit 0 when found, else 1\n"
    "  --check [DIR]    check the data tree in DIR (default: the data directory\n"
    "                   chosen as above) without a terminal; report each problem\n"
    "                   as file:line: message; exit 0 when it is sound, else 1\n"
    "  --help           show this text and exit\n"
    "  -V, --version    show the version and the licence and exit\n"
    "\n"
    "Keys: a digit and ENTER at a menu; ENTER for more and 0 to return in a file;\n"
    "Ctrl-\\ (Ctrl-Break) ends the program; Ctrl-P switches printer echo on and off.\n"
    "\n"
    "Exit status: 0 after the main menu's last item, 1 after a fatal error or a\n"
    "missing entry, 130 after Ctrl-Break, 128+N after signal N (129 SIGHUP, 131\n"
    "SIGQUIT, 143 SIGTERM), 2 when the program cannot start or finds no qavlin/.\n";

constexpr std::string_view licence =
    "Copyright (c) 2026 Norvalix developers.\n"
    "MIT License, for the program and its data tree alike.\n";

// Standard output as a stream, for the check's report. Made only when the check runs: the
// standard streams of <iostream> would be built (with their locale) at every start.
class StandardOutput : public std::streambuf {
  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(traits_type::to_char_type(c), stdout) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* text, std::streamsize size) override {
        return static_cast<std::streamsize>(
            std::fwrite(text, 1, static_cast<std::size_t>(size), stdout));
    }
    int sync() override { return std::fflush(stdout) == 0 ? 0 : -1; }
};

struct Options {
    std::string data_dir;
    std::string printer;
    bool check = false;     // --check: check the data tree and exit
    std::string check_dir;  // its optional DIR
    norvalix::Pace pace;    // --pause SECONDS, --step
    std::string record;     // --record FILE
    bool lines = false;     // --lines: the screen as plain lines, answers read as lines
    bool search = false;    // --search WORDS...
    std::vector<std::string> words;
};

[[noreturn]] void refuse(const std::string& message) {
    std::fprintf(stderr, "norvalix: %s\nTry 'norvalix --help'.\n", message.c_str());
    std::exit(norvalix::exit_status::cannot_start);
}

// The value of --pause: a whole number of seconds from 1 to 59.
int pause_seconds(const std::string& text) {
    int seconds = 0;
    const bool digits = !text.empty() && text.size() <= 2 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    if (digits) seconds = std::stoi(text);
    if (seconds < 1 || seconds > 59) {
        refuse("--pause takes a whole number of seconds from 1 to 59, not '" + text + "'");
    }
    return seconds;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) refuse(std::string(arg) + " needs a value");
            into = argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            std::exit(0);
        } else if (arg == "--version" || arg == "-V") {
            std::printf("norvalix %s\n", NORVALIX_VERSION);
            std::fwrite(licence.data(), 1, licence.size(), stdout);
            std::exit(0);
        } else if (arg == "--data-dir") {
            value(options.data_dir);
        } else if (arg.starts_with("--data-dir=")) {
            options.data_dir = std::string(arg.substr(11));
        } else if (arg == "--check") {
            options.check = true;
            if (i + 1 < argc && argv[i + 1][0] != '-') options.check_dir = argv[++i];
        } else if (arg.starts_with("--check=")) {
            options.check = true;
            options.check_dir = std::string(arg.substr(8));
        } else if (arg == "--pause" || arg.starts_with("--pause=")) {
            std::string seconds;
            if (arg == "--pause") value(seconds);
            else seconds = std::string(arg.substr(8));
            options.pace.seconds = pause_seconds(seconds);
        } else if (arg == "--lines") {
            options.lines = true;
        } else if (arg == "--step") {
            options.pace.step = true;
        } else if (arg == "--record") {
            // An option after it is no file name: it was forgotten.
            if (i + 1 >= argc || argv[i + 1][0] == '\0' ||
                std::string_view(argv[i + 1]).starts_with("--")) {
                refuse("--record needs a file name");
            }
            options.record = argv[++i];
        } else if (arg == "--search") {
            // The words run up to the next option.
            options.search = true;
            while (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
                options.words.emplace_back(argv[++i]);
            }
        } else if (arg == "--printer") {
            value(options.printer);
        } else if (arg.starts_with("--printer=")) {
            options.printer = std::string(arg.substr(10));
        } else {
            refuse("unknown option '" + std::string(arg) + "'");
        }
    }
    return options;
}

// Whether DIR holds the data tree.
bool holds_data_tree(const std::filesystem::path& dir) {
    std::error_code error;
    return std::filesystem::is_directory(dir / norvalix::folder::tree, error);
}

// The directory whose qavlin/ is read: the one given, else the current directory when it
// holds qavlin/, else the installed data directory. Without a tree in the directory chosen
// every screen would only ask for a disk, so the program ends here, before it takes the
// terminal, naming the directories it looked in.
std::string data_tree_dir(const std::string& given) {
    if (!given.empty()) {
        if (holds_data_tree(given)) return given;
        std::fprintf(stderr, "norvalix: no data tree qavlin/ in '%s'\n", given.c_str());
        std::exit(norvalix::exit_status::cannot_start);
    }
    if (holds_data_tree(".")) return ".";
    if (holds_data_tree(NORVALIX_DEFAULT_DATA_DIR)) return NORVALIX_DEFAULT_DATA_DIR;
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    std::fprintf(stderr,
                 "norvalix: no data tree qavlin/ in the current directory '%s' nor in '%s'; "
                 "name its directory with --data-dir DIR\n",
                 error ? "." : here.c_str(), NORVALIX_DEFAULT_DATA_DIR);
    std::exit(norvalix::exit_status::cannot_start);
}

// --search: the lines of the whole work that hold all the words, on standard output.
int search(const Options& options) {
    using namespace norvalix;
    if (options.words.empty()) refuse("--search needs at least one word");
    for (const std::string& word : options.words) {
        if (word.empty()) refuse("--search takes no empty word");
    }
    std::setlocale(LC_ALL, "");
    const bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    std::vector<std::string> words;
    for (const std::string& word : options.words) {
        words.push_back(utf8 ? work_search::cp437_from_utf8(word) : word);
    }
    const std::string dir = data_tree_dir(options.data_dir);
    static char output_buffer[1 << 16];
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    const std::vector<work_search::FileToSearch> files = work_search::catalogued_files();
    const work_search::WorkSearchResult result = work_search::search_work(
        dir, files, work_search::Words(words), stdout, stderr, utf8);
    return work_search::exit_status_of(result);
}

// Runs the screens from start-up on `shown` (recorded too with --record) until the program
// ends; returns the exit status and leaves in `message` the line for standard error, if any.
int run_program(norvalix::Backend& shown, const Options& options, std::string& message) {
    using namespace norvalix;
    int status = exit_status::failed;
    RecordingBackend recorded(shown);
    if (options.record.empty()) attach_backend(shown);
    else attach_backend(recorded);
    reset_program_state();
    pace = options.pace;
    try {
        run_screens(ScreenId::start_up);
    } catch (const ProgramEnd& end) {
        status = end.status;
        if (!end.reason.empty()) message = "norvalix: " + end.reason;
    } catch (const UnhandledFailure& failure) {
        message = "norvalix: " + failure.message;
    } catch (const std::exception& failure) {
        message = std::string("norvalix: ") + failure.what();
    }
    if (!options.record.empty()) recorded.record_final(screen_image());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace norvalix;
    const Options options = parse(argc, argv);
    if (options.check) {
        StandardOutput standard_output;
        std::ostream out(&standard_output);
        return check_data_tree(
            data_tree_dir(!options.check_dir.empty() ? options.check_dir : options.data_dir),
            out);
    }
    if (options.search) return search(options);
    const std::string data_dir = data_tree_dir(options.data_dir);
    if (data_dir != "." && ::chdir(data_dir.c_str()) != 0) {
        refuse("cannot change to '" + data_dir + "': " + std::strerror(errno));
    }
    std::error_code no_current_directory;
    use_data_directory(std::filesystem::current_path(no_current_directory).string());
    if (!options.lines && !TerminalBackend::stdin_is_terminal()) {
        std::fprintf(stderr,
                     "norvalix: standard input is not a terminal; run it in a terminal of "
                     "80 by 25 or more.\n");
        return exit_status::cannot_start;
    }

    if (!options.record.empty()) {
        if (const auto why = start_recording(options.record)) {
            refuse("cannot record into '" + options.record + "': " + *why);
        }
    }
    // The recording is closed on every way out of main, whatever ends the run.
    struct RecordingEnd {
        const std::string& file;
        ~RecordingEnd() {
            if (const auto why = stop_recording()) {
                std::fprintf(stderr, "norvalix: the recording '%s' stopped early: %s\n",
                             file.c_str(), why->c_str());
            }
        }
    } recording_end{options.record};

    int status = exit_status::failed;
    std::string message;
    try {
        if (options.lines) {
            std::setlocale(LC_ALL, "");
            LinesSettings settings;
            settings.utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
            settings.printer_path = options.printer;
            LinesBackend lines(settings);
            status = run_program(lines, options, message);
            lines.shut_down(screen_image());
            if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
        } else {
            TerminalBackend terminal(options.printer);
            status = run_program(terminal, options, message);
            terminal.shut_down(screen_image(), message);
        }
    } catch (const std::exception& failure) {  // the terminal could not be taken over
        std::fprintf(stderr, "norvalix: %s\n", failure.what());
        return exit_status::cannot_start;
    }
    return status;
}

// The entry point: reads the command line and runs its mode. The demonstration takes over
// the terminal and runs the screens from start-up until the program ends, then gives the
// terminal back in one place whatever the way out.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <filesystem>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/folders.h"
#include "check/check_output.h"
#include "console/console.h"
#include "console/lines/lines_backend.h"
#include "console/recording.h"
#include "console/recording_backend.h"
#include "console/terminal_backend.h"
#include "console/text_file.h"
#include "program/data_directory.h"
#include "program/memory.h"
#include "program/messages.h"
#include "program/options.h"
#include "program/screen_table.h"
#include "program/show.h"
#include "screens/pace.h"
#include "screens/state.h"
#include "web/site_writer.h"
#include "work_search/catalogued_files.h"
#include "work_search/show_target.h"
#include "work_search/work_search.h"

// The installed data directory (the one that holds qavlin/), set by the build.
#ifndef NORVALIX_DEFAULT_DATA_DIR
#define NORVALIX_DEFAULT_DATA_DIR "/usr/local/share/norvalix"
#endif

namespace {

using norvalix::Mode;
using norvalix::Options;

constexpr std::string_view licence =
    "Copyright (c) 2026 Norvalix developers.\n"
    "MIT License, for the program and its data tree alike.\n";

// A command line the program cannot run.
[[noreturn]] void refuse(const std::string& message) {
    norvalix::tell(message);
    std::fputs("Try 'norvalix --help'.\n", stderr);
    std::exit(norvalix::exit_status::cannot_start);
}

// A start that cannot go on: said, and the program ends before it takes the terminal.
[[noreturn]] void cannot_start(const std::string& message) {
    norvalix::tell(message);
    std::exit(norvalix::exit_status::cannot_start);
}

// The directory whose qavlin/ is read: the one given, else the first place that holds
// qavlin/ (the current directory, a checkout's data/ beside the program, the installed data
// directory). Without a tree every screen would only ask for a disk, so the program ends
// here, before it takes the terminal, naming the directories it looked in.
std::string data_tree_dir(const std::string& given) {
    using namespace norvalix;
    if (!given.empty()) {
        if (holds_data_tree(given)) return given;
        cannot_start("no data tree qavlin/ in '" + given + "'");
    }
    const std::vector<std::string> places =
        data_tree_places(running_program(), NORVALIX_DEFAULT_DATA_DIR);
    for (const std::string& place : places) {
        if (holds_data_tree(place)) return place;
    }
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    std::string message =
        "no data tree qavlin/ in the current directory '" + (error ? "." : here) + "'";
    if (places.size() > 2) message += ", in '" + places[1] + "' beside the program,";
    message += " nor in '" + places.back() + "'; name its directory with --data-dir DIR";
    cannot_start(message);
}

int show_help() {
    const std::string text = norvalix::help_text(NORVALIX_DEFAULT_DATA_DIR);
    // Held whole until the flush, which tells a failure with its cause: a write that failed
    // inside fwrite would leave the cause behind.
    static char buffer[1 << 13];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return norvalix::output_status(0);
}

int show_version() {
    std::printf("norvalix %s\n", NORVALIX_VERSION);
    std::fwrite(licence.data(), 1, licence.size(), stdout);
    return norvalix::output_status(0);
}

// --search: the lines of the whole work that hold all the words, on standard output.
int search(const Options& options) {
    using namespace norvalix;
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

// --check: the report on the data tree, on standard output.
int check(const Options& options) {
    return norvalix::check_data_tree_to_standard_output(
        data_tree_dir(!options.check_dir.empty() ? options.check_dir : options.data_dir));
}

// What --show shows; nothing for the demonstration.
using ShowTarget = std::optional<norvalix::work_search::ShowTarget>;

// Runs the screens from start-up, or the one display of `target`, on `shown` (recorded too
// with --record) until the program ends; returns the exit status and leaves in `message` the
// lines for standard error, if any.
int run_program(norvalix::Backend& shown, const Options& options, const ShowTarget& target,
                std::string& message) {
    using namespace norvalix;
    int status = exit_status::failed;
    RecordingBackend recorded(shown);
    if (options.record.empty()) attach_backend(shown);
    else attach_backend(recorded);
    reset_program_state();
    pace = options.pace;
    try {
        if (target) run_show(*target);
        run_screens(ScreenId::start_up);
    } catch (const ProgramEnd& end) {
        status = end.status;
        if (!end.reason.empty()) message = message_lines(end.reason);
        // An end by a signal says which (a break is an ordinary end).
        if (end.reason.empty() && status > 128 && status != exit_status::broken) {
            const std::string line = TerminalBackend::ending_signal_message(status - 128);
            if (!line.empty()) message = line + "\n";
        }
    } catch (const std::bad_alloc&) {
        message = "norvalix: Out of memory\n";
    } catch (const TerminalUnusable& failure) {
        status = exit_status::cannot_start;
        message = message_lines(failure.what());
    } catch (const UnhandledFailure& failure) {
        message = message_lines(failure.message);
    } catch (const std::exception& failure) {
        message = message_lines(failure.what());
    }
    if (!options.record.empty()) recorded.record_final(screen_image());
    return status;
}

int run_presentation(const Options& options, const ShowTarget& target);

// The demonstration, in the terminal or as lines, from the start-up screens (or the display
// that --show names) to the end of the program.
int run_demonstration(const Options& options, const ShowTarget& target = std::nullopt) {
    using namespace norvalix;
    const std::string data_dir = data_tree_dir(options.data_dir);
    if (!options.lines && !TerminalBackend::stdin_is_terminal()) {
        cannot_start("standard input is not a terminal; run it in a terminal of 80 by 25 or "
                     "more.");
    }
    // The recording's name is taken from the directory the program was started in.
    if (!options.record.empty()) {
        const RecordingRules rules{options.overwrite,
                                   (std::filesystem::path(data_dir) / folder::tree).string()};
        if (const auto why = start_recording(options.record, rules)) {
            cannot_start("cannot record into '" + options.record + "': " + *why);
        }
    }
    if (data_dir != "." && ::chdir(data_dir.c_str()) != 0) {
        cannot_start("cannot change to '" + data_dir + "': " + std::strerror(errno));
    }
    std::error_code no_current_directory;
    use_data_directory(std::filesystem::current_path(no_current_directory).string());
    const int status = run_presentation(options, target);
    // A recording cut short (a full disk) holds the run up to its last whole line; the end
    // says so, and a run that would have ended well ends with 1.
    if (const auto why = stop_recording()) {
        tell("the recording '" + options.record + "' stopped early: " + *why +
             "; it holds the run up to there");
        return status == exit_status::normal ? exit_status::failed : status;
    }
    return status;
}

// The screens on the terminal, or as lines, until the program ends; the exit status.
int run_presentation(const Options& options, const ShowTarget& target) {
    using namespace norvalix;
    int status = exit_status::failed;
    std::string message;
    try {
        if (options.lines) {
            std::setlocale(LC_ALL, "");
            LinesSettings settings;
            settings.utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
            settings.printer_path = options.printer;
            LinesBackend lines(settings);
            status = run_program(lines, options, target, message);
            lines.shut_down(screen_image());
            if (!message.empty()) std::fputs(message.c_str(), stderr);
        } else {
            TerminalBackend terminal(options.printer);
            status = run_program(terminal, options, target, message);
            terminal.shut_down(screen_image(), message);
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {  // the terminal could not be taken over
        tell(failure.what());
        return exit_status::cannot_start;
    }
    return status;
}

// --show: the display that WHAT names, when the data tree has it; what cannot be shown ends
// the run here, before the terminal is taken, with one line naming it.
int show(const Options& options) {
    using namespace norvalix;
    work_search::ShowRequest request = work_search::read_show_request(options.what);
    if (!request.target && request.status == exit_status::cannot_start) refuse(request.refusal);
    if (request.target) {
        if (const auto missing =
                work_search::find_shown(data_tree_dir(options.data_dir), *request.target)) {
            request = {std::nullopt, exit_status::failed, *missing};
        }
    }
    if (!request.target) {
        tell(request.refusal);
        return request.status;
    }
    return run_demonstration(options, request.target);
}

int run(const Options& options) {
    switch (options.mode) {
        case Mode::help: return show_help();
        case Mode::version: return show_version();
        case Mode::search: return search(options);
        case Mode::check: return check(options);
        case Mode::html:
            return norvalix::web::write_site(data_tree_dir(options.data_dir), options.site_dir,
                                             stderr);
        case Mode::screens: return run_demonstration(options);
        case Mode::show: return show(options);
    }
    return norvalix::exit_status::failed;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace norvalix;
    // Whatever the mode, memory running out ends the run with one line: the screens have
    // given the terminal back by then.
    if (!prepare_for_running_out_of_memory()) {
        say_out_of_memory();
        return exit_status::failed;
    }
    try {
        Options options;
        try {
            options = parse_options(std::vector<std::string_view>(argv + 1, argv + argc));
        } catch (const UsageError& error) {
            refuse(error.what());
        }
        return run(options);
    } catch (const std::bad_alloc&) {
        say_out_of_memory();
        return exit_status::failed;
    }
}

// The terminal side by side with a pager, through a pseudo-terminal of 80 by 25, in one run:
//  - exec to first frame: from fork to the splash drawn whole (its last text on the wire),
//    against `less` from fork to a small file's last line drawn;
//  - bytes for one line scrolled into the text window, against `less` scrolling the same line
//    in: the first line after a page is drawn, and the next one (a scroll region, once set,
//    stays set); and the bytes an unchanged screen costs when presented again (it must be 0).
// Repetitions alternate between the two programs; each figure is given as the minimum and the
// median of them. `less` is looked for on PATH; without it only the program's own figures are
// shown.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "console/terminal_backend.h"

#ifndef NORVALIX_PROGRAM
#error "NORVALIX_PROGRAM names the program's binary"
#endif
#ifndef NORVALIX_DATA_DIR
#error "NORVALIX_DATA_DIR names the directory that holds qavlin/"
#endif

namespace {

using Clock = std::chrono::steady_clock;
// A start takes a few milliseconds, and one start in several is held up by the machine: the
// median of few repetitions moves from run to run. The bytes of a change are the same every
// time.
constexpr int start_repetitions = 101;
constexpr int repetitions = 21;
constexpr int quiet_ms = 150;  // no byte for this long: the frame is complete

// A line of the shared text: 72 characters, as in the figure it is compared with.
std::string text_line(int n) {
    std::string line = "Line " + std::to_string(n) + " of a plain text, the same for both programs";
    line.resize(72, '.');
    return line;
}

struct Child {
    pid_t pid = -1;
    int master = -1;
};

// Starts `argv` (or, with argv empty, `in_child`) on a new pseudo-terminal of 80 by 25.
template <class InChild>
Child start(const std::vector<std::string>& argv, InChild in_child) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    Child child;
    child.pid = forkpty(&child.master, nullptr, nullptr, &size);
    if (child.pid < 0) {
        std::perror("forkpty");
        std::exit(1);
    }
    if (child.pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("LESSHISTFILE", "-", 1);
        unsetenv("LESS");
        if (argv.empty()) {
            in_child();
            _exit(0);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return child;
}

void finish(Child& child) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    close(child.master);
}

// Reads until `wanted` has been seen (when given) and then nothing more comes for quiet_ms.
// Returns the bytes read; `seen_at` gets the moment `wanted` was complete.
std::string read_frame(const Child& child, const std::string& wanted, Clock::time_point* seen_at) {
    std::string got;
    bool seen = wanted.empty();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        pollfd p{child.master, POLLIN, 0};
        if (poll(&p, 1, quiet_ms) <= 0) {
            if (seen) break;
            continue;
        }
        char buffer[65536];
        const ssize_t n = read(child.master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
        if (!seen && got.find(wanted) != std::string::npos) {
            seen = true;
            if (seen_at != nullptr) *seen_at = Clock::now();
        }
    }
    return got;
}

bool less_found() { return std::system("command -v less >/dev/null 2>&1") == 0; }

std::string small_file() {
    static const std::string path = [] {
        char name[] = "/tmp/norvalix-bench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) std::exit(1);
        close(fd);
        std::ofstream out(name);
        for (int n = 1; n <= 60; ++n) out << text_line(n) << '\n';
        return std::string(name);
    }();
    static const bool removed_at_exit = [] {
        std::atexit([] { std::remove(path.c_str()); });
        return true;
    }();
    (void)removed_at_exit;
    return path;
}

void report(benchmark::State& state, const std::string& name, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_median"] = values[values.size() / 2];
}

double since_ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_ExecToFirstFrame(benchmark::State& state) {
    const bool with_less = less_found();
    std::vector<double> program_ms, less_ms;
    for (auto _ : state) {
        for (int r = 0; r < start_repetitions; ++r) {
            Clock::time_point seen{};
            auto began = Clock::now();
            Child program = start({NORVALIX_PROGRAM, "--data-dir", NORVALIX_DATA_DIR}, [] {});
            read_frame(program, "D U Z I V", &seen);
            program_ms.push_back(since_ms(began, seen));
            finish(program);
            if (!with_less) continue;
            began = Clock::now();
            Child pager = start({"less", small_file()}, [] {});
            read_frame(pager, text_line(24), &seen);
            less_ms.push_back(since_ms(began, seen));
            finish(pager);
        }
    }
    report(state, "norvalix_ms", program_ms);
    report(state, "less_ms", less_ms);
}
BENCHMARK(BM_ExecToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// A page of the text in rows 4 to 22 under a title and a rule, as the viewers draw it, from
// line `first` on.
norvalix::ScreenImage page(int first) {
    norvalix::ScreenImage image{};
    for (auto& row : image.cells) row.fill(' ');
    const auto put = [&image](int row, const std::string& text) {
        std::copy(text.begin(), text.end(), image.cells[static_cast<std::size_t>(row - 1)].begin());
    };
    put(1, "A PLAIN TEXT");
    put(2, std::string(80, static_cast<char>(205)));
    for (int row = 4; row <= 22; ++row) put(row, text_line(first + row - 4));
    put(23, std::string(80, static_cast<char>(205)));
    put(25, "ENTER for more:");
    image.cursor_row = 25;
    image.cursor_column = 16;
    return image;
}

void wait_for_key(norvalix::TerminalBackend& terminal) {
    std::vector<norvalix::InputEvent> keys;
    while (keys.empty()) terminal.collect_input(10'000, true, keys);
}

void BM_BytesPerChange(benchmark::State& state) {
    const bool with_less = less_found();
    std::vector<double> scroll, next_scroll, unchanged, less_scroll, less_next_scroll;
    // The bytes that follow `key` until `wanted` has come and the output rests.
    const auto bytes = [](const Child& child, char key, const std::string& wanted) {
        (void)!write(child.master, &key, 1);
        return static_cast<double>(read_frame(child, wanted, nullptr).size());
    };
    for (auto _ : state) {
        for (int r = 0; r < repetitions; ++r) {
            Child program = start({}, [] {
                norvalix::TerminalBackend terminal;
                terminal.present(page(1));
                wait_for_key(terminal);
                terminal.present(page(2));  // one line scrolled in at row 22
                wait_for_key(terminal);
                terminal.present(page(3));  // the next one
                wait_for_key(terminal);
                terminal.present(page(3));  // nothing changed
                wait_for_key(terminal);
            });
            read_frame(program, text_line(19), nullptr);
            scroll.push_back(bytes(program, 'x', text_line(20)));
            next_scroll.push_back(bytes(program, 'x', text_line(21)));
            unchanged.push_back(bytes(program, 'x', ""));
            finish(program);
            if (!with_less) continue;
            Child pager = start({"less", small_file()}, [] {});
            read_frame(pager, text_line(24), nullptr);
            // One line forward, twice.
            less_scroll.push_back(bytes(pager, 'j', text_line(25)));
            less_next_scroll.push_back(bytes(pager, 'j', text_line(26)));
            finish(pager);
        }
    }
    report(state, "scrolled_line_bytes", scroll);
    report(state, "next_scrolled_line_bytes", next_scroll);
    report(state, "unchanged_screen_bytes", unchanged);
    report(state, "less_scrolled_line_bytes", less_scroll);
    report(state, "less_next_scrolled_line_bytes", less_next_scroll);
}
BENCHMARK(BM_BytesPerChange)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

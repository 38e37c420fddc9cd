// What the question of where the cursor is adds to the end of a run, where the terminal answers
// at once: a thread plays the terminal on a pseudo-terminal, reading the question and writing
// the cursor report and the device attributes back as soon as the question is whole. The time
// is the whole exchange, question to the last byte of the answers read; the bound of the wait
// (a second) must never show in it. Beside it, a terminal that answers the device attributes
// alone (no cursor reports): the wait ends just as soon.
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "console/terminal/cursor_report.h"
#include "console/terminal/signals.h"

namespace {

// A pseudo-terminal in raw mode; the program's side is `slave`, the terminal's `master`.
struct PseudoTerminal {
    int master = -1, slave = -1;
    PseudoTerminal() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        termios modes{};
        tcgetattr(slave, &modes);
        cfmakeraw(&modes);
        tcsetattr(slave, TCSANOW, &modes);
    }
    ~PseudoTerminal() {
        close(master);
        close(slave);
    }
};

// Answers each whole question ("ESC [ 6 n ESC [ c") with `answer` until told to stop.
void play_terminal(int master, std::string_view answer, const std::atomic<bool>& stop) {
    std::string heard;
    while (!stop.load()) {
        pollfd input{master, POLLIN, 0};
        if (poll(&input, 1, 10) <= 0) continue;
        char bytes[64];
        const ssize_t got = read(master, bytes, sizeof bytes);
        if (got <= 0) return;
        heard.append(bytes, static_cast<std::size_t>(got));
        for (std::size_t at; (at = heard.find("\x1b[c")) != std::string::npos;) {
            heard.erase(0, at + 3);
            norvalix::terminal::write_all(master, answer.data(), answer.size());
        }
    }
}

void exchange(benchmark::State& state, std::string_view answer, bool reported) {
    PseudoTerminal pty;
    std::atomic<bool> stop{false};
    std::thread terminal(play_terminal, pty.master, answer, std::cref(stop));
    for (auto _ : state) {
        int row = 0, column = 0;
        const bool got = norvalix::terminal::ask_cursor_position(
            pty.slave, pty.slave, norvalix::terminal::cursor_report_timeout_ms, row, column);
        if (got != reported) state.SkipWithError("the answer was not read as expected");
        benchmark::DoNotOptimize(row);
    }
    stop = true;
    terminal.join();
}

void BM_CursorReportAnsweredAtOnce(benchmark::State& state) {
    exchange(state, "\x1b[12;40R\x1b[?1;2c", true);
}
BENCHMARK(BM_CursorReportAnsweredAtOnce)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DeviceAttributesAnsweredAlone(benchmark::State& state) {
    exchange(state, "\x1b[?62;22c", false);
}
BENCHMARK(BM_DeviceAttributesAnsweredAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

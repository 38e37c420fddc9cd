// The processor time and the wakeups of waiting: a five-second pause, and five seconds at a
// prompt with nothing typed. Both run on a backend that really waits (poll() on a pipe that
// never becomes readable) and reads the real wall clock, as the terminal does, so the figures
// are what the running program uses. Beside them, in the same run, `less` left idle for five
// seconds in a pseudo-terminal: its processor time and context switches.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "screens/menu.h"

namespace {

class WaitingBackend final : public norvalix::Backend {
public:
    WaitingBackend() {
        if (::pipe(fds_) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
    }
    ~WaitingBackend() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    WaitingBackend(const WaitingBackend&) = delete;
    WaitingBackend& operator=(const WaitingBackend&) = delete;

    void present(const norvalix::ScreenImage&) override {}

    /// From `seconds` on, each wait ends at once with ENTER typed.
    void type_enter_after(double seconds) {
        enter_at_ = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(seconds));
        typing_ = true;
    }

    void collect_input(int timeout_ms, bool, std::vector<norvalix::InputEvent>& out) override {
        ++waits_;
        if (typing_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                enter_at_ - std::chrono::steady_clock::now());
            timeout_ms = std::clamp<int>(static_cast<int>(left.count()) + 1, 0, timeout_ms);
        }
        pollfd waiting{fds_[0], POLLIN, 0};
        ::poll(&waiting, 1, timeout_ms);  // nothing is ever written: this only waits
        if (typing_ && std::chrono::steady_clock::now() >= enter_at_) {
            out.push_back({norvalix::InputEvent::Kind::character, 13});
            typing_ = false;
        }
    }

    long waits() const { return waits_; }

    void glance_input(std::vector<norvalix::InputEvent>&) override {}

    std::int64_t hundredths_since_midnight() override {
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        ::localtime_r(&ts.tv_sec, &local);
        const std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
        return seconds * 100 + ts.tv_nsec / 10'000'000;
    }

    void bell() override {}
    bool open_printer() override { return false; }
    norvalix::PrinterStatus write_printer(std::string_view) override {
        return norvalix::PrinterStatus::not_configured;
    }

private:
    int fds_[2] = {-1, -1};
    long waits_ = 0;
    bool typing_ = false;
    std::chrono::steady_clock::time_point enter_at_;
};

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Processor seconds and context switches (each one a wakeup or a preemption) of this process.
struct Usage {
    double processor_seconds = 0;
    double context_switches = 0;
};

Usage usage_now() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return {seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime),
            static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw)};
}

// Runs `wait` once per iteration and reports what the waits cost, per wait of about
// `seconds` and as a share of one core.
template <typename Wait>
void measure_waiting(benchmark::State& state, WaitingBackend& backend, Wait&& wait) {
    const Usage before = usage_now();
    const long waits_before = backend.waits();
    const auto wall_before = std::chrono::steady_clock::now();
    for (auto _ : state) wait();
    const Usage after = usage_now();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    const auto count = static_cast<double>(state.iterations());
    const double cpu = after.processor_seconds - before.processor_seconds;
    state.counters["cpu_seconds_each"] = cpu / count;
    state.counters["cpu_percent_of_one_core"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    state.counters["wakeups_each"] = static_cast<double>(backend.waits() - waits_before) / count;
    state.counters["context_switches_per_second"] =
        wall > 0 ? (after.context_switches - before.context_switches) / wall : 0.0;
}

[[noreturn]] void abort_on_failure(int error_number) {
    std::fprintf(stderr, "bench_pause: operation failed with error %d\n", error_number);
    std::abort();
}

void BM_pause_5_seconds(benchmark::State& state) {
    WaitingBackend backend;
    norvalix::attach_backend(backend);
    norvalix::set_error_handler(abort_on_failure);
    measure_waiting(state, backend, [] { norvalix::pause(5); });
}

void BM_idle_prompt_5_seconds(benchmark::State& state) {
    WaitingBackend backend;
    norvalix::attach_backend(backend);
    norvalix::set_error_handler(abort_on_failure);
    measure_waiting(state, backend, [&] {
        backend.type_enter_after(5);
        benchmark::DoNotOptimize(norvalix::read_typed_line("ENTER choice (number):  "));
    });
}

// `less` on a small file in a pseudo-terminal, left alone for five seconds once it has drawn:
// its processor time and context switches over those seconds, from /proc.
struct ProcessUsage {
    double processor_seconds = 0;
    double context_switches = 0;
};

ProcessUsage usage_of(pid_t pid) {
    ProcessUsage usage;
    const std::string base = "/proc/" + std::to_string(pid);
    if (std::FILE* stat = std::fopen((base + "/stat").c_str(), "r")) {
        unsigned long user = 0, system = 0;
        // Fields 14 and 15 after the command, which stands in parentheses.
        if (std::fscanf(stat, "%*d (%*[^)]) %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                        &user, &system) == 2) {
            usage.processor_seconds =
                static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
        }
        std::fclose(stat);
    }
    if (std::FILE* status = std::fopen((base + "/status").c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned long count = 0;
            if (std::sscanf(line, "voluntary_ctxt_switches: %lu", &count) == 1 ||
                std::sscanf(line, "nonvoluntary_ctxt_switches: %lu", &count) == 1) {
                usage.context_switches += static_cast<double>(count);
            }
        }
        std::fclose(status);
    }
    return usage;
}

void BM_reference_less_idle_5_seconds(benchmark::State& state) {
    double cpu = 0, switches = 0, wall = 0;
    for (auto _ : state) {
        int terminal = -1;
        winsize size{25, 80, 0, 0};
        const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
        if (pid < 0) {
            state.SkipWithError("forkpty failed");
            return;
        }
        if (pid == 0) {
            ::setenv("TERM", "xterm", 1);
            ::execlp("less", "less", "/etc/hostname", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Drain what it draws for a moment, then measure it idle.
        char drawn[4096];
        pollfd output{terminal, POLLIN, 0};
        while (::poll(&output, 1, 300) > 0 && ::read(terminal, drawn, sizeof drawn) > 0) {
        }
        const ProcessUsage before = usage_of(pid);
        const auto wall_before = std::chrono::steady_clock::now();
        ::poll(&output, 0, 5000);
        const ProcessUsage after = usage_of(pid);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before)
                    .count();
        cpu += after.processor_seconds - before.processor_seconds;
        switches += after.context_switches - before.context_switches;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        ::close(terminal);
    }
    state.counters["cpu_percent_of_one_core"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
    state.counters["context_switches_per_second"] = wall > 0 ? switches / wall : 0.0;
}

BENCHMARK(BM_pause_5_seconds)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_idle_prompt_5_seconds)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_reference_less_idle_5_seconds)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

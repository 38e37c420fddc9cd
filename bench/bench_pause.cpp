// The processor time a five-second pause costs. The pause runs on a backend that really waits
// (poll() on a pipe that never becomes readable) and reads the real wall clock, as the
// terminal does, so the figure is what a pause of the running program uses.
#include <poll.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

    void collect_input(int timeout_ms, bool, std::vector<norvalix::InputEvent>&) override {
        pollfd waiting{fds_[0], POLLIN, 0};
        ::poll(&waiting, 1, timeout_ms);  // nothing is ever written: this only waits
    }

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
};

double processor_seconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

[[noreturn]] void abort_on_failure(int error_number) {
    std::fprintf(stderr, "bench_pause: operation failed with error %d\n", error_number);
    std::abort();
}

void BM_pause_5_seconds(benchmark::State& state) {
    WaitingBackend backend;
    norvalix::attach_backend(backend);
    norvalix::set_error_handler(abort_on_failure);
    const double cpu_before = processor_seconds();
    const auto wall_before = std::chrono::steady_clock::now();
    for (auto _ : state) norvalix::pause(5);
    const double cpu = processor_seconds() - cpu_before;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    const auto pauses = static_cast<double>(state.iterations());
    state.counters["cpu_seconds_per_pause"] = cpu / pauses;
    state.counters["wall_seconds_per_pause"] = wall / pauses;
    state.counters["cpu_percent_of_one_core"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
}

BENCHMARK(BM_pause_5_seconds)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

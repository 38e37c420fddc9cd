// The data checker on a copy of the shipped tree whose family entry file (qavlin/ord57/5741) is
// made large of its own entries, renumbered: the time of a whole check and the memory it
// takes, which is to stay flat whatever the size of the file.
//
//   NORVALIX_BENCH_MB     size of the entry file in MiB (default 1024)
//
// Reported: the seconds of a check, its speed in bytes of the large file a second, and the
// peak resident memory of the process in KiB after the checks (the tree is made before).
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "check/data_check.h"
#include "real_format_tree.h"

namespace {

namespace fs = std::filesystem;

long env_number(const char* name, long fallback) {
    const char* text = std::getenv(name);
    const long value = text != nullptr ? std::atol(text) : 0;
    return value > 0 ? value : fallback;
}

// A report that goes nowhere: the checker's own work is timed, not a terminal's.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize size) override { return size; }
};

void BM_CheckLargeEntryFile(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "norvalix-bench-check-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    const fs::path root = pattern;
    fs::copy(fs::path(norvalix::bench::shipped_data_directory()) / "qavlin", root / "qavlin",
             fs::copy_options::recursive);
    const long megabytes = env_number("NORVALIX_BENCH_MB", 1024);
    const norvalix::bench::RealFormatFile made = norvalix::bench::write_real_format_file(
        (root / "qavlin/ord57/5741").string(), "qavlin/ord57/5741", megabytes << 20);
    Discard discard;
    std::ostream out(&discard);
    for (auto _ : state) {
        benchmark::DoNotOptimize(norvalix::check_data_tree(root.string(), out));
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.SetBytesProcessed(state.iterations() * made.bytes);
    state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
    state.counters["file_mib"] = static_cast<double>(made.bytes >> 20);
    fs::remove_all(root);
}
BENCHMARK(BM_CheckLargeEntryFile)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

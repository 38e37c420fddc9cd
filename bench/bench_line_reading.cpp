// Line-reading throughput: the Console's reader of data files against a plain read() and memchr
// scan of the same file, a large CRLF text file written once into a scratch directory.
//
//   NORVALIX_BENCH_MB   size of the file in MiB (default 256)
//
// Both report bytes per second, the lines they found, and the peak resident memory of the
// process so far: the reader holds one line at a time, so the peak stays flat however large
// the file is.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"

namespace {

constexpr std::size_t scan_block = 256 * 1024;

struct TestFile {
    std::string directory;
    std::string path;
    std::int64_t bytes = 0;
};

TestFile test_file;

std::int64_t wanted_mebibytes() {
    const char* text = std::getenv("NORVALIX_BENCH_MB");
    if (text == nullptr || *text == '\0') return 256;
    const long long value = std::atoll(text);
    return value > 0 ? value : 256;
}

void remove_test_file() {
    if (!test_file.path.empty()) ::unlink(test_file.path.c_str());
    if (!test_file.directory.empty()) ::rmdir(test_file.directory.c_str());
    test_file.path.clear();
    test_file.directory.clear();
}

[[noreturn]] void die(const char* what) {
    std::perror(what);
    remove_test_file();
    std::exit(1);
}

void write_all(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) die("write");
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Lines of 40 to 80 characters made of words such as the entries use, each ended by CR LF.
void make_test_file() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/norvalix-bench.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) die("mkdtemp");
    test_file.directory = name.data();
    test_file.path = test_file.directory + "/lines.txt";

    const int fd = ::open(test_file.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) die("open");

    constexpr std::array<std::string_view, 32> words = {
        "Coleoptera", "larvae",   "feed",     "on",       "roots",    "of",
        "Solanum",    "57.41.001", "adults",  "the",      "leaves",   "and",
        "stems",      "(Ref. 12)", "host",    "plants",   "include",  "Quercus",
        "predator",   "parasite", "of",       "aphids",   "Homoptera", "eggs",
        "laid",       "in",       "soil;",    "pest",     "stored",   "grain,",
        "mites",      "ticks",
    };
    std::mt19937 random(1992);
    std::uniform_int_distribution<int> length_of_line(40, 80);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);

    const std::int64_t target = wanted_mebibytes() * 1024 * 1024;
    std::string chunk;
    chunk.reserve(scan_block + 128);
    std::string line;
    std::int64_t total = 0;
    while (total < target) {
        const auto length = static_cast<std::size_t>(length_of_line(random));
        line.clear();
        while (line.size() < length) {
            if (!line.empty()) line += ' ';
            line += words[pick(random)];
        }
        line.resize(length);
        if (line.back() == ' ') line.back() = '.';
        chunk += line;
        chunk += "\r\n";
        total += static_cast<std::int64_t>(line.size() + 2);
        if (chunk.size() >= scan_block) {
            write_all(fd, chunk.data(), chunk.size());
            chunk.clear();
        }
    }
    write_all(fd, chunk.data(), chunk.size());
    // Written back and read once, so that both readers meet the same settled page cache
    // rather than the first one paying for the write-back of a file just made.
    if (::fsync(fd) != 0) die("fsync");
    if (::close(fd) != 0) die("close");
    test_file.bytes = total;
    const int warm = ::open(test_file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (warm < 0) die("open");
    std::vector<char> block(scan_block);
    while (::read(warm, block.data(), block.size()) > 0) {
    }
    ::close(warm);
}

double peak_resident_mebibytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

void report(benchmark::State& state, std::int64_t lines) {
    state.SetBytesProcessed(state.iterations() * test_file.bytes);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["file_MiB"] = static_cast<double>(test_file.bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = peak_resident_mebibytes();
}

[[noreturn]] void abort_on_failure(int error_number) {
    std::fprintf(stderr, "bench_line_reading: file operation failed with error %d\n",
                 error_number);
    remove_test_file();
    std::abort();
}

void BM_console_reader(benchmark::State& state) {
    norvalix::HeadlessBackend backend;
    norvalix::attach_backend(backend);
    norvalix::set_error_handler(abort_on_failure);
    std::int64_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        norvalix::open_for_reading(1, test_file.path);
        while (!norvalix::at_end_of_file(1)) {
            const std::string_view line = norvalix::read_file_line(1);
            benchmark::DoNotOptimize(line.data());
            ++lines;
        }
        norvalix::close_all_files();
    }
    report(state, lines);
}

void BM_plain_read_memchr(benchmark::State& state) {
    std::vector<char> block(scan_block);
    std::int64_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        const int fd = ::open(test_file.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) die("open");
        for (;;) {
            const ssize_t got = ::read(fd, block.data(), block.size());
            if (got < 0) die("read");
            if (got == 0) break;
            const char* p = block.data();
            const char* end = p + got;
            while (const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
                ++lines;
                p = static_cast<const char*>(cr) + 1;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    report(state, lines);
}

BENCHMARK(BM_console_reader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_plain_read_memchr)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    make_test_file();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    remove_test_file();
    return 0;
}

// Line-reading throughput: the Console's reader of data files against a plain read() and memchr
// scan of the same file, a large CRLF text file written once into a scratch directory; and the
// searches of the viewers over a large file of ID-number entries (the search for the last
// entry, over whole blocks and line by line, and the family entry list pass), beside
// `wc -l` and `grep -cF` run on the same file in the same run.
//
//   NORVALIX_BENCH_MB   size of each file in MiB (default 256)
//
// Each reports bytes per second and the peak resident memory of the process so far: the
// reader holds one line (and one block a slot) at a time, so the peak stays flat however large
// the file is. Each figure is the minimum and the median of five interleaved repetitions.
#include <fcntl.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "viewer/list_pages.h"
#include "viewer/search_rules.h"

namespace {

constexpr std::size_t scan_block = 256 * 1024;

struct TestFile {
    std::string directory;
    std::string path;
    std::int64_t bytes = 0;
};

TestFile test_file;
TestFile entry_file;  // ID-number entries, in the scratch directory of `test_file`
// The ID number of the last entry of `entry_file`, which no other line holds.
constexpr std::string_view last_id = "57.49.999";

std::int64_t wanted_mebibytes() {
    const char* text = std::getenv("NORVALIX_BENCH_MB");
    if (text == nullptr || *text == '\0') return 256;
    const long long value = std::atoll(text);
    return value > 0 ? value : 256;
}

void remove_test_file() {
    if (!entry_file.path.empty()) ::unlink(entry_file.path.c_str());
    entry_file.path.clear();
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

// Reads the file once after writing it back, so that every reader meets the same settled page
// cache rather than the first one paying for the write-back of a file just made.
void settle(const std::string& path) {
    const int warm = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (warm < 0) die("open");
    std::vector<char> block(scan_block);
    while (::read(warm, block.data(), block.size()) > 0) {
    }
    ::close(warm);
}

// Writes lines of `next_line` (each then ended by CR LF) to `file` until it holds the wanted
// size, then the lines of `last` whole.
template <typename NextLine>
void write_lines(TestFile& file, NextLine&& next_line, const std::vector<std::string>& last) {
    const int fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) die("open");
    const std::int64_t target = wanted_mebibytes() * 1024 * 1024;
    std::string chunk;
    chunk.reserve(scan_block + 128);
    std::int64_t total = 0;
    const auto add = [&](const std::string& line) {
        chunk += line;
        chunk += "\r\n";
        total += static_cast<std::int64_t>(line.size() + 2);
        if (chunk.size() >= scan_block) {
            write_all(fd, chunk.data(), chunk.size());
            chunk.clear();
        }
    };
    while (total < target) add(next_line());
    for (const std::string& line : last) add(line);
    write_all(fd, chunk.data(), chunk.size());
    if (::fsync(fd) != 0) die("fsync");
    if (::close(fd) != 0) die("close");
    file.bytes = total;
    settle(file.path);
}

// Lines of `shortest` to `longest` characters made of words such as the entries use.
class WordLines {
public:
    WordLines(int shortest, int longest) : length_of_line_(shortest, longest) {}
    std::string operator()() {
        constexpr std::array<std::string_view, 31> words = {
            "Coleoptera", "larvae",   "feed",     "on",       "roots",     "of",
            "Solanum",    "adults",   "the",      "leaves",   "and",       "stems",
            "(Ref. 12)",  "host",     "plants",   "include",  "Quercus",   "predator",
            "parasite",   "of",       "aphids",   "Homoptera", "eggs",     "laid",
            "in",         "soil;",    "pest",     "stored",   "grain,",    "mites",
            "ticks",
        };
        std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
        const auto length = static_cast<std::size_t>(length_of_line_(random_));
        std::string line;
        while (line.size() < length) {
            if (!line.empty()) line += ' ';
            line += words[pick(random_)];
        }
        line.resize(length);
        if (line.back() == ' ') line.back() = '.';
        return line;
    }

private:
    std::mt19937 random_{1992};
    std::uniform_int_distribution<int> length_of_line_;
};

void make_test_files() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/norvalix-bench.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) die("mkdtemp");
    test_file.directory = name.data();
    test_file.path = test_file.directory + "/lines.txt";
    WordLines text(40, 80);
    write_lines(test_file, text, {});

    // Entries as an order's entry file holds them: the ID line, a line not shown, then body
    // lines of about 27 characters; the entry searched for comes last.
    entry_file.path = test_file.directory + "/5741";
    WordLines body(8, 46);
    int entry = 0;
    int body_left = 0;
    std::string id_line;
    const auto next_line = [&]() -> std::string {
        if (body_left-- > 0) return body();
        if (body_left == -1) {
            char id[32];
            std::snprintf(id, sizeof id, "57.%02d.%03d Entry", 41 + entry / 1000 % 8,
                          entry % 1000);
            ++entry;
            return id;
        }
        body_left = 40;
        return "";
    };
    write_lines(entry_file, next_line,
                {std::string(last_id) + " The last entry", "", "Its body line."});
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

// A Console on the headless backend whose failures end the benchmark.
struct HeadlessConsole {
    HeadlessConsole() {
        norvalix::attach_backend(backend);
        norvalix::set_error_handler(abort_on_failure);
    }
    norvalix::HeadlessBackend backend;
};

void BM_console_reader(benchmark::State& state) {
    const HeadlessConsole console;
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

void report_entry_file(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * entry_file.bytes);
    state.counters["file_MiB"] = static_cast<double>(entry_file.bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = peak_resident_mebibytes();
}

// The search for the last entry, as the ID entry display makes it.
template <bool over_blocks>
void BM_id_entry_search(benchmark::State& state) {
    const HeadlessConsole console;
    const auto wanted = norvalix::search::matcher<norvalix::search::is_wanted_id_line>(last_id);
    for (auto _ : state) {
        norvalix::open_for_reading(1, entry_file.path);
        const auto found =
            over_blocks ? norvalix::search::first_match(
                              norvalix::lines_of_file_holding(1, std::string(last_id)), wanted)
                        : norvalix::search::first_match(norvalix::lines_of_file(1), wanted);
        if (!found) die("the last entry was not found");
        benchmark::DoNotOptimize(found->data());
        norvalix::close_all_files();
    }
    report_entry_file(state);
}

// The family entry list pass: the numbered lines of the file kept, as the list shows them.
void BM_family_entry_list_pass(benchmark::State& state) {
    const HeadlessConsole console;
    std::int64_t numbered = 0;
    for (auto _ : state) {
        numbered = 0;
        norvalix::open_for_reading(1, entry_file.path);
        const auto next = norvalix::lines_of_file_that_may_hold_a_number(1);
        while (const auto line = next()) numbered += norvalix::search::is_numbered_line(*line);
        norvalix::close_all_files();
    }
    state.counters["numbered_lines"] = static_cast<double>(numbered);
    report_entry_file(state);
}

// A command of the system run on the entry file, its output thrown away.
void run_command(std::vector<std::string> arguments) {
    arguments.push_back(entry_file.path);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) die(argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) die("waitpid");
}

void BM_wc_l(benchmark::State& state) {
    for (auto _ : state) run_command({"wc", "-l"});
    report_entry_file(state);
}

void BM_grep_cF(benchmark::State& state) {
    for (auto _ : state) run_command({"grep", "-cF", std::string(last_id)});
    report_entry_file(state);
}

double smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

#define NORVALIX_BENCH_FIGURE(...)                                                     \
    BENCHMARK(__VA_ARGS__)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics( \
        "min", smallest)

NORVALIX_BENCH_FIGURE(BM_console_reader);
NORVALIX_BENCH_FIGURE(BM_plain_read_memchr);
NORVALIX_BENCH_FIGURE(BM_id_entry_search<true>)->Name("BM_id_entry_search_over_blocks");
NORVALIX_BENCH_FIGURE(BM_id_entry_search<false>)->Name("BM_id_entry_search_line_by_line");
NORVALIX_BENCH_FIGURE(BM_family_entry_list_pass);
NORVALIX_BENCH_FIGURE(BM_wc_l);
NORVALIX_BENCH_FIGURE(BM_grep_cF);

}  // namespace

// Without options of its own, each figure is run five times, interleaved with the others, and
// only its minimum, median and spread are shown: a single run on a busy machine says little.
// Options given on the command line come later and so take precedence.
int main(int argc, char** argv) {
    std::vector<char*> arguments{argv[0]};
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.end(), {repetitions, interleaving, aggregates});
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    make_test_files();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    remove_test_file();
    return 0;
}

// Line-reading throughput: the Console's reader of data files against a plain read() and memchr
// scan of the same file, a large CRLF text file written once into a scratch directory; and the
// searches of the viewers over large files made of the shipped tree's own ID-number entries
// (real_format_tree.h): the search for the last entry, over whole blocks and line by line, on
// the entries whole, and the family entry list pass on their body lines alone, each beside
// `wc -l` and `LC_ALL=C grep -cF` run on the same file in the same run.
//
//   NORVALIX_BENCH_MB   size of each file in MiB (default 1024)
//
// Each reports bytes per second and the peak resident memory of the process so far: the
// reader holds one line (and one block a slot) at a time, so the peak stays flat however large
// the file is. Each figure is the minimum and the median of five interleaved repetitions, and
// a table at the end gives every search's figures with its references' and its speed as a
// share of theirs.
#include <fcntl.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"
#include "real_format_tree.h"
#include "viewer/list_pages.h"
#include "viewer/search_rules.h"

namespace {

using norvalix::bench::RealFormat;
using norvalix::bench::RealFormatFile;

constexpr std::size_t scan_block = 256 * 1024;

struct TestFile {
    std::string path;
    std::int64_t bytes = 0;
    std::string key;  // what grep -cF looks for in it
};

std::string scratch_directory;
TestFile test_file;   // synthetic lines of words
TestFile entry_file;  // the shipped 5741's entries, renumbered, the searched one last
TestFile body_file;   // the shipped 5741's body lines, then the last entry's ID line
std::string reference_output;  // where the references write what they print

std::int64_t wanted_mebibytes() {
    const char* text = std::getenv("NORVALIX_BENCH_MB");
    if (text == nullptr || *text == '\0') return 1024;
    const long long value = std::atoll(text);
    return value > 0 ? value : 1024;
}

void remove_test_files() {
    for (TestFile* file : {&test_file, &entry_file, &body_file}) {
        if (!file->path.empty()) ::unlink(file->path.c_str());
        file->path.clear();
    }
    if (!reference_output.empty()) ::unlink(reference_output.c_str());
    reference_output.clear();
    if (!scratch_directory.empty()) ::rmdir(scratch_directory.c_str());
    scratch_directory.clear();
}

[[noreturn]] void die(const char* what) {
    std::perror(what);
    remove_test_files();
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
    const int file = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (file < 0) die("open");
    if (::fsync(file) != 0) die("fsync");
    std::vector<char> block(scan_block);
    while (::read(file, block.data(), block.size()) > 0) {
    }
    ::close(file);
}

// Writes lines of `next_line` (each then ended by CR LF) to `file` until it holds the wanted
// size.
template <typename NextLine>
void write_lines(TestFile& file, NextLine&& next_line) {
    const int fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) die("open");
    const std::int64_t target = wanted_mebibytes() * 1024 * 1024;
    std::string chunk;
    chunk.reserve(scan_block + 128);
    std::int64_t total = 0;
    while (total < target) {
        const std::string line = next_line();
        chunk += line;
        chunk += "\r\n";
        total += static_cast<std::int64_t>(line.size() + 2);
        if (chunk.size() >= scan_block) {
            write_all(fd, chunk.data(), chunk.size());
            chunk.clear();
        }
    }
    write_all(fd, chunk.data(), chunk.size());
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

// A file of the shipped family file `qavlin/ord57/5741` in `format`, of the wanted size.
void write_real_format(TestFile& file, const char* name, RealFormat format) {
    file.path = scratch_directory + "/" + name;
    try {
        const RealFormatFile written = norvalix::bench::write_real_format_file(
            file.path, "qavlin/ord57/5741", wanted_mebibytes() * 1024 * 1024, format);
        file.bytes = written.bytes;
        file.key = written.last_number;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_line_reading: %s\n", failure.what());
        remove_test_files();
        std::exit(1);
    }
    settle(file.path);
}

void make_test_files() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/norvalix-bench.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) die("mkdtemp");
    scratch_directory = name.data();
    reference_output = scratch_directory + "/reference.out";
    test_file.path = scratch_directory + "/lines.txt";
    WordLines text(40, 80);
    write_lines(test_file, text);
    write_real_format(entry_file, "5741", RealFormat::entries);
    write_real_format(body_file, "5741-body", RealFormat::body_lines);
}

double peak_resident_mebibytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// The seconds an iteration took in each repetition of each figure, by figure and file, for the
// table at the end.
struct Figure {
    std::string name;
    const TestFile* file;
    std::vector<double> seconds;
};
std::vector<Figure> figures;

void report(benchmark::State& state, const TestFile& file, const char* figure,
            std::chrono::steady_clock::duration took) {
    state.SetBytesProcessed(state.iterations() * file.bytes);
    state.counters["file_MiB"] = static_cast<double>(file.bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = peak_resident_mebibytes();
    const double seconds = std::chrono::duration<double>(took).count() /
                           static_cast<double>(std::max<benchmark::IterationCount>(
                               state.iterations(), 1));
    for (Figure& known : figures) {
        if (known.name == figure && known.file == &file) {
            known.seconds.push_back(seconds);
            return;
        }
    }
    figures.push_back({figure, &file, {seconds}});
}

[[noreturn]] void abort_on_failure(int error_number) {
    std::fprintf(stderr, "bench_line_reading: file operation failed with error %d\n",
                 error_number);
    remove_test_files();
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

// Times the iterations of `state`, each running `work`.
template <typename Work>
std::chrono::steady_clock::duration timed(benchmark::State& state, Work&& work) {
    std::chrono::steady_clock::duration took{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        took += std::chrono::steady_clock::now() - start;
    }
    return took;
}

void BM_console_reader(benchmark::State& state) {
    const HeadlessConsole console;
    std::int64_t lines = 0;
    const auto took = timed(state, [&] {
        lines = 0;
        norvalix::open_for_reading(1, test_file.path);
        while (!norvalix::at_end_of_file(1)) {
            const std::string_view line = norvalix::read_file_line(1);
            benchmark::DoNotOptimize(line.data());
            ++lines;
        }
        norvalix::close_all_files();
    });
    state.counters["lines"] = static_cast<double>(lines);
    report(state, test_file, "console reader", took);
}

void BM_plain_read_memchr(benchmark::State& state) {
    std::vector<char> block(scan_block);
    std::int64_t lines = 0;
    const auto took = timed(state, [&] {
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
    });
    state.counters["lines"] = static_cast<double>(lines);
    report(state, test_file, "plain read and memchr", took);
}

// The search for the last entry, as the ID entry display makes it.
template <bool over_blocks>
void BM_id_entry_search(benchmark::State& state) {
    const HeadlessConsole console;
    const auto wanted =
        norvalix::search::matcher<norvalix::search::is_wanted_id_line>(entry_file.key);
    const auto took = timed(state, [&] {
        norvalix::open_for_reading(1, entry_file.path);
        const auto found =
            over_blocks
                ? norvalix::search::first_match(
                      norvalix::lines_of_file_holding(1, entry_file.key), wanted)
                : norvalix::search::first_match(norvalix::lines_of_file(1), wanted);
        if (!found) die("the last entry was not found");
        benchmark::DoNotOptimize(found->data());
        norvalix::close_all_files();
    });
    report(state, entry_file,
           over_blocks ? "ID entry search over blocks" : "ID entry search line by line", took);
}

// The family entry list pass: the numbered lines of the file kept, as the list shows them.
void BM_family_entry_list_pass(benchmark::State& state) {
    const HeadlessConsole console;
    std::int64_t numbered = 0;
    const auto took = timed(state, [&] {
        numbered = 0;
        norvalix::open_for_reading(1, body_file.path);
        const auto next = norvalix::lines_of_file_that_may_hold_a_number(1);
        while (const auto line = next()) numbered += norvalix::search::is_numbered_line(*line);
        norvalix::close_all_files();
    });
    if (numbered != 1) die("the family entry list pass did not find the one numbered line");
    report(state, body_file, "family entry list pass", took);
}

// A command of the system run on `file` in the C locale, its output written to a file: GNU
// grep stops at its first match when its output is /dev/null.
void run_command(std::vector<std::string> arguments, const TestFile& file) {
    arguments.push_back(file.path);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment_text;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "LC_", 3) != 0 && std::strncmp(*variable, "LANG", 4) != 0) {
            environment_text.emplace_back(*variable);
        }
    }
    environment_text.emplace_back("LC_ALL=C");
    std::vector<char*> environment;
    for (std::string& variable : environment_text) environment.push_back(variable.data());
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, reference_output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0) {
        die(argv[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) die("waitpid");
}

void BM_wc_l(benchmark::State& state, const TestFile* file) {
    const auto took = timed(state, [&] { run_command({"wc", "-l"}, *file); });
    report(state, *file, "wc -l", took);
}

void BM_grep_cF(benchmark::State& state, const TestFile* file) {
    const auto took = timed(state, [&] { run_command({"grep", "-cF", file->key}, *file); });
    report(state, *file, "grep -cF", took);
}

double smallest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

const Figure* figure_of(const char* name, const TestFile& file) {
    for (const Figure& figure : figures) {
        if (figure.name == name && figure.file == &file) return &figure;
    }
    return nullptr;
}

// Every figure with its file's references, their times, and its speed as a share of each
// reference's (the reference's time over the figure's: 1 is as fast, more is faster).
void print_table() {
    // By file, the figures before their references, each group in the order of its names.
    const auto rank = [](const Figure& figure) {
        const int file = figure.file == &entry_file ? 0 : figure.file == &body_file ? 1 : 2;
        const bool reference = figure.name == "wc -l" || figure.name == "grep -cF";
        return std::tuple(file, reference, figure.name);
    };
    std::sort(figures.begin(), figures.end(),
              [&rank](const Figure& a, const Figure& b) { return rank(a) < rank(b); });
    std::printf("\n%-32s %-10s %10s %10s %14s %14s\n", "figure", "file", "min s", "median s",
                "x wc -l", "x grep -cF");
    std::printf("%-32s %-10s %10s %10s %14s %14s\n", "", "", "", "", "(min, median)",
                "(min, median)");
    for (const Figure& figure : figures) {
        const char* file = figure.file == &test_file    ? "lines.txt"
                           : figure.file == &entry_file ? "5741"
                                                        : "5741-body";
        std::printf("%-32s %-10s %10.4f %10.4f", figure.name.c_str(), file,
                    smallest(figure.seconds), median(figure.seconds));
        for (const char* reference : {"wc -l", "grep -cF"}) {
            const Figure* measured = figure_of(reference, *figure.file);
            if (measured == nullptr || measured == &figure) {
                std::printf(" %14s", "");
                continue;
            }
            std::printf(" %6.2f %6.2f", smallest(measured->seconds) / smallest(figure.seconds),
                        median(measured->seconds) / median(figure.seconds));
        }
        std::printf("\n");
    }
    std::printf("peak resident memory of the process: %.1f MiB\n", peak_resident_mebibytes());
}

#define NORVALIX_AS_FIGURE \
    ->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", smallest)

BENCHMARK(BM_console_reader) NORVALIX_AS_FIGURE;
BENCHMARK(BM_plain_read_memchr) NORVALIX_AS_FIGURE;
BENCHMARK(BM_id_entry_search<true>)->Name("BM_id_entry_search_over_blocks") NORVALIX_AS_FIGURE;
BENCHMARK(BM_id_entry_search<false>)->Name("BM_id_entry_search_line_by_line") NORVALIX_AS_FIGURE;
BENCHMARK(BM_family_entry_list_pass) NORVALIX_AS_FIGURE;
BENCHMARK_CAPTURE(BM_wc_l, entries, &entry_file) NORVALIX_AS_FIGURE;
BENCHMARK_CAPTURE(BM_grep_cF, entries, &entry_file) NORVALIX_AS_FIGURE;
BENCHMARK_CAPTURE(BM_wc_l, body_lines, &body_file) NORVALIX_AS_FIGURE;
BENCHMARK_CAPTURE(BM_grep_cF, body_lines, &body_file) NORVALIX_AS_FIGURE;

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
    print_table();
    remove_test_files();
    return 0;
}

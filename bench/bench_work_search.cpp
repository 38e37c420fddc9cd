// The search of the whole work on a large file made of the shipped tree's own ID-number
// entries (qavlin/ord57/5741 repeated and renumbered to about 1 GiB), side by side with grep
// on the same file, in the same run. Each repetition runs the search, then the references
// `LC_ALL=C grep -ci`, `LC_ALL=C grep -i` (printing its lines) and `LC_ALL=C grep -cF`, each
// in a child process of its own, so that all are timed alike, interleaved, and the peak
// resident memory of each is its own. Every output goes to a file: GNU grep stops at its
// first match when its output is /dev/null.
//
//   NORVALIX_BENCH_MB     size of the entry file in MiB (default 1024)
//   NORVALIX_BENCH_REPS   repetitions (default 5)
//
// Reported per word: the minimum and median seconds of each, the search's speed as a share
// of each reference's (the reference's median time over the search's), the lines each found
// and the peak memory of the search in KiB.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "real_format_tree.h"
#include "work_search/work_search.h"

namespace {

using norvalix::Format;
using namespace norvalix::work_search;

struct BigTree {
    std::string root;  // holds qavlin/ord57/5741
    std::string file;
    std::string out;   // where every run writes
    norvalix::bench::RealFormatFile made;
};
BigTree tree;

long env_number(const char* name, long fallback) {
    const char* text = std::getenv(name);
    const long value = text != nullptr ? std::atol(text) : 0;
    return value > 0 ? value : fallback;
}

void remove_tree() {
    if (tree.root.empty()) return;
    ::unlink(tree.file.c_str());
    ::unlink(tree.out.c_str());
    ::rmdir((tree.root + "/qavlin/ord57").c_str());
    ::rmdir((tree.root + "/qavlin").c_str());
    ::rmdir(tree.root.c_str());
}

void make_tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/norvalix-bench.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
    tree.root = pattern;
    ::mkdir((tree.root + "/qavlin").c_str(), 0755);
    ::mkdir((tree.root + "/qavlin/ord57").c_str(), 0755);
    tree.file = tree.root + "/qavlin/ord57/5741";
    tree.out = tree.root + "/search.out";
    try {
        tree.made = norvalix::bench::write_real_format_file(
            tree.file, "qavlin/ord57/5741", env_number("NORVALIX_BENCH_MB", 1024) << 20);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_work_search: %s\n", e.what());
        remove_tree();
        std::exit(1);
    }
}

struct ChildRun {
    double seconds;
    long peak_kib;
};

// Runs `work` in a child process: its wall time and its own peak resident memory.
template <typename Work>
ChildRun in_child(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) _exit(work());
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {took.count(), usage.ru_maxrss};
}

// The lines of the last run's output.
long lines_written() {
    std::FILE* in = std::fopen(tree.out.c_str(), "rb");
    if (in == nullptr) return -1;
    long lines = 0;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        lines += std::count(buffer, buffer + got, '\n');
    }
    std::fclose(in);
    return lines;
}

int run_search(const std::string& word) {
    const FileToSearch file{"qavlin/ord57/5741", Format::id_entries,
                            {"Insects and their kin > Taxonomic Index"}, ""};
    std::FILE* out = std::fopen(tree.out.c_str(), "w");
    if (out == nullptr) return 2;
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    const WorkSearchResult result =
        search_work(tree.root, std::span(&file, 1), Words({word}), out, stderr, false);
    std::fclose(out);
    return exit_status_of(result);
}

int run_grep(const char* options, const std::string& word) {
    const int out = ::open(tree.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::setenv("LC_ALL", "C", 1);
    ::execlp("grep", "grep", options, word.c_str(), tree.file.c_str(), static_cast<char*>(nullptr));
    return 127;
}

double min_of(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Reference {
    const char* name;     // as the counters name it
    const char* options;  // of grep
};
constexpr Reference references[] = {{"grep_ci", "-ci"}, {"grep_i", "-i"}, {"grep_cF", "-cF"}};

void BM_SearchBesideGrep(benchmark::State& state, std::string word) {
    if (word.empty()) word = tree.made.last_number;
    const long reps = std::max(5L, env_number("NORVALIX_BENCH_REPS", 5));
    for (auto _ : state) {
        std::vector<double> search_s;
        std::vector<double> reference_s[std::size(references)];
        long search_peak = 0, search_lines = 0, grep_i_lines = 0;
        for (long r = 0; r < reps; ++r) {
            const ChildRun s = in_child([&] { return run_search(word); });
            search_s.push_back(s.seconds);
            search_peak = std::max(search_peak, s.peak_kib);
            search_lines = lines_written();
            for (std::size_t k = 0; k < std::size(references); ++k) {
                reference_s[k].push_back(
                    in_child([&] { return run_grep(references[k].options, word); }).seconds);
                if (k == 1) grep_i_lines = lines_written();
            }
        }
        state.SetIterationTime(median_of(search_s));
        state.counters["search_min_s"] = min_of(search_s);
        state.counters["search_median_s"] = median_of(search_s);
        for (std::size_t k = 0; k < std::size(references); ++k) {
            const std::string name = references[k].name;
            state.counters[name + "_min_s"] = min_of(reference_s[k]);
            state.counters[name + "_median_s"] = median_of(reference_s[k]);
            state.counters["speed_vs_" + name] = median_of(reference_s[k]) / median_of(search_s);
        }
        state.counters["search_lines_out"] = static_cast<double>(search_lines);
        state.counters["grep_i_lines"] = static_cast<double>(grep_i_lines);
        state.counters["search_peak_KiB"] = static_cast<double>(search_peak);
    }
}

// The words: a rare one (the renumbered ID number of the last entry, in its first line alone),
// a common one (in most entries, many times), a heading's word (the heading of the code "*12",
// which no line holds as text: once in each copy of the file), and a word of one body line in
// each copy (about 10^5 lines printed in 1 GiB).
BENCHMARK_CAPTURE(BM_SearchBesideGrep, rare_word, std::string())->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_SearchBesideGrep, common_word, std::string("cutworm"))
    ->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_SearchBesideGrep, heading_word, std::string("shrubs"))
    ->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_SearchBesideGrep, word_of_1e5_lines, std::string("bentgrass"))
    ->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    make_tree();
    std::printf("entry file: %lld bytes, %lld lines, %lld entries, rare word %s\n",
                static_cast<long long>(tree.made.bytes), static_cast<long long>(tree.made.lines),
                static_cast<long long>(tree.made.entries), tree.made.last_number.c_str());
    // A first pass settles the page cache.
    in_child([] { return run_grep("-c", "warm"); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    remove_tree();
    return 0;
}

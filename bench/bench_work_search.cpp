// The search of the whole work on a large ID-number entry file, side by side with `grep -ci`
// on the same file, in the same run: each repetition runs the search and then grep, each in a
// child process of its own, so that both are timed alike and the peak resident memory of
// each is its own.
//
//   NORVALIX_BENCH_MB     size of the entry file in MiB (default 1024)
//   NORVALIX_BENCH_REPS   repetitions of each pair (default 5)
//
// Reported per word: the minimum and median seconds of each, the search's speed as a share
// of grep's (grep's median time over the search's), and the peak memory of each in KiB.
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
#include <string>
#include <vector>

#include "work_search/work_search.h"

namespace {

using norvalix::Format;
using namespace norvalix::work_search;

struct BigTree {
    std::string root;   // holds qavlin/ord57/5741
    std::string file;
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
    ::unlink((tree.root + "/grep.out").c_str());
    ::rmdir((tree.root + "/qavlin/ord57").c_str());
    ::rmdir((tree.root + "/qavlin").c_str());
    ::rmdir(tree.root.c_str());
}

// Entries as the family files hold them: an ID line, a line not shown, heading codes and
// their text, about 40 lines of 40 to 70 characters each. Every ID line holds the common
// word, every entry the heading word (as a code), one entry in a thousand the rare word.
std::string one_entry(int number) {
    char id[16];
    std::snprintf(id, sizeof id, "57.41.%03d", number % 1000);
    std::string e = std::string(id) + "  Agrotis ipsilon (Hufnagel), Black Cutworm\r\n\r\n";
    const char* body[] = {
        "  Larvae hide in the soil by day and at night cut young plants at or",
        "  just below the surface, often several in one night; older larvae",
        "  also feed on leaves and bore into stems, tubers and roots. Nearly",
        "  Corn (Zea mays) (105); cotton (Gossypium hirsutum) (84); tobacco",
        "  Creeping bentgrass (Agrostis palustris) (105) on greens and tees;",
        "  Tomato, pepper, potato (126); cabbage, cauliflower (42); lettuce",
    };
    const char* codes[] = {"*1", "*7", "*8", "*9", "*10", "*16", "*17", "*27"};
    for (int k = 0; k < 8; ++k) {
        e += std::string(codes[k]) + "\r\n";
        for (int j = 0; j < 4; ++j) e += std::string(body[(k + j) % 6]) + "\r\n";
    }
    // One entry in a thousand holds the rare word.
    if (number % 1000 == 500) e += "  larvae dig burrows in the thatch of golf-course greens\r\n";
    return e;
}

void make_tree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/norvalix-bench.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
    tree.root = pattern;
    ::mkdir((tree.root + "/qavlin").c_str(), 0755);
    ::mkdir((tree.root + "/qavlin/ord57").c_str(), 0755);
    tree.file = tree.root + "/qavlin/ord57/5741";
    const long long wanted = env_number("NORVALIX_BENCH_MB", 1024) * 1024LL * 1024LL;
    std::FILE* out = std::fopen(tree.file.c_str(), "wb");
    if (out == nullptr) std::exit(1);
    std::string chunk;
    for (int n = 1; n <= 1000; ++n) chunk += one_entry(n);
    for (long long written = 0; written < wanted; written += static_cast<long long>(chunk.size())) {
        std::fwrite(chunk.data(), 1, chunk.size(), out);
    }
    std::fclose(out);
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

int run_search(const std::string& word) {
    const FileToSearch file{"qavlin/ord57/5741", Format::id_entries,
                            {"Insects and their kin > Taxonomic Index"}, ""};
    std::FILE* sink = std::fopen("/dev/null", "w");
    const WorkSearchResult result =
        search_work(tree.root, std::span(&file, 1), Words({word}), sink, stderr, false);
    return result.found > 0 ? 0 : 1;
}

int run_grep(const std::string& word) {
    // Not /dev/null: grep stops at the first match when its output goes nowhere.
    const int out = ::open((tree.root + "/grep.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::execlp("grep", "grep", "-ci", word.c_str(), tree.file.c_str(), static_cast<char*>(nullptr));
    return 127;
}

double min_of(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }
double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_SearchBesideGrep(benchmark::State& state, const char* word) {
    const long reps = env_number("NORVALIX_BENCH_REPS", 5);
    for (auto _ : state) {
        std::vector<double> search_s, grep_s;
        long search_peak = 0, grep_peak = 0;
        for (long r = 0; r < reps; ++r) {
            const ChildRun s = in_child([&] { return run_search(word); });
            const ChildRun g = in_child([&] { return run_grep(word); });
            search_s.push_back(s.seconds);
            grep_s.push_back(g.seconds);
            search_peak = std::max(search_peak, s.peak_kib);
            grep_peak = std::max(grep_peak, g.peak_kib);
        }
        state.SetIterationTime(median_of(search_s));
        state.counters["search_min_s"] = min_of(search_s);
        state.counters["search_median_s"] = median_of(search_s);
        state.counters["grep_min_s"] = min_of(grep_s);
        state.counters["grep_median_s"] = median_of(grep_s);
        state.counters["speed_vs_grep"] = median_of(grep_s) / median_of(search_s);
        state.counters["search_peak_KiB"] = static_cast<double>(search_peak);
        state.counters["grep_peak_KiB"] = static_cast<double>(grep_peak);
    }
}

BENCHMARK_CAPTURE(BM_SearchBesideGrep, rare_word, "golf-course")->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_SearchBesideGrep, common_word, "cutworm")->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_SearchBesideGrep, heading_word, "synonyms")->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    make_tree();
    // A first pass of each settles the page cache.
    in_child([] { return run_grep("warm"); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    remove_tree();
    return 0;
}

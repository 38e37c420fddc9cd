// A long run over the shipped data tree: every menu choice and every tour, again and again,
// with stray keys typed at random moments (during pauses as well as at prompts). Every walk
// must enter the same screens each time and end at the menu it should come back to, the stack
// must not deepen and the memory must stay flat. NORVALIX_SOAK_SCREENS sets how many screens
// are entered at least (10,000 unless set: a slow build may ask for fewer).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "menu_walks.h"
#include "program_fixture.h"
#include "screens/menu.h"

// AddressSanitizer keeps freed memory in quarantine for a while, so that the resident memory
// of a run under it grows until the quarantine is full whether anything leaks or not (its leak
// checker looks for leaks instead).
#if defined(__SANITIZE_ADDRESS__)
#define NORVALIX_SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORVALIX_SOAK_UNDER_ASAN 1
#endif
#endif
#ifndef NORVALIX_SOAK_UNDER_ASAN
#define NORVALIX_SOAK_UNDER_ASAN 0
#endif

namespace norvalix::test {
namespace {

using S = ScreenId;

struct Walk {
    const char* name;
    ScreenId from;     // the screen the walk is started at
    std::string keys;  // the choice typed there, and ENTER
    ScreenId ends_at;  // the menu whose prompt it ends at
    bool viewer;       // an interactive viewer on the way, answered with 0
};

// Start-up, then every menu walk.
const std::vector<Walk>& walks() {
    static const std::vector<Walk> all = [] {
        std::vector<Walk> w = {{"start-up", S::start_up, "\r", S::main_menu, false}};
        for (const MenuWalk& m : menu_walks()) {
            w.push_back({m.name, m.menu, m.keys, m.ends_at(), m.through_interactive_viewer()});
        }
        return w;
    }();
    return all;
}

// The observer's record of the stack: the lowest and highest frame address it ran at.
struct StackSpread {
    std::uintptr_t low = UINTPTR_MAX;
    std::uintptr_t high = 0;
    std::uintptr_t spread() const { return high - low; }
};
inline StackSpread stack_seen;

// The frame address rather than that of a local variable: under AddressSanitizer a local
// whose address is taken may live on a separate "fake" stack, whose addresses say nothing
// about the depth of the real one.
[[gnu::noinline]] void observe(ScreenId id) {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    stack_seen.low = std::min(stack_seen.low, frame);
    stack_seen.high = std::max(stack_seen.high, frame);
    screens_entered->push_back(id);
}

// Peak and current resident memory of the process, in KiB.
long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
long current_rss_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

std::size_t screens_wanted() {
    const char* text = std::getenv("NORVALIX_SOAK_SCREENS");
    if (text == nullptr || *text == '\0') return 10000;
    const long value = std::strtol(text, nullptr, 10);
    return value > 0 ? static_cast<std::size_t>(value) : 10000;
}

class SoakTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        use_shipped_tree();
        stack_seen = {};
        set_screen_observer(observe);
        // Stray keys: typed at random waits, whatever the program waits for. None of them is
        // ENTER, Ctrl-C or Ctrl-Break; whatever reaches a prompt is erased by the Esc that
        // comes before every answer of a walk.
        backend.on_wait([this](HeadlessBackend& b) {
            if (!strays_on_ || stray_moment_(random_) != 0) return;
            const bool in_pause = screen_text()[24].starts_with("AUTOMATED ROUTINE");
            ++(in_pause ? strays_in_pauses_ : strays_elsewhere_);
            const std::size_t pick = stray_pick_(random_);
            if (pick < stray_characters_.size()) {
                b.type(std::string(1, stray_characters_[pick]));
            } else {
                b.press_extended(stray_scan_codes_[pick - stray_characters_.size()]);
            }
        });
    }
    void TearDown() override {
        backend.on_wait(nullptr);
        ProgramTest::TearDown();
    }

    // One walk from its screen: the Esc and the choice typed at once, the interactive viewer
    // on the way answered with Esc and 0, until the next prompt that nothing answers.
    RunEnd walk(const Walk& w) {
        entered.clear();
        backend.forget_presented();  // the record of images would grow without end
        backend.clear_schedule();
        type_soon("\x1b" + w.keys);
        if (w.viewer) backend.type_at(backend.elapsed() + 2 * second, "\x1b" "0\r");
        return run(w.from);
    }

    std::mt19937 random_{20240601};
    bool strays_on_ = false;
    std::uniform_int_distribution<int> stray_moment_{0, 399};  // about one wait in 400
    const std::string stray_characters_ = "aZq 09x.,-+*/\x08\x1b\x10\x81\xb2\xdb\xfe";
    const std::vector<unsigned char> stray_scan_codes_ = {
        scan::left, scan::right, scan::home, scan::end, scan::insert, scan::del,
        scan::ctrl_left, scan::ctrl_right, scan::ctrl_end, scan::up, scan::down, scan::f1};
    std::uniform_int_distribution<std::size_t> stray_pick_{
        0, stray_characters_.size() + stray_scan_codes_.size() - 1};
    int strays_in_pauses_ = 0;
    int strays_elsewhere_ = 0;
};

TEST_F(SoakTest, EveryWalkAgainAndAgainEndsWhereItShouldWithFlatStackAndMemory) {
    const std::vector<Walk>& all = walks();

    // The warm-up: one round without stray keys gives every walk's screens.
    std::vector<std::vector<ScreenId>> reference;
    for (const Walk& w : all) {
        SCOPED_TRACE(w.name);
        const RunEnd end = walk(w);
        ASSERT_FALSE(end.ended) << "the program ended with status " << end.status;
        ASSERT_GE(entered.size(), 2U);
        ASSERT_EQ(entered.front(), w.from);
        ASSERT_EQ(entered.back(), w.ends_at);
        ASSERT_TRUE(rows()[24].starts_with("ENTER choice (number):"));
        reference.push_back(entered);
    }
    const StackSpread warm_up_stack = stack_seen;
    const long peak_at_start = peak_rss_kib();
    const long rss_at_start = current_rss_kib();

    strays_on_ = true;
    const std::size_t wanted = screens_wanted();
    std::size_t screens = 0;
    int rounds = 0;
    while (screens < wanted) {
        ++rounds;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Walk& w = all[i];
            const RunEnd end = walk(w);
            screens += entered.size();
            if (end.ended || entered != reference[i] ||
                !rows()[24].starts_with("ENTER choice (number):")) {
                ADD_FAILURE() << "round " << rounds << ", walk \"" << w.name << "\": "
                              << (end.ended ? "the program ended with status " +
                                                  std::to_string(end.status)
                                            : "screens or end differ")
                              << "; row 25: \"" << rows()[24] << "\"";
                ASSERT_EQ(entered, reference[i]);
                return;
            }
        }
        // Main menu 7 ends the program as at the first time.
        const RunEnd end = walk({"main 7", S::main_menu, "7\r", S::main_menu, false});
        screens += entered.size();
        ASSERT_TRUE(end.ended);
        ASSERT_EQ(end.status, exit_status::normal);
    }
    strays_on_ = false;

    const long peak_at_end = peak_rss_kib();
    const long rss_at_end = current_rss_kib();
    std::printf("soak: %zu screens entered in %d rounds of %zu walks; stray keys: %d in "
                "pauses, %d elsewhere\n",
                screens, rounds, all.size() + 1, strays_in_pauses_, strays_elsewhere_);
    std::printf("soak: peak RSS %ld KiB after the warm-up, %ld KiB at the end; resident %ld "
                "KiB then, %ld KiB at the end; stack spread %zu bytes\n",
                peak_at_start, peak_at_end, rss_at_start, rss_at_end,
                static_cast<std::size_t>(stack_seen.spread()));
    RecordProperty("screens", static_cast<int>(screens));
    RecordProperty("peak_rss_kib_start", static_cast<int>(peak_at_start));
    RecordProperty("peak_rss_kib_end", static_cast<int>(peak_at_end));

    EXPECT_GE(screens, wanted);
    EXPECT_GT(strays_in_pauses_, 0);
    EXPECT_GT(strays_elsewhere_, 0);
    // The screen loop runs every screen at one depth.
    EXPECT_EQ(stack_seen.spread(), warm_up_stack.spread());
    EXPECT_EQ(stack_seen.low, warm_up_stack.low);
    constexpr long bound_kib = 8 * 1024;
    if (NORVALIX_SOAK_UNDER_ASAN) {
        std::printf("soak: under AddressSanitizer the growth of memory is not judged\n");
    } else {
        EXPECT_LT(peak_at_end - peak_at_start, bound_kib);
        EXPECT_LT(rss_at_end - rss_at_start, bound_kib);
    }
}

}  // namespace
}  // namespace norvalix::test

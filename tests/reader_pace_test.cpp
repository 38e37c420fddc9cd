// Tours at the reader's pace: with --pause the automated pauses take the reader's length, with
// --step they wait for ENTER; either way the tour shows the same screens in the same order as
// at the default pace.
#include <deque>

#include "program_fixture.h"
#include "screens/menu.h"
#include "screens/pace.h"

namespace norvalix::test {
namespace {

using S = ScreenId;

/// A screen as it was presented and how long it stood, in hundredths.
struct Shown {
    std::vector<std::string> rows;
    std::int64_t stood = 0;
};

class PaceTest : public ProgramTest {
protected:
    void TearDown() override {
        pace = Pace{};
        ProgramTest::TearDown();
    }

    // From start-up: ENTER at the intro, then the impact section's tour of the impact on
    // animals (three numbered-section lists with their page ends) until the impact menu asks
    // again. A prompt gets the next answer as soon as it waits; a pause that waits for a key
    // gets a stray key after one second and ENTER after `enter_after`.
    std::vector<Shown> run_tour(std::int64_t enter_after = 0) {
        std::deque<std::string> answers = {"\r", "2\r", "3\r"};
        backend.on_wait([&](HeadlessBackend& b) {
            if (!b.waiting_for_key() || b.keys_pending()) return;
            const bool at_prompt = b.presented().back().cursor_visible;
            if (at_prompt && !answers.empty()) {
                b.type(answers.front());
                answers.pop_front();
            } else if (!at_prompt) {
                b.type_at(b.elapsed() + second, "x");
                b.type_at(b.elapsed() + enter_after, "\r");
            }
        });
        const RunEnd end = run(S::start_up);
        backend.on_wait(nullptr);
        EXPECT_FALSE(end.ended) << "the program ended with status " << end.status;
        EXPECT_TRUE(answers.empty()) << "the tour stopped before its last prompt";
        EXPECT_EQ(entered.back(), S::environmental_impact_menu);

        std::vector<Shown> shown;
        const auto& images = backend.presented();
        const auto& times = backend.presented_at();
        for (std::size_t i = 0; i < images.size(); ++i) {
            const std::int64_t until = i + 1 < images.size() ? times[i + 1] : backend.elapsed();
            shown.push_back({screen_text(images[i]), until - times[i]});
        }
        return shown;
    }

    void use_tour_tree() {
        use_shipped_tree();
        backend.set_clock(10 * 360000 + 30 * second + 40);  // pauses cross minute boundaries
    }
};

std::vector<std::vector<std::string>> screens_of(const std::vector<Shown>& shown) {
    std::vector<std::vector<std::string>> screens;
    for (const Shown& s : shown) screens.push_back(s.rows);
    return screens;
}

// How many pauses of `length` seconds a screen stood through at the default pace, each of
// which lasts between one second less and the length itself (plus one look at the clock).
int pauses_stood(std::int64_t stood, int length) {
    const std::int64_t per = length * 100;
    const auto count = static_cast<int>((stood + per / 2) / per);
    EXPECT_GE(stood, count * (per - 100));
    EXPECT_LE(stood, count * (per + 5));
    return count;
}

TEST_F(PaceTest, EveryPauseLengthShowsTheDefaultTourScreenForScreen) {
    use_tour_tree();
    const std::vector<Shown> by_default = run_tour();
    ASSERT_GT(by_default.size(), 20U);
    EXPECT_NE(by_default.front().rows[9].find("V O S T R A M"), std::string::npos)
        << "the first screen is the splash";
    const int splash = pauses_stood(by_default.front().stood, 4);
    ASSERT_EQ(splash, 1);

    struct Case {
        int seconds;
        std::int64_t splash_at_least, splash_at_most;
    };
    const Case cases[] = {{1, 0, 100 + 5}, {59, 300, 400 + 5}, {4, 300, 400 + 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        backend.forget_presented();
        entered.clear();
        pace = Pace{c.seconds, false};
        const std::vector<Shown> paced = run_tour();
        ASSERT_EQ(screens_of(paced), screens_of(by_default));
        EXPECT_GE(paced.front().stood, c.splash_at_least);
        EXPECT_LE(paced.front().stood, c.splash_at_most);
        int pauses = 0;
        for (std::size_t i = 1; i < paced.size(); ++i) {
            SCOPED_TRACE(paced[i].rows[0] + " / " + paced[i].rows[24]);
            const int count = pauses_stood(by_default[i].stood, automated_pause_seconds);
            pauses += count;
            EXPECT_GE(paced[i].stood, count * (c.seconds - 1) * 100);
            EXPECT_LE(paced[i].stood, count * (c.seconds * 100 + 5));
        }
        EXPECT_GT(pauses, 10);
    }
}

TEST_F(PaceTest, SteppingWaitsForEnterAtEveryAutomatedPauseAndIgnoresOtherKeys) {
    use_tour_tree();
    const std::vector<Shown> by_default = run_tour();
    backend.forget_presented();
    entered.clear();
    pace = Pace{0, true};
    // ENTER comes only after two minutes, longer than any pause of the clock.
    const std::int64_t enter_after = 120 * second;
    const std::vector<Shown> stepped = run_tour(enter_after);
    ASSERT_EQ(screens_of(stepped), screens_of(by_default));
    EXPECT_EQ(pauses_stood(stepped.front().stood, 4), 1) << "the splash keeps its clock";
    for (std::size_t i = 1; i < stepped.size(); ++i) {
        SCOPED_TRACE(stepped[i].rows[0] + " / " + stepped[i].rows[24]);
        const int count = pauses_stood(by_default[i].stood, automated_pause_seconds);
        EXPECT_EQ(stepped[i].stood, count * enter_after);
    }
}

TEST_F(PaceTest, CtrlBreakEndsASteppedPause) {
    use_tour_tree();
    pace = Pace{0, true};
    backend.type_at(backend.elapsed() + 70 * second, "\x1c");
    backend.type_at(backend.elapsed() + 71 * second, "k");
    int waits = 0;
    backend.on_wait([&](HeadlessBackend&) { ++waits; });
    const RunEnd end = run(S::id_numbers_menu);
    backend.on_wait(nullptr);
    EXPECT_TRUE(end.ended);
    // The pause sleeps until the key comes; it does not wake on a timer in between.
    EXPECT_LE(waits, 4);
    EXPECT_EQ(end.status, exit_status::broken);
    // Still on the first screen, seventy seconds on: no clock ended the pause.
    EXPECT_EQ(entered, std::vector<ScreenId>{S::id_numbers_menu});
    EXPECT_GE(backend.elapsed(), 70 * second);
}

TEST_F(PaceTest, APausedLengthCountsSecondsOfTheClockAcrossAMinuteBoundary) {
    struct Case {
        int seconds;
        std::int64_t start;  // hundredths since midnight
        const char* ends_at;
    };
    const Case cases[] = {
        {59, 10 * 360000 + 58 * second + 70, "10:01:58"},  // 58.70 reads as 59
        {59, 10 * 360000 + 30 * second, "10:01:29"},
        {1, 10 * 360000 + 59 * second + 60, "10:01:01"},  // 59.60 reads as 00 of the next
        {30, 10 * 360000 + 45 * second + 10, "10:01:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        pace = Pace{c.seconds, false};
        backend.set_clock(c.start);
        pause(automated_pause_seconds);
        EXPECT_EQ(time_of_day(), c.ends_at);
    }
}

}  // namespace
}  // namespace norvalix::test

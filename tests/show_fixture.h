// Runs `--show` headless: the display of a target at the reader's pace, each pause answered
// by the key the test gives, and the screens it presented read back to look for a text.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "program/show.h"
#include "program_fixture.h"
#include "screens/pace.h"
#include "work_search/show_target.h"

namespace norvalix::test {

/// How a line of at most 80 glyphs, or a longer one wrapped at 80, stands on the screen: its
/// rows, each without trailing blanks (as screen_text gives them).
inline std::vector<std::string> wrapped_rows(std::string_view utf8_line) {
    std::vector<std::string> rows(1);
    int glyphs = 0;
    for (const char c : utf8_line) {
        const bool starts_glyph = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (starts_glyph && glyphs == 80) {
            rows.emplace_back();
            glyphs = 0;
        }
        if (starts_glyph) ++glyphs;
        rows.back() += c;
    }
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return rows;
}

/// Whether one of `screens` shows `utf8_line` from column 1 of some row on.
inline bool shows_line(const std::vector<std::vector<std::string>>& screens,
                       std::string_view utf8_line) {
    const std::vector<std::string> rows = wrapped_rows(utf8_line);
    for (const auto& screen : screens) {
        for (std::size_t top = 0; top + rows.size() <= screen.size(); ++top) {
            if (std::equal(rows.begin(), rows.end(), screen.begin() + static_cast<long>(top))) {
                return true;
            }
        }
    }
    return false;
}

class ShowTest : public ProgramTest {
protected:
    void TearDown() override {
        backend.on_wait(nullptr);
        pace = Pace{};
        ProgramTest::TearDown();
    }

    /// The key that answers a wait, given the screen as it stands ("" types nothing, so the
    /// run stops there).
    using Answer = std::function<std::string(const std::vector<std::string>& screen)>;

    /// ENTER at every pause and page end, and 0 at the interactive viewer's last prompt.
    static std::string read_to_the_end(const std::vector<std::string>& screen) {
        return screen[24] == "ENTER (0) to return:" ? "0\r" : "\r";
    }

    /// Runs `--show` on `target` from a fresh start, each wait for a key answered by `answer`.
    RunEnd show(const work_search::ShowTarget& target, const Answer& answer = read_to_the_end) {
        close_all_files();
        reset_program_state();
        backend.forget_presented();
        backend.clear_schedule();
        entered.clear();
        backend.on_wait([&](HeadlessBackend& b) {
            if (!b.waiting_for_key() || b.keys_pending()) return;
            b.type(answer(screen_text()));  // the screen as it stands
        });
        RunEnd end;
        try {
            run_show(target);
        } catch (const ProgramEnd& program_end) {
            end = {true, program_end.status};
        } catch (const OutOfInput&) {
        }
        backend.on_wait(nullptr);
        return end;
    }

    /// The target that WHAT names, which the test expects to be there.
    static work_search::ShowTarget target_of(const std::vector<std::string>& what) {
        const work_search::ShowRequest request = work_search::read_show_request(what);
        EXPECT_TRUE(request.target.has_value()) << request.refusal;
        if (!request.target) return {};
        const auto missing = work_search::find_shown(".", *request.target);
        EXPECT_EQ(missing, std::nullopt);
        return *request.target;
    }
};

}  // namespace norvalix::test

// A fixture that runs the program's screens headless: a virtual clock, scheduled keys, the
// real error handler, and a data tree that is either the shipped one or a small one written
// by the test. Screens are read back as 25 rows of UTF-8 text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"
#include "program/screen_table.h"
#include "screens/error_handler.h"
#include "screens/startup.h"
#include "screens/state.h"

namespace norvalix {
/// Screens print by name in test failures.
inline void PrintTo(ScreenId id, std::ostream* out) { *out << screen_name(id); }
}  // namespace norvalix

namespace norvalix::test {

/// How a headless run stopped.
struct RunEnd {
    bool ended = false;  ///< the program ended (otherwise it waited for a key no test typed)
    int status = -1;     ///< the exit status when it ended
};

inline std::vector<ScreenId>* screens_entered = nullptr;
inline bool stop_at_next_screen = false;

/// Thrown by the screen observer when a run was to stop at the next screen.
struct NextScreen {};

/// 80 times a glyph, as UTF-8.
inline std::string rule(const char* glyph) {
    std::string text;
    for (int i = 0; i < 80; ++i) text += glyph;
    return text;
}
inline const std::string double_rule_text = rule("═");
inline const std::string single_rule_text = rule("─");

/// The automation notice on row 25 and the first row of a search, as the screens print them.
inline const std::string notice =
    "AUTOMATED ROUTINE FOR DEMO (Actual program offers choice of cross-references.)";
inline const std::string searching = "(Searching...please wait.)";

/// Pads a list of rows to the 25 of a screen.
inline std::vector<std::string> grid(std::vector<std::string> rows) {
    rows.resize(25);
    return rows;
}

class ProgramTest : public ::testing::Test {
protected:
    static constexpr std::int64_t second = 100;  // hundredths

    void SetUp() override {
        original_directory_ = std::filesystem::current_path();
        attach_backend(backend);
        reset_program_state();
        make_shared_strings();
        set_error_handler(handle_error);
        screens_entered = &entered;
        stop_at_next_screen = false;
        set_screen_observer([](ScreenId id) {
            screens_entered->push_back(id);
            if (stop_at_next_screen && screens_entered->size() > 1) throw NextScreen{};
        });
    }

    void TearDown() override {
        close_all_files();
        set_screen_observer(nullptr);
        screens_entered = nullptr;
        std::filesystem::current_path(original_directory_);
        if (!tree_.empty()) std::filesystem::remove_all(tree_);
    }

    /// Works in the shipped data tree.
    void use_shipped_tree() { std::filesystem::current_path(NORVALIX_DATA_DIR); }

    /// Works in a fresh, empty tree of the test's own.
    void use_own_tree() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "norvalix-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        tree_ = pattern;
        std::filesystem::current_path(tree_);
    }

    /// Writes a data file: `lines` joined with CR LF, each line ended by one.
    void write_file(const std::string& data_path, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        write_bytes(data_path, bytes);
    }

    void write_bytes(const std::string& data_path, const std::string& bytes) {
        const std::filesystem::path path = platform_path(data_path);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    /// Types text a moment from now: after the key flush of the screen about to be drawn.
    void type_soon(std::string_view text) { backend.type_at(backend.elapsed() + 10, text); }

    /// Runs screens from `first` until the program ends or waits for a key not scheduled.
    RunEnd run(ScreenId first) {
        try {
            run_screens(first);
        } catch (const ProgramEnd& end) {
            return {true, end.status};
        } catch (const OutOfInput&) {
            return {};
        }
    }

    /// Runs one screen and stops as it names the next (which is entered[1] then), so that the
    /// screen is left as that one drew it.
    RunEnd run_one(ScreenId screen) {
        entered.clear();
        stop_at_next_screen = true;
        RunEnd end;
        try {
            end = run(screen);
        } catch (const NextScreen&) {
        }
        stop_at_next_screen = false;
        return end;
    }

    /// The rows of the screen as it stands now.
    std::vector<std::string> rows() const { return screen_text(); }

    /// The rows of every distinct screen presented, oldest first.
    std::vector<std::vector<std::string>> presented_rows() const {
        std::vector<std::vector<std::string>> all;
        for (const ScreenImage& image : backend.presented()) all.push_back(screen_text(image));
        return all;
    }

    /// The first presented screen whose row `row` (1 to 25) is `text`, if any.
    std::optional<std::size_t> find_presented(int row, const std::string& text,
                                              std::size_t from = 0) const {
        const auto& images = backend.presented();
        for (std::size_t i = from; i < images.size(); ++i) {
            if (screen_text(images[i])[static_cast<std::size_t>(row - 1)] == text) return i;
        }
        return std::nullopt;
    }

    /// Types each of `refused` at the choice prompt of the menu `screen`, one a second, and
    /// runs the menu until they are used up: it asks again each time, silently, with rows 1 to
    /// 24 as it drew them, and the last refused answer is the one stored.
    void expect_refused(ScreenId screen, const std::vector<std::string>& refused) {
        std::int64_t at = backend.elapsed() + second;
        for (const std::string& text : refused) {
            backend.type_at(at, text + "\r");
            at += second;
        }
        backend.forget_presented();
        const int bells = backend.bells();
        run_one(screen);  // stops at the prompt once the refused answers are used up
        EXPECT_EQ(entered, std::vector<ScreenId>{screen});
        EXPECT_EQ(answer, refused.back());
        EXPECT_EQ(backend.bells(), bells);
        const std::vector<std::string> now = rows();
        EXPECT_EQ(now[24], "ENTER choice (number):");
        // From the first prompt on, rows 1 to 24 stayed as the menu drew them.
        const std::optional<std::size_t> first = find_presented(25, now[24]);
        ASSERT_TRUE(first.has_value());
        const auto& images = backend.presented();
        for (std::size_t i = *first; i < images.size(); ++i) {
            const auto shown = screen_text(images[i]);
            EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + 24, now.begin())) << i;
        }
    }

    /// Types the one-digit `accepted` at the menu `screen`: the choice is its digit, and the
    /// menu leads to `next`.
    void expect_accepted(ScreenId screen, const std::string& accepted, ScreenId next) {
        type_soon(accepted + "\r");
        run_one(screen);
        ASSERT_EQ(entered.size(), 2U);
        EXPECT_EQ(entered[1], next);
        EXPECT_EQ(choice, accepted[0] - '0');
    }

    HeadlessBackend backend{10 * 360000};  // 10:00:00.00
    std::vector<ScreenId> entered;

private:
    std::filesystem::path original_directory_;
    std::filesystem::path tree_;
};

}  // namespace norvalix::test

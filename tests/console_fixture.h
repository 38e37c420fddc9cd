// A Console on the headless backend for tests: a fresh Console per test, a recording error
// handler whose reply to each call the test scripts, and readers of the grid and the cursor.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"

namespace norvalix::test {

/// Rows of a grid by number, 1 to 25, with the text each holds.
using Rows = std::vector<std::pair<int, std::string>>;

/// What the scripted handler does after recording a call.
enum class Reply { retry, end };

/// The error handler's record and script, shared with the plain function the Console calls.
struct HandlerScript {
    std::vector<int> received;        ///< the error numbers, one per call
    std::vector<Reply> replies;       ///< reply to call i; beyond the list the run ends
    std::function<void(int)> action;  ///< runs on every call with its number (1, 2 ...)

    static HandlerScript& get() {
        static HandlerScript script;
        return script;
    }

    static void handle(int error_number) {
        HandlerScript& script = get();
        script.received.push_back(error_number);
        const std::size_t call = script.received.size();
        if (script.action) script.action(static_cast<int>(call));
        // A run out of replies ends, so a failure that never goes away cannot loop forever.
        if (call > script.replies.size() || script.replies[call - 1] == Reply::end) {
            end_program(exit_status::failed);
        }
    }
};

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }

    /// A fresh Console on `backend`, with the scripted handler installed and no script.
    void restart() {
        attach_backend(backend);
        HandlerScript::get() = HandlerScript{};
        set_error_handler(&HandlerScript::handle);
    }

    void TearDown() override {
        close_all_files();
        HandlerScript::get() = HandlerScript{};
    }

    /// Scripts the handler afresh: one reply per call, and `action` run on each call.
    static void script_handler(std::vector<Reply> replies, std::function<void(int)> action = {}) {
        HandlerScript::get() = HandlerScript{{}, std::move(replies), std::move(action)};
    }

    /// Runs `body`, which must end the program, and returns the status it ended with.
    template <class Body>
    static int status_of(Body&& body) {
        try {
            body();
        } catch (const ProgramEnd& end) {
            return end.status;
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }

    /// The error numbers the handler received, in order.
    static const std::vector<int>& failures() { return HandlerScript::get().received; }

    /// Row `row` (1 to 25) as its bytes, trailing blanks removed.
    static std::string row_text(int row) {
        const ScreenRow& cells = screen_image().cells[static_cast<std::size_t>(row - 1)];
        std::string text(cells.begin(), cells.end());
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }

    /// The whole grid, one string per row as `row_text` gives it.
    static std::vector<std::string> grid() {
        std::vector<std::string> rows;
        for (int row = 1; row <= screen_rows; ++row) rows.push_back(row_text(row));
        return rows;
    }

    /// A grid that is blank but for the given rows.
    static std::vector<std::string> grid_with(const Rows& rows) {
        std::vector<std::string> expected(screen_rows);
        for (const auto& [row, text] : rows) expected[static_cast<std::size_t>(row - 1)] = text;
        return expected;
    }

    /// The cursor as {row, column}, the column 81 at the past-the-end position.
    static std::pair<int, int> cursor() { return {cursor_row(), cursor_column()}; }

    /// Writes "R1" to "R25" at the start of rows 1 to 25 and leaves the cursor at 1,1 of the
    /// whole-screen window, so that a test can see which rows moved.
    static void label_rows() {
        reset_text_window();
        clear_window();
        for (int row = 1; row <= screen_rows; ++row) {
            position_cursor(row, 1);
            print_text("R" + std::to_string(row));
        }
        reset_text_window();
    }

    /// The grid `label_rows` leaves after rows moved. `labels` lists, top to bottom, the labels
    /// the rows show: a number, a range "4-21", or "_" for a blank row and
    /// "_n" for n of them ("1-3 5-22 _ 23-25").
    static std::vector<std::string> labelled(const std::string& labels) {
        std::vector<std::string> expected;
        std::istringstream words(labels);
        for (std::string word; words >> word;) {
            if (word[0] == '_') {  // "_" is one blank row, "_19" nineteen
                const int count = word.size() == 1 ? 1 : std::stoi(word.substr(1));
                expected.insert(expected.end(), static_cast<std::size_t>(count), std::string());
                continue;
            }
            const std::size_t dash = word.find('-');
            const int first = std::stoi(word.substr(0, dash));
            const int last = dash == std::string::npos ? first : std::stoi(word.substr(dash + 1));
            for (int label = first; label <= last; ++label)
                expected.push_back("R" + std::to_string(label));
        }
        return expected;
    }

    HeadlessBackend backend;
};

}  // namespace norvalix::test

// The typed line: a prompt, then one line typed and edited by the user, ended by ENTER.
//
// The typed text is shown on the screen from the cell after the prompt and wraps like any
// text. The editor remembers the cell of every character it has shown, and those cells follow
// the rows when the text window scrolls, so a character is always rewritten where it stands.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/console_state.h"
#include "console/line_editing.h"
#include "console/operation.h"

namespace norvalix {
namespace detail {

// Writes bytes[i] into the cell cells[i] names, skipping cells that scrolled out of the window.
// Every key that shifts the line passes here once per character after the edit, so it is kept
// out of line: the fuzz build leaves it out of coverage, where its per-cell bounds checks cost
// more than the rest of the key and tell the fuzzer nothing about the input.
[[gnu::noinline]] void rewrite_cells(const std::pair<int, int>* cells, std::string_view bytes) {
    auto& s = state();
    for (const char byte : bytes) {
        const std::pair<int, int> cell = *cells++;
        if (cell.first < 1 || cell.second > screen_columns) continue;
        s.image.cells[static_cast<std::size_t>(cell.first - 1)]
                     [static_cast<std::size_t>(cell.second - 1)] = static_cast<unsigned char>(byte);
        note_row_written(cell.first);
    }
}

}  // namespace detail
namespace {

using detail::state;

// The line being typed (its editing rules in LineEditing) and the cells on which it is shown.
// tracked_cells[0] is the cell after the prompt, tracked_cells[1 + i] the cell of character i,
// and the last entry is where the next character would go. A cell that scrolled out of the
// window has row 0.
class LineEditor {
public:
    LineEditor() : editing_(state().typed_line) {
        auto& s = state();
        s.tracked_cells.assign(2, {s.row, s.column});
        editing_.start_over();
    }
    ~LineEditor() { state().tracked_cells.clear(); }
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    const std::string& text() const { return editing_.text(); }

    // Handles one key; returns true when the key was ENTER.
    bool handle(std::string_view key) {
        const LineEditing::Outcome outcome = editing_.press(key);
        switch (outcome.kind) {
        case LineEditing::Outcome::Kind::enter:
            return true;
        case LineEditing::Outcome::Kind::ctrl_c:
            place_cursor_after_text();
            detail::break_ending();
        case LineEditing::Outcome::Kind::refused:
            state().backend->bell();
            break;
        case LineEditing::Outcome::Kind::changed:
            redraw(outcome.from, outcome.until, outcome.old_length);
            break;
        case LineEditing::Outcome::Kind::moved:
            break;
        }
        return false;
    }

    // Right after the last character (or the prompt): on a row filled to column 80 that is the
    // past-the-end position of the row, also when a longer text had wrapped onto the row below
    // before it was shortened, so that the line end after ENTER leaves no blank row.
    void place_cursor_after_text() {
        const auto& cells = state().tracked_cells;
        const std::string& text = editing_.text();
        if (text.empty()) {
            place_cursor_on(cells[0]);
            return;
        }
        const std::pair<int, int> last = cells[text.size()];
        place_cursor_on({last.first, last.second + 1});
    }
    void place_cursor_at_edit() {
        place_cursor_on(state().tracked_cells[editing_.edit_position() + 1]);
    }

private:
    static void place_cursor_on(std::pair<int, int> cell) {
        auto& s = state();
        if (cell.first < 1) cell = {s.top, 1};  // scrolled out of sight: the window's top
        s.row = cell.first;
        s.column = cell.second;
    }

    // Shows the text from character `from` on, after the text changed from `old_length`
    // characters: characters that already have a cell are rewritten in place up to `until`
    // (the ones from there on stand as they stood), the ones beyond are written on after the
    // text, and cells of characters that went away are blanked.
    void redraw(std::size_t from, std::size_t until, std::size_t old_length) {
        auto& s = state();
        auto& cells = s.tracked_cells;  // old_length + 2 entries
        const std::string& text = editing_.text();
        const std::size_t length = text.size();
        const std::size_t rewritten = std::min(std::min(length, old_length), until);
        if (from < rewritten)
            detail::rewrite_cells(&cells[from + 1],
                                  std::string_view(text).substr(from, rewritten - from));
        if (length < old_length) {
            static const std::string blanks(LineEditing::longest, ' ');
            detail::rewrite_cells(&cells[length + 1],
                                  std::string_view(blanks).substr(0, old_length - length));
            cells.resize(length + 2);  // the cell of the first blanked character is next
            return;
        }
        for (std::size_t i = old_length; i < length; ++i) {
            s.row = cells.back().first < 1 ? s.top : cells.back().first;
            s.column = cells.back().first < 1 ? 1 : cells.back().second;
            if (s.column > screen_columns) detail::line_end();  // wrap: may scroll the cells
            cells.back() = {s.row, s.column};
            detail::put_byte(static_cast<unsigned char>(text[i]));
            cells.emplace_back(s.row, s.column);
        }
    }

    LineEditing& editing_;  // the Console's: a typed line is never read inside another
};

}  // namespace

std::string read_typed_line(std::string_view prompt) {
    std::string result;
    detail::perform([&] {
        auto& s = state();
        detail::write_text(prompt);
        if (const int failed = detail::flush_printer_echo(); failed != 0) return failed;
        LineEditor editor;
        for (;;) {
            while (s.keys.empty()) {
                editor.place_cursor_at_edit();
                detail::present(true);
                s.backend->collect_input(detail::key_wait_ms, true, s.incoming);
                detail::take_input(s.incoming);
                if (detail::break_requested.load() ||
                    detail::termination_signal.load() != 0) {
                    editor.place_cursor_after_text();
                    check_break();
                }
            }
            if (editor.handle(s.keys.pop().text())) break;
        }
        editor.place_cursor_after_text();
        result = editor.text();
        // The printer gets the finished line, not the echo of every edit made on the way.
        s.printer_pending = result;
        detail::line_end();
        return detail::flush_printer_echo();
    });
    return result;
}

}  // namespace norvalix

// The typed line: a prompt, then one line typed and edited by the user, ended by ENTER.
//
// The typed text is shown on the screen from the cell after the prompt and wraps like any
// text. The editor remembers the cell of every character it has shown, and those cells follow
// the rows when the text window scrolls, so a character is always rewritten where it stands.
#include <cctype>

#include "console/console.h"
#include "console/console_state.h"
#include "console/operation.h"

namespace norvalix {
namespace {

constexpr std::size_t longest_typed_line = 255;
constexpr char key_backspace = 8;
constexpr char key_enter = 13;
constexpr char key_escape = 27;
constexpr char key_ctrl_c = 3;

using detail::state;

bool is_word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The line being typed, its edit position and the cells on which it is shown.
// tracked_cells[0] is the cell after the prompt, tracked_cells[1 + i] the cell of character i,
// and the last entry is where the next character would go. A cell that scrolled out of the
// window has row 0.
class LineEditor {
public:
    LineEditor() {
        auto& s = state();
        s.tracked_cells.assign(2, {s.row, s.column});
    }
    ~LineEditor() { state().tracked_cells.clear(); }
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    const std::string& text() const { return text_; }

    // Handles one key; returns true when the key was ENTER.
    bool handle(const std::string& key) {
        if (key.size() == 2 && key[0] == '\0') {
            extended(static_cast<unsigned char>(key[1]));
            return false;
        }
        const char c = key[0];
        if (c == key_enter) return true;
        if (c == key_ctrl_c) {
            place_cursor_after_text();
            detail::break_ending();
        }
        if (c == key_backspace) {
            if (edit_ > 0) erase(edit_ - 1);
            else if (!text_.empty()) erase(0);
            return false;
        }
        if (c == key_escape) {
            const std::size_t old_length = text_.size();
            text_.clear();
            edit_ = 0;
            redraw(0, old_length);
            return false;
        }
        if (static_cast<unsigned char>(c) < 32) {
            state().backend->bell();
            return false;
        }
        type(c);
        return false;
    }

    // Right after the last character (or the prompt): on a row filled to column 80 that is the
    // past-the-end position of the row, also when a longer text had wrapped onto the row below
    // before it was shortened, so that the line end after ENTER leaves no blank row.
    void place_cursor_after_text() {
        const auto& cells = state().tracked_cells;
        if (text_.empty()) {
            place_cursor_on(cells[0]);
            return;
        }
        const std::pair<int, int> last = cells[text_.size()];
        place_cursor_on({last.first, last.second + 1});
    }
    void place_cursor_at_edit() { place_cursor_on(state().tracked_cells[edit_ + 1]); }

private:
    static void place_cursor_on(std::pair<int, int> cell) {
        auto& s = state();
        if (cell.first < 1) cell = {s.top, 1};  // scrolled out of sight: the window's top
        s.row = cell.first;
        s.column = cell.second;
    }

    void type(char c) {
        const std::size_t old_length = text_.size();
        const bool replaces = !insert_ && edit_ < old_length;
        if (!replaces && old_length >= longest_typed_line) {
            state().backend->bell();
            return;
        }
        if (replaces) text_[edit_] = c;
        else text_.insert(edit_, 1, c);
        redraw(edit_, old_length);
        ++edit_;
    }

    void erase(std::size_t at) {
        const std::size_t old_length = text_.size();
        text_.erase(at, 1);
        if (edit_ > at) --edit_;
        redraw(at, old_length);
    }

    void extended(unsigned char code) {
        switch (code) {
        case scan::left:
            if (edit_ > 0) --edit_;
            break;
        case scan::right:
            if (edit_ < text_.size()) ++edit_;
            break;
        case scan::home:
            edit_ = 0;
            break;
        case scan::end:
            edit_ = text_.size();
            break;
        case scan::insert:
            insert_ = !insert_;
            break;
        case scan::del:
            if (edit_ < text_.size()) erase(edit_);
            break;
        case scan::ctrl_left:
            while (edit_ > 0 && !is_word_character(text_[edit_ - 1])) --edit_;
            while (edit_ > 0 && is_word_character(text_[edit_ - 1])) --edit_;
            break;
        case scan::ctrl_right:
            while (edit_ < text_.size() && is_word_character(text_[edit_])) ++edit_;
            while (edit_ < text_.size() && !is_word_character(text_[edit_])) ++edit_;
            break;
        case scan::ctrl_end: {
            const std::size_t old_length = text_.size();
            text_.erase(edit_);
            redraw(edit_, old_length);
            break;
        }
        default:
            state().backend->bell();  // a key without an editing meaning
            break;
        }
    }

    // Shows the text from character `from` on, after the text changed from `old_length`
    // characters: characters that already have a cell are rewritten in place, the ones beyond
    // are written on after the text, and cells of characters that went away are blanked.
    void redraw(std::size_t from, std::size_t old_length) {
        auto& s = state();
        auto& cells = s.tracked_cells;  // old_length + 2 entries
        auto set_cell = [&](std::pair<int, int> cell, unsigned char byte) {
            if (cell.first < 1 || cell.second > screen_columns) return;
            s.image.cells[static_cast<std::size_t>(cell.first - 1)]
                         [static_cast<std::size_t>(cell.second - 1)] = byte;
        };
        const std::size_t length = text_.size();
        for (std::size_t i = from; i < std::min(length, old_length); ++i)
            set_cell(cells[i + 1], static_cast<unsigned char>(text_[i]));
        if (length < old_length) {
            for (std::size_t i = length; i < old_length; ++i) set_cell(cells[i + 1], ' ');
            cells.resize(length + 2);  // the cell of the first blanked character is next
            return;
        }
        for (std::size_t i = old_length; i < length; ++i) {
            s.row = cells.back().first < 1 ? s.top : cells.back().first;
            s.column = cells.back().first < 1 ? 1 : cells.back().second;
            if (s.column > screen_columns) detail::line_end();  // wrap: may scroll the cells
            cells.back() = {s.row, s.column};
            detail::put_byte(static_cast<unsigned char>(text_[i]));
            cells.emplace_back(s.row, s.column);
        }
    }

    std::string text_;
    std::size_t edit_ = 0;
    bool insert_ = false;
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
            std::string key = std::move(s.keys.front());
            s.keys.pop_front();
            if (editor.handle(key)) break;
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

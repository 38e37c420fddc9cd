// The Console's own state, shared by its sources and by nothing else.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/line_editing.h"

namespace norvalix::detail {

// One key of the keyboard queue: a character (one byte) or a key without one (byte 0, then
// its scan code), held in place so that queuing a key builds no string.
struct QueuedKey {
    char bytes[2] = {};
    std::uint16_t size = 0;  // 1 or 2; as wide as two bytes, so a key is copied as one word

    std::string_view text() const { return {bytes, size}; }
};

// The keyboard queue, oldest key first. Keys are taken from the front by an index and the
// storage is used again, so that once it has grown, queuing and taking keys allocate nothing.
class KeyQueue {
public:
    bool empty() const { return next_ == keys_.size(); }
    std::size_t size() const { return keys_.size() - next_; }
    void clear() {
        keys_.clear();
        next_ = 0;
    }
    void push(QueuedKey key) {
        // Keys already taken are dropped once they are at least half of what is held, so a
        // queue that never runs empty still holds no more than twice the keys waiting in it.
        if (next_ >= compact_after && next_ * 2 >= keys_.size()) {
            keys_.erase(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(next_));
            next_ = 0;
        }
        keys_.push_back(key);
    }
    /// The oldest key; the queue must not be empty.
    QueuedKey pop() {
        const QueuedKey key = keys_[next_++];
        if (empty()) clear();
        return key;
    }

private:
    static constexpr std::size_t compact_after = 64;
    std::vector<QueuedKey> keys_;
    std::size_t next_ = 0;  // the oldest key not yet taken
};

// What a new start sets back by assignment: everything but the queues.
struct ConsoleFields {
    Backend* backend = nullptr;
    ScreenImage image;
    ScreenImage last_presented;  // what the backend shows now
    bool presented_once = false;
    // One bit per row (row 1 in bit 0), set by every write to that row of `image`: the rows
    // whose bit is clear are those of `last_presented`, and a wait compares only the others.
    std::uint32_t rows_written = ~std::uint32_t{0};
    int row = 1;
    int column = 1;  // 1 to 81
    int top = 1;
    int bottom = screen_rows;
    ErrorHandler handler = nullptr;
    bool in_handler = false;
    bool ending = false;   // the break ending is under way
    unsigned checks_since_glance = 0;
    bool printer_echo = false;
    bool printer_opened = false;
};

// The queues are emptied in place at a new start and keep the memory they hold, so that
// starting over allocates nothing.
struct ConsoleState : ConsoleFields {
    KeyQueue keys;
    std::vector<InputEvent> incoming;
    std::string printer_pending;  // echo of the operation under way
    // Cells whose content must follow the rows when the text window scrolls (the typed line
    // keeps the place of each character it has shown).
    std::vector<std::pair<int, int>> tracked_cells;
    // The line being typed: one for every typed line, so that its text keeps its memory.
    LineEditing typed_line;

    void start_over() {
        static_cast<ConsoleFields&>(*this) = ConsoleFields{};
        keys.clear();
        incoming.clear();
        printer_pending.clear();
        tracked_cells.clear();
        typed_line.start_over();
    }
};

extern ConsoleState console_state;
inline ConsoleState& state() { return console_state; }

/// Notes that rows `first` to `last` of the grid were written since the last present.
inline void note_rows_written(int first, int last) {
    const std::uint32_t up_to_last = (std::uint32_t{1} << last) - 1;
    const std::uint32_t before_first = (std::uint32_t{1} << (first - 1)) - 1;
    state().rows_written |= up_to_last & ~before_first;
}
inline void note_row_written(int row) { state().rows_written |= std::uint32_t{1} << (row - 1); }

/// Set from signal handlers and from key intake; acted on by the break check.
extern std::atomic<bool> break_requested;
extern std::atomic<int> termination_signal;

/// Moves what the backend delivered into the keyboard queue, acting on the events that are
/// never queued (Ctrl-Break, Ctrl-P, termination).
void take_input(std::vector<InputEvent>& events);

/// Writes the echo of the operation under way to the printer: 0, or the error number.
int flush_printer_echo();

/// Performs a line end at the cursor.
void line_end();

/// Writes one byte of text at the cursor, wrapping first when at the past-the-end position.
void put_byte(unsigned char byte);

/// Writes text at the cursor, acting on control characters; no fit test.
void write_text(std::string_view text);

/// Performs a line end first when a text of `length` does not fit in the rest of the row.
void fit_test(std::size_t length);

/// Blanks the text window and row 25; cursor to column 1 of the window's top row.
void blank_text_window_and_last_row();

/// Presents the grid and cursor through the backend.
void present(bool cursor_visible);

/// How long a wait for a key may sleep: input, a signal or a resize ends it at once, so the
/// length only bounds the sleep of a backend that misses one of them.
inline constexpr int key_wait_ms = 60'000;

/// How many operations pass between two looks at the backend for typed keys.
inline constexpr unsigned glance_interval = 16;

/// The break check as every operation begins it: the flags, and now and then a look at the
/// terminal; the rest of the work only when there is something to act on. Out of line, so
/// that the few tests it makes on every operation are compiled once (and can be left out of
/// coverage instrumentation, where they tell nothing about the input).
void quick_break_check();

/// Runs the ending that Ctrl-Break asks for; never returns.
[[noreturn]] void break_ending();

}  // namespace norvalix::detail

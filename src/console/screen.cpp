// The screen model: printing, line ends, wrapping, scrolling, the text window and the cursor.
//
// Every rule acts on the grid of ConsoleState and never on the terminal; the backend only
// shows the grid when the Console waits. Rows and columns count from 1, and the cursor column
// may be 81: the past-the-end position of a row filled to column 80, from which the next
// character first performs a line end (a wrap).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/byte_words.h"
#include "console/console.h"
#include "console/console_state.h"
#include "console/operation.h"

namespace norvalix {
namespace detail {
namespace {

constexpr unsigned char blank = ' ';

// Blanks eight bytes at a time: a fill of the row is one memset, which the address sanitizer
// checks over its whole range in a call of its own.
void blank_row(int row) {
    auto& s = state();
    static_assert(sizeof(ScreenRow) % sizeof(std::uint64_t) == 0);
    constexpr std::uint64_t blanks = byte_words::every_byte(blank);
    unsigned char* const cells = s.image.cells[static_cast<std::size_t>(row - 1)].data();
    for (std::size_t i = 0; i < sizeof(ScreenRow); i += sizeof blanks) {
        std::memcpy(cells + i, &blanks, sizeof blanks);
    }
    note_row_written(row);
}

// Scrolls the text window up by one row: its top row is lost and its bottom row becomes blank.
void scroll_window() {
    auto& s = state();
    auto& cells = s.image.cells;
    note_rows_written(s.top, s.bottom);
    // The rows below the top move up one row, eight bytes at a time, front to back, which is
    // right for a move to lower addresses. Not one memmove: the address sanitizer's performs
    // it a byte at a time, and a memcpy per row costs two range checks each.
    static_assert(sizeof(ScreenRow) % sizeof(std::uint64_t) == 0);
    constexpr std::size_t row_words = sizeof(ScreenRow) / sizeof(std::uint64_t);
    unsigned char* const first = reinterpret_cast<unsigned char*>(cells.data()) +
                                 static_cast<std::size_t>(s.top - 1) * sizeof(ScreenRow);
    const std::size_t words = static_cast<std::size_t>(s.bottom - s.top) * row_words;
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t word;
        std::memcpy(&word, first + (i + row_words) * 8, 8);
        std::memcpy(first + i * 8, &word, 8);
    }
    blank_row(s.bottom);
    for (auto& cell : s.tracked_cells) {
        // A cell on the top row leaves the window and is no longer shown anywhere: row 0 says
        // so. Moving it to the row above would let the editor write over a row outside.
        if (cell.first == s.top) cell.first = 0;
        else if (cell.first > s.top && cell.first <= s.bottom) --cell.first;
    }
}

bool inside_window(int row) { return row >= state().top && row <= state().bottom; }

void echo_to_printer(char byte) {
    auto& s = state();
    if (s.printer_echo) s.printer_pending += byte;
}

void control_character(unsigned char byte) {
    auto& s = state();
    switch (byte) {
    case 7:
        s.backend->bell();
        break;
    case 9:  // blanks up to the next tab stop: columns 9, 17, 25 ... and the past-the-end
        do put_byte(blank);
        while ((s.column - 1) % 8 != 0);
        break;
    case 10:
    case 13:
        line_end();
        break;
    case 11:
        s.row = s.top;
        s.column = 1;
        break;
    case 12:
        for (int r = s.top; r <= s.bottom; ++r) blank_row(r);
        s.row = s.top;
        s.column = 1;
        break;
    case 28:
        s.column = std::min(s.column + 1, std::max(s.column, screen_columns));
        break;
    case 29:
        s.column = std::max(std::min(s.column, screen_columns) - 1, 1);
        break;
    case 30:  // up, staying inside the window (row 25 outside it comes back to its bottom)
        if (s.row > s.bottom) s.row = s.bottom;
        else if (s.row > s.top) --s.row;
        break;
    case 31:
        if (s.row < s.bottom) ++s.row;
        break;
    default:
        put_byte(byte);
        break;
    }
}

}  // namespace

void line_end() {
    auto& s = state();
    echo_to_printer('\r');
    echo_to_printer('\n');
    if (s.row == screen_rows && !inside_window(screen_rows)) {
        scroll_window();
        s.row = s.bottom;
    } else if (s.row >= s.bottom) {
        scroll_window();
        s.row = s.bottom;
    } else {
        ++s.row;
    }
    s.column = 1;
}

void put_byte(unsigned char byte) {
    auto& s = state();
    if (s.column > screen_columns) line_end();
    s.image.cells[static_cast<std::size_t>(s.row - 1)][static_cast<std::size_t>(s.column - 1)] =
        byte;
    note_row_written(s.row);
    ++s.column;
    echo_to_printer(static_cast<char>(byte));
}

void write_text(std::string_view text) {
    // Runs of printable bytes are written a row's worth at a time, as put_byte would write
    // them one by one: a wrap before a byte that finds the cursor past the end, then the
    // cells, then the printer echo.
    auto& s = state();
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 32) {
            control_character(byte);
            ++at;
            continue;
        }
        if (s.column > screen_columns) line_end();
        const auto room = static_cast<std::size_t>(screen_columns - s.column + 1);
        std::size_t end = at + 1;
        while (end < text.size() && end - at < room &&
               static_cast<unsigned char>(text[end]) >= 32)
            ++end;
        const std::size_t length = end - at;
        std::memcpy(&s.image.cells[static_cast<std::size_t>(s.row - 1)]
                                  [static_cast<std::size_t>(s.column - 1)],
                    text.data() + at, length);
        note_row_written(s.row);
        s.column += static_cast<int>(length);
        if (s.printer_echo) s.printer_pending.append(text.data() + at, length);
        at = end;
    }
}

void fit_test(std::size_t length) {
    auto& s = state();
    const int room = screen_columns - s.column + 1;
    if (length > 0 && s.column != 1 && length > static_cast<std::size_t>(room)) line_end();
}

void blank_text_window_and_last_row() {
    auto& s = state();
    for (int r = s.top; r <= s.bottom; ++r) blank_row(r);
    blank_row(screen_rows);
    s.row = s.top;
    s.column = 1;
}

}  // namespace detail

using detail::perform;
using detail::state;

void print_text(std::string_view text) {
    perform([&] {
        detail::fit_test(text.size());
        detail::write_text(text);
        return detail::flush_printer_echo();
    });
}

void print_line(std::string_view text) {
    perform([&] {
        detail::fit_test(text.size());
        detail::write_text(text);
        detail::line_end();
        return detail::flush_printer_echo();
    });
}

void set_text_window(int top, int bottom) {
    perform([&] {
        if (top < 1 || top > bottom || bottom > screen_rows) return error::illegal_function_call;
        auto& s = state();
        s.top = top;
        s.bottom = bottom;
        s.row = top;
        s.column = 1;
        return 0;
    });
}

void reset_text_window() { set_text_window(1, screen_rows); }

void clear_window() {
    perform([] {
        detail::blank_text_window_and_last_row();
        return 0;
    });
}

void position_cursor(int row, int column) {
    perform([&] {
        const bool row_ok = (row >= state().top && row <= state().bottom) || row == screen_rows;
        if (!row_ok || column < 1 || column > screen_columns) return error::illegal_function_call;
        state().row = row;
        state().column = column;
        return 0;
    });
}

const ScreenImage& screen_image() {
    auto& s = state();
    s.image.cursor_row = s.row;
    s.image.cursor_column = std::min(s.column, screen_columns);
    return s.image;
}

int cursor_row() { return state().row; }
int cursor_column() { return state().column; }
int window_top() { return state().top; }
int window_bottom() { return state().bottom; }

}  // namespace norvalix

// The typed line under arbitrary keys, in arbitrary text windows and from arbitrary cells.
//
// Input: six header bytes, then the keys. Header: the window's top and bottom rows, the
// cursor's row (inside the window, or row 25) and column, the prompt's length, and flags
// (keys all at once or one per hundredth, a printer present, every line started again from
// the header's cell). Keys: each byte is a key; byte 0 and the byte after it are a key without
// a character (character 0 and that scan code); bytes after the first thousand are not read.
// ENTER is appended, and lines are read until every key has been taken.
//
// Checked: no line is longer than 255 characters or holds a control character; the cursor
// stays on the screen, inside the window or on row 25, whenever the line waits for a key, and
// after each line stands in column 1 inside the window; the window is left as it was set;
// without Ctrl-C and Ctrl-Break the lines and the number of bells match the editing rules
// (LineEditing) driven with the same keys; and a first line that scrolls nothing is shown where it was typed, with the
// cursor on the row below its last character.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/line_editing.h"

namespace {

using namespace norvalix;

constexpr std::size_t longest_line = 255;
constexpr std::size_t header_size = 6;
// Keys past the first thousand are left out: a line holds 255 characters and every ENTER
// starts afresh, so a longer input types only more of the same lines, while the run takes
// the longer the more keys it types.
constexpr std::size_t most_keys = 1000;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_typed_line: %s\n", what);
    std::abort();
}

void no_failure_expected(int error_number) {
    std::fprintf(stderr, "fuzz_typed_line: unexpected error %d\n", error_number);
    std::abort();
}

struct Key {
    bool extended = false;
    unsigned char code = 0;
};

// The lines the keys type and the bells they ring, by the editing rules. One model serves
// every run: the lines stand one after the other in one string, whose memory is kept.
struct Model {
    std::string text;               // the lines, one after the other
    std::vector<std::size_t> ends;  // where each line ends in `text`
    std::size_t first_longest = 0;  // the most characters the first line had on the way
    int bells = 0;
    bool ended_by_break = false;  // a Ctrl-C or Ctrl-Break came before the last ENTER
    bool by_ctrl_c = false;       // a Ctrl-C, taken in order like any key, came first

    std::size_t line_count() const { return ends.size(); }
    std::string_view line(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(begin, ends[i] - begin);
    }
    void add_line(std::string_view line, std::size_t longest) {
        if (ends.empty()) first_longest = longest;
        text += line;
        ends.push_back(text.size());
    }
    void start_over() {
        text.clear();
        ends.clear();
        first_longest = 0;
        bells = 0;
        ended_by_break = false;
        by_ctrl_c = false;
    }
};

// The lines the keys type and the bells they ring, by the editing rules themselves; the keys
// that never reach them (Ctrl-Break, Ctrl-P) as the Console takes them.
void model_of(const std::vector<Key>& keys, bool printer, Model& model) {
    model.start_over();
    LineEditing line;
    std::size_t longest = 0;
    for (const Key& key : keys) {
        longest = std::max(longest, line.text().size());
        if (!key.extended && key.code == 28) {
            // A Ctrl-Break acts as soon as it arrives, before keys that came with it or
            // earlier are edited.
            model.ended_by_break = true;
            model.by_ctrl_c = false;
            return;
        }
        if (!key.extended && key.code == 16) {  // Ctrl-P: printer echo, or a bell without one
            if (!printer) ++model.bells;
            continue;
        }
        const char bytes[2] = {key.extended ? '\0' : static_cast<char>(key.code),
                               static_cast<char>(key.code)};
        switch (line.press(std::string_view(bytes, key.extended ? 2 : 1)).kind) {
        case LineEditing::Outcome::Kind::enter:
            model.add_line(line.text(), longest);
            longest = 0;
            line.start_over();
            break;
        case LineEditing::Outcome::Kind::ctrl_c:
            model.ended_by_break = true;
            model.by_ctrl_c = true;
            for (const Key& other : keys) {
                if (!other.extended && other.code == 28) model.by_ctrl_c = false;
            }
            return;
        case LineEditing::Outcome::Kind::refused:
            ++model.bells;
            break;
        case LineEditing::Outcome::Kind::changed:
        case LineEditing::Outcome::Kind::moved:
            break;
        }
    }
}

struct Placement {
    int top = 1;
    int bottom = 25;
    int row = 1;
    int column = 1;
};

// On a blank screen, with the whole line (the prompt and the text at its longest) and the
// line end after it inside the window, nothing scrolls: the screen must show the prompt and
// the final text from the cell where the prompt began, wrapping from column 80 to column 1 of
// the next row, and blanks everywhere else. The cursor then stands on the row below the last
// character (a row filled to column 80 and ended moves the cursor down one row, never two).
void check_first_line_on_screen(const Placement& place, std::size_t prompt_length,
                                std::string_view text, std::size_t longest) {
    const std::size_t start = static_cast<std::size_t>(place.column - 1);
    const std::size_t used = prompt_length + std::max(longest, text.size());
    const int last_row =
        place.row + static_cast<int>(used == 0 ? 0 : (start + used - 1) / screen_columns);
    if (place.row < place.top || place.row > place.bottom || last_row >= place.bottom) return;
    // The expected screen is built as a whole and compared in one go; cell by cell only to
    // name the first cell that differs.
    ScreenRow blank_row;
    blank_row.fill(' ');
    std::array<ScreenRow, screen_rows> expected;
    expected.fill(blank_row);
    const std::size_t first_cell =
        static_cast<std::size_t>(place.row - 1) * screen_columns + start;
    auto put = [&](std::size_t linear, unsigned char byte) {
        expected[linear / screen_columns][linear % screen_columns] = byte;
    };
    for (std::size_t i = 0; i < prompt_length; ++i) put(first_cell + i, 'P');
    for (std::size_t i = 0; i < text.size(); ++i)
        put(first_cell + prompt_length + i, static_cast<unsigned char>(text[i]));
    const ScreenImage& image = screen_image();
    if (image.cells != expected) {
        for (std::size_t row = 0; row < screen_rows; ++row) {
            for (std::size_t column = 0; column < screen_columns; ++column) {
                if (image.cells[row][column] == expected[row][column]) continue;
                std::fprintf(stderr, "fuzz_typed_line: cell %zu,%zu shows %d, not %d\n", row + 1,
                             column + 1, image.cells[row][column], expected[row][column]);
                std::abort();
            }
        }
    }
    const std::size_t shown = prompt_length + text.size();
    const int end_row =
        place.row + static_cast<int>(shown == 0 ? 0 : (start + shown - 1) / screen_columns);
    if (cursor_row() != end_row + 1) {
        std::fprintf(stderr,
                     "fuzz_typed_line: the cursor is on row %d after a typed line whose last "
                     "character stands on row %d\n",
                     cursor_row(), end_row);
        std::abort();
    }
}

int window_top_now = 1;
int window_bottom_now = 25;

void check_cursor(const char* when) {
    const int row = cursor_row();
    const int column = cursor_column();
    if (row < 1 || row > screen_rows || column < 1 || column > screen_columns + 1) {
        std::fprintf(stderr, "fuzz_typed_line: cursor at %d,%d %s\n", row, column, when);
        std::abort();
    }
    if (row != screen_rows && (row < window_top() || row > window_bottom())) {
        std::fprintf(stderr, "fuzz_typed_line: cursor on row %d outside the window %d-%d %s\n",
                     row, window_top(), window_bottom(), when);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < header_size) return 0;
    Placement place;
    place.top = 1 + data[0] % screen_rows;
    place.bottom = place.top + data[1] % (screen_rows - place.top + 1);
    place.row = (data[2] & 1) ? screen_rows
                              : place.top + (data[2] >> 1) % (place.bottom - place.top + 1);
    place.column = 1 + data[3] % screen_columns;
    const std::string prompt(data[4] % 200, 'P');
    const bool one_per_hundredth = (data[5] & 1) != 0;
    const bool printer = (data[5] & 2) != 0;
    const bool place_every_line = (data[5] & 4) != 0;

    size = std::min(size, header_size + most_keys);
    // The keys and the model are kept from run to run, with the memory they took.
    static std::vector<Key>& keys = *new std::vector<Key>();
    static Model& model = *new Model();
    keys.clear();
    for (std::size_t i = header_size; i < size; ++i) {
        if (data[i] == 0) {
            if (i + 1 < size) keys.push_back({true, data[++i]});
        } else {
            keys.push_back({false, data[i]});
        }
    }
    keys.push_back({false, 13});

    // One backend for every run, started over each time: a fresh one per run would cost
    // its allocations, and frees left to the next run make libFuzzer look for leaks.
    static HeadlessBackend* const backend = new HeadlessBackend();
    backend->restart();
    attach_backend(*backend);
    set_error_handler(no_failure_expected);
    // The lines are checked from the Console's own image; no record of every image is needed.
    backend->keep_presented(false);
    backend->attach_printer(printer);
    backend->on_wait([](HeadlessBackend&) { check_cursor("while waiting for a key"); });
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::int64_t at = one_per_hundredth ? static_cast<std::int64_t>(i) : 0;
        if (keys[i].extended) backend->press_extended_at(at, keys[i].code);
        else backend->type_at(at, std::string_view(reinterpret_cast<const char*>(&keys[i].code), 1));
    }

    auto place_cursor = [&] {
        set_text_window(place.top, place.bottom);
        position_cursor(place.row, place.column);
        window_top_now = place.top;
        window_bottom_now = place.bottom;
    };
    place_cursor();

    model_of(keys, printer, model);
    // Each line is compared with the model's as it is read: how many were read, and whether
    // one of them differed from the model's line at its place (or had no place there).
    std::size_t lines_read = 0;
    bool a_line_differs = false;
    bool ended = false;
    try {
        while (backend->keys_pending() || queued_key_count() > 0) {
            if (place_every_line && lines_read > 0) place_cursor();
            std::string line = read_typed_line(prompt);
            if (line.size() > longest_line) fail("a typed line is longer than 255 characters");
            for (char c : line) {
                if (static_cast<unsigned char>(c) < 32)
                    fail("a typed line holds a control character");
            }
            if (cursor_column() != 1) fail("the cursor is not in column 1 after a typed line");
            if (window_top() != window_top_now || window_bottom() != window_bottom_now)
                fail("the typed line changed the text window");
            check_cursor("after a typed line");
            if (cursor_row() < window_top() || cursor_row() > window_bottom())
                fail("the cursor is outside the window after a typed line");
            const bool as_modelled =
                lines_read < model.line_count() && line == model.line(lines_read);
            if (lines_read == 0 && !model.by_ctrl_c && !model.ended_by_break && as_modelled)
                check_first_line_on_screen(place, prompt.size(), line, model.first_longest);
            if (!as_modelled) a_line_differs = true;
            ++lines_read;
        }
    } catch (const ProgramEnd& end) {
        if (end.status != exit_status::broken) fail("the typed line ended with another status");
        ended = true;
    } catch (const OutOfInput&) {
        ended = true;  // the break prompt waits for a key that no one typed
    }

    if (ended != model.ended_by_break) fail("the typed line ended, or did not, unlike the model");
    const bool lines_as_modelled = !a_line_differs && lines_read == model.line_count();
    if (model.by_ctrl_c) {
        if (!lines_as_modelled) fail("the lines before a Ctrl-C differ from the model");
    } else if (model.ended_by_break) {
        // Keys taken in together with a Ctrl-Break are dropped, so fewer lines may be done.
        if (lines_read > model.line_count()) fail("more lines than the keys type");
        if (a_line_differs) fail("a line differs from the model before a break");
    } else {
        if (!lines_as_modelled) fail("the lines differ from the model");
        if (backend->bells() != model.bells) fail("the bells differ from the model");
    }
    backend->clear_schedule();  // what it took is given back inside the run
    return 0;
}

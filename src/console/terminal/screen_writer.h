// The bytes that bring the terminal from the screen it shows to the next one.
//
// The writer keeps what it last sent (every cell, the cursor, the scroll region, whether the
// line-drawing set is selected) and sends only the difference: changed runs of cells reached
// by the cheapest cursor move, and, where rows of the new screen are rows of the shown one
// moved up or down, a scroll of just those rows. The scroll region it sets for that stays set
// between frames, so that the next line scrolled in costs a carriage return, a line feed and
// its text; everything that relies on a region of the whole screen (the hand-back, a signal
// handler's bytes) resets it first. Nothing changed costs nothing.
//
// It knows the terminal only through TerminalCodes, so that the output for given screens can
// be checked without a terminal. It never sends a control byte of the grid: each cell is sent
// as its glyph from the GlyphTable.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "console/backend.h"

namespace norvalix::terminal {

/// The terminal's control strings, ready to send (parameters applied, padding done). An empty
/// string or function: the terminal has no such capability. Rows and columns count from 0.
struct TerminalCodes {
    std::function<std::string(int row, int column)> move;         // required
    std::function<std::string(int top, int bottom)> set_region;   // rows top..bottom scroll
    std::function<std::string(int column)> to_column;             // in the same row
    std::function<std::string(int count)> right;                  // in the same row
    std::function<std::string(int count)> left;                   // in the same row
    std::string carriage_return;
    std::string scroll_forward;   // at the region's bottom row: its rows up one, a blank below
    std::string scroll_reverse;   // at the region's top row: its rows down one, a blank above
    std::string clear_screen;     // the whole screen blank, the cursor at the top left
    std::string clear_to_line_end;
    std::string hide_cursor;
    std::string show_cursor;
    std::string start_line_drawing;
    std::string end_line_drawing;
    std::string margins_off;      // no wrap at the last column
    std::string margins_on;
    std::string insert_character; // a blank at the cursor, the rest of the row right one
    std::string normal_colours;   // attributes off, then light grey on black where there
                                  // are colours
    bool coloured = false;        // normal_colours chooses colours
    bool auto_margins = false;    // a character in the last column wraps
    bool deferred_wrap = false;   // ... only when the next character comes
    bool erase_in_colour = false; // clearing fills with the current background colour
};

/// What a byte of the grid is sent as.
struct Glyph {
    std::string text;            // a printable character (UTF-8 or ASCII)
    bool line_drawing = false;   // in the terminal's line-drawing set
};
using GlyphTable = std::array<Glyph, 256>;

class ScreenWriter {
public:
    ScreenWriter(TerminalCodes codes, GlyphTable glyphs);

    /// The terminal is `lines` by `columns` and shows something unknown: the next frame resets
    /// the scroll region, the colours and the cursor's visibility, clears and draws it all.
    void invalidate(int lines, int columns);

    /// The rows (from 0) whose scroll region a start-over sets, where the terminal has them:
    /// the window where most scrolls come, so that the first of them needs no region of its
    /// own. A region has to be set at a start-over anyway; by default it is the whole screen.
    void set_home_region(int top, int bottom);

    /// Appends to `out` what turns the shown screen into `image` (the rows and columns beyond
    /// the terminal's size are left out), the cursor where `image` has it when it is seen.
    void frame(const ScreenImage& image, std::string& out);

    /// The scroll region the whole screen: what bytes that assume nothing of the writer (the
    /// hand-back, a signal handler's) must begin with. A frame always ends in the ordinary
    /// character set.
    std::string whole_region() const;

private:
    static constexpr std::int16_t unknown = -1;  // a cell whose content or colour is not known
    using ShownRow = std::array<std::int16_t, screen_columns>;

    struct State {
        std::array<ShownRow, screen_rows> shown{};
        int row = -1, column = -1;  // the cursor; -1: not known
        int region_top = -1, region_bottom = -1;  // -1: not known
        bool line_drawing = false;
        int cursor_seen = -1;  // -1: not known
        bool fresh = true;     // nothing about the terminal is known
    };

    struct Scroll {
        int top = 0, bottom = 0, count = 0;  // count > 0: up, < 0: down
    };

    void write_frame(State& s, const ScreenImage& image, const Scroll* scroll,
                     std::string& out) const;
    void start_over(State& s, std::string& out) const;
    void scroll_region(State& s, const Scroll& scroll, std::string& out) const;
    void write_row(State& s, int row, const ScreenRow& wanted, std::string& out) const;
    void put_cell(State& s, int row, int column, unsigned char byte, std::string& out) const;
    bool pushed_in(const State& s, int row, int column) const;
    void move_to(State& s, int row, int column, const ScreenRow* wanted, std::string& out) const;
    void set_region(State& s, int top, int bottom, std::string& out) const;
    void select_line_drawing(State& s, bool on, std::string& out) const;
    bool best_scroll(const State& s, const ScreenImage& image, bool up, Scroll& best) const;
    bool wrap_would_scroll(const State& s, int row) const;

    TerminalCodes codes_;
    GlyphTable glyphs_;
    int lines_ = screen_rows, columns_ = screen_columns;
    int home_top_ = 0, home_bottom_ = -1;  // none set: the whole screen
    State state_;
};

}  // namespace norvalix::terminal

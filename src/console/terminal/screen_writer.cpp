// The screen writer: the difference between two screens as terminal bytes.
#include "console/terminal/screen_writer.h"

#include <algorithm>
#include <utility>

namespace norvalix::terminal {
namespace {

void keep_shorter(std::string& best, std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

ScreenWriter::ScreenWriter(TerminalCodes codes, GlyphTable glyphs)
    : codes_(std::move(codes)), glyphs_(std::move(glyphs)) {}

void ScreenWriter::invalidate(int lines, int columns) {
    lines_ = std::max(lines, 1);
    columns_ = std::max(columns, 1);
    state_ = State{};
}

void ScreenWriter::set_home_region(int top, int bottom) {
    home_top_ = top;
    home_bottom_ = bottom;
}

std::string ScreenWriter::whole_region() const {
    return codes_.set_region ? codes_.set_region(0, lines_ - 1) : std::string{};
}

void ScreenWriter::frame(const ScreenImage& image, std::string& out) {
    State plain_state = state_;
    std::string plain;
    write_frame(plain_state, image, nullptr, plain);
    // A scroll pays for itself only when it spares more than it costs: both are written out
    // and the shorter one is sent.
    if (!state_.fresh && !plain.empty()) {
        for (const bool up : {true, false}) {
            Scroll scroll;
            if (!best_scroll(state_, image, up, scroll)) continue;
            State scrolled_state = state_;
            std::string scrolled;
            write_frame(scrolled_state, image, &scroll, scrolled);
            if (scrolled.size() < plain.size()) {
                plain = std::move(scrolled);
                plain_state = scrolled_state;
            }
        }
    }
    out += plain;
    state_ = plain_state;
}

void ScreenWriter::write_frame(State& s, const ScreenImage& image, const Scroll* scroll,
                               std::string& out) const {
    if (s.fresh) start_over(s, out);
    const int rows = std::min(lines_, screen_rows);
    const bool seen = image.cursor_visible;
    // Hidden before the drawing, shown after it: the cursor never runs across the screen.
    if (!seen && s.cursor_seen != 0) {
        out += codes_.hide_cursor;
        s.cursor_seen = 0;
    }
    if (scroll != nullptr) scroll_region(s, *scroll, out);
    for (int r = 0; r < rows; ++r) write_row(s, r, image.cells[static_cast<std::size_t>(r)], out);
    select_line_drawing(s, false, out);
    if (seen) {
        const int row = std::clamp(image.cursor_row, 1, rows) - 1;
        const int column = std::clamp(image.cursor_column, 1, std::min(columns_, screen_columns)) - 1;
        move_to(s, row, column, &image.cells[static_cast<std::size_t>(row)], out);
        if (s.cursor_seen != 1) {
            out += codes_.show_cursor;
            s.cursor_seen = 1;
        }
    }
}

void ScreenWriter::start_over(State& s, std::string& out) const {
    s.region_top = s.region_bottom = -1;
    // Nothing is placed by a line feed or a relative move up or down, so whichever region is
    // set, every cell lands where it is put. Only a terminal that could not show the last
    // cell of the region's bottom row (it would wrap and scroll at once) keeps the whole screen.
    const bool home_fits = home_bottom_ >= home_top_ && home_top_ >= 0 && home_bottom_ < lines_;
    const bool last_cell_writable =
        !codes_.auto_margins || codes_.deferred_wrap ||
        (!codes_.margins_off.empty() && !codes_.margins_on.empty()) ||
        !codes_.insert_character.empty();
    if (home_fits && last_cell_writable) set_region(s, home_top_, home_bottom_, out);
    else set_region(s, 0, lines_ - 1, out);
    s.line_drawing = true;
    select_line_drawing(s, false, out);
    out += codes_.normal_colours;
    if (codes_.auto_margins) out += codes_.margins_on;
    const bool cleared = !codes_.clear_screen.empty();
    out += codes_.clear_screen;
    // A terminal that clears in its default colours leaves blanks that are not yet light grey
    // on black: those are written like any other cell.
    const bool blank = cleared && (codes_.erase_in_colour || !codes_.coloured);
    for (ShownRow& row : s.shown) row.fill(blank ? std::int16_t{' '} : unknown);
    s.row = cleared ? 0 : -1;
    s.column = cleared ? 0 : -1;
    s.fresh = false;
}

void ScreenWriter::scroll_region(State& s, const Scroll& scroll, std::string& out) const {
    set_region(s, scroll.top, scroll.bottom, out);
    const int count = std::abs(scroll.count);
    const bool up = scroll.count > 0;
    // At the start of the region's edge row, so that the cursor's column is known after the
    // line feed whether the terminal adds a carriage return to it or not.
    move_to(s, up ? scroll.bottom : scroll.top, 0, nullptr, out);
    for (int i = 0; i < count; ++i) out += up ? codes_.scroll_forward : codes_.scroll_reverse;
    const std::int16_t blank = codes_.erase_in_colour || !codes_.coloured ? ' ' : unknown;
    auto& shown = s.shown;
    if (up) {
        for (int r = scroll.top; r <= scroll.bottom; ++r) {
            auto& row = shown[static_cast<std::size_t>(r)];
            if (r + count <= scroll.bottom) row = shown[static_cast<std::size_t>(r + count)];
            else row.fill(blank);
        }
    } else {
        for (int r = scroll.bottom; r >= scroll.top; --r) {
            auto& row = shown[static_cast<std::size_t>(r)];
            if (r - count >= scroll.top) row = shown[static_cast<std::size_t>(r - count)];
            else row.fill(blank);
        }
    }
}

void ScreenWriter::write_row(State& s, int row, const ScreenRow& wanted, std::string& out) const {
    auto& shown = s.shown[static_cast<std::size_t>(row)];
    const int columns = std::min(columns_, screen_columns);
    const bool can_clear = !codes_.clear_to_line_end.empty() &&
                           (codes_.erase_in_colour || !codes_.coloured);
    const auto blank = [this](unsigned char byte) {
        const Glyph& g = glyphs_[byte];
        return g.text == " " && !g.line_drawing;
    };
    for (int c = 0; c < columns; ++c) {
        const auto at = static_cast<std::size_t>(c);
        if (shown[at] == wanted[at]) continue;
        if (can_clear && std::all_of(wanted.begin() + c, wanted.begin() + columns, blank)) {
            int changed = 0;
            for (int x = c; x < columns; ++x) {
                changed += shown[static_cast<std::size_t>(x)] != wanted[static_cast<std::size_t>(x)];
            }
            if (changed > static_cast<int>(codes_.clear_to_line_end.size())) {
                move_to(s, row, c, &wanted, out);
                out += codes_.clear_to_line_end;
                std::copy(wanted.begin() + c, wanted.begin() + columns, shown.begin() + c);
                return;
            }
        }
        move_to(s, row, pushed_in(s, row, c) ? c - 1 : c, &wanted, out);
        put_cell(s, row, c, wanted[at], out);
    }
}

bool ScreenWriter::wrap_would_scroll(const State& s, int row) const {
    return row == lines_ - 1 || row == s.region_bottom;
}

// A last-column cell whose wrap would come at once and scroll, on a terminal that cannot switch
// its margins off: it is written a cell early and pushed into place by inserting the cell
// before it (the cursor never passes the last column).
bool ScreenWriter::pushed_in(const State& s, int row, int column) const {
    return column == columns_ - 1 && column > 0 && codes_.auto_margins &&
           !codes_.deferred_wrap && wrap_would_scroll(s, row) &&
           (codes_.margins_off.empty() || codes_.margins_on.empty()) &&
           !codes_.insert_character.empty();
}

void ScreenWriter::put_cell(State& s, int row, int column, unsigned char byte,
                            std::string& out) const {
    const Glyph& glyph = glyphs_[byte];
    select_line_drawing(s, glyph.line_drawing, out);
    s.shown[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = byte;
    const bool last_column = column == columns_ - 1;
    if (pushed_in(s, row, column)) {
        // The cursor is on the cell before: this glyph goes there, and the one that cell
        // shows is inserted in front of it.
        out += glyph.text;
        s.column = column;
        move_to(s, row, column - 1, nullptr, out);
        const auto& shown = s.shown[static_cast<std::size_t>(row)];
        const auto before = static_cast<unsigned char>(shown[static_cast<std::size_t>(column - 1)]);
        out += codes_.insert_character;
        select_line_drawing(s, glyphs_[before].line_drawing, out);
        out += glyphs_[before].text;
    } else if (last_column && codes_.auto_margins && !codes_.deferred_wrap &&
               wrap_would_scroll(s, row)) {
        // The wrap would come at once and scroll the screen: written with the margins off,
        // or, where they cannot be switched off and nothing can be inserted, left out.
        if (codes_.margins_off.empty() || codes_.margins_on.empty()) return;
        out += codes_.margins_off;
        out += glyph.text;
        out += codes_.margins_on;
    } else {
        out += glyph.text;
    }
    if (last_column) {
        // Past the last column the cursor waits to wrap, has wrapped, or stays: the next move
        // is absolute.
        s.row = s.column = -1;
    } else {
        s.column = column + 1;
    }
}

void ScreenWriter::move_to(State& s, int row, int column, const ScreenRow* wanted,
                           std::string& out) const {
    if (s.row == row && s.column == column) return;
    std::string best = codes_.move(row, column);
    if (s.row == row && s.column >= 0) {
        const int from = s.column;
        // Writing again what the cells already show, from `first` up to the column.
        const auto rewrite = [&](int first) {
            std::string text;
            if (wanted == nullptr) return std::string(best.size() + 1, ' ');
            const auto& shown = s.shown[static_cast<std::size_t>(row)];
            for (int x = first; x < column && text.size() <= best.size(); ++x) {
                const auto at = static_cast<std::size_t>(x);
                const Glyph& g = glyphs_[(*wanted)[at]];
                if (shown[at] != (*wanted)[at] || g.line_drawing != s.line_drawing) {
                    return std::string(best.size() + 1, ' ');
                }
                text += g.text;
            }
            return text;
        };
        if (codes_.to_column) keep_shorter(best, codes_.to_column(column));
        if (column > from) {
            if (codes_.right) keep_shorter(best, codes_.right(column - from));
            keep_shorter(best, rewrite(from));
        } else {
            if (codes_.left) keep_shorter(best, codes_.left(from - column));
            if (!codes_.carriage_return.empty()) {
                std::string back = codes_.carriage_return;
                if (column > 0) {
                    std::string onward = rewrite(0);
                    if (codes_.right) keep_shorter(onward, codes_.right(column));
                    back += onward;
                }
                keep_shorter(best, back);
            }
        }
    }
    out += best;
    s.row = row;
    s.column = column;
}

void ScreenWriter::set_region(State& s, int top, int bottom, std::string& out) const {
    if (!codes_.set_region || (s.region_top == top && s.region_bottom == bottom)) return;
    out += codes_.set_region(top, bottom);
    s.region_top = top;
    s.region_bottom = bottom;
    s.row = s.column = -1;  // setting a region moves the cursor home on some terminals
}

void ScreenWriter::select_line_drawing(State& s, bool on, std::string& out) const {
    if (s.line_drawing == on) return;
    out += on ? codes_.start_line_drawing : codes_.end_line_drawing;
    s.line_drawing = on;
}

bool ScreenWriter::best_scroll(const State& s, const ScreenImage& image, bool up,
                               Scroll& best) const {
    if (!codes_.set_region || (up ? codes_.scroll_forward : codes_.scroll_reverse).empty()) {
        return false;
    }
    const int rows = std::min(lines_, screen_rows);
    const int columns = std::min(columns_, screen_columns);
    // How many cells of wanted row `r` differ from shown row `from` (all: the row is unknown).
    const auto differing = [&](int r, int from) {
        const auto& want = image.cells[static_cast<std::size_t>(r)];
        const auto& have = s.shown[static_cast<std::size_t>(from)];
        int count = 0;
        for (int c = 0; c < columns; ++c) {
            count += have[static_cast<std::size_t>(c)] != want[static_cast<std::size_t>(c)];
        }
        return count;
    };
    int best_gain = 0;
    for (int k = 1; k < rows; ++k) {
        // Runs of wanted rows that the shown screen holds k rows lower (up) or higher (down).
        int run_start = -1, gain = 0;
        for (int r = 0; r <= rows; ++r) {
            const int from = up ? r + k : r - k;
            const bool held = r < rows && from >= 0 && from < rows && differing(r, from) == 0;
            if (held) {
                if (run_start < 0) run_start = r, gain = 0;
                gain += differing(r, r);
                continue;
            }
            if (run_start >= 0 && gain > best_gain) {
                best_gain = gain;
                best.top = up ? run_start : run_start - k;
                best.bottom = up ? r - 1 + k : r - 1;
                best.count = up ? k : -k;
            }
            run_start = -1;
        }
    }
    return best_gain > 0;
}

}  // namespace norvalix::terminal

// The common menu screen, the choice prompt on row 25, the automated step, the pause and the
// key flush: what every menu and every tour is made of.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace norvalix {

/// One piece of a menu row: a literal, or one of the shared strings made at start-up.
struct Piece {
    enum class Kind : std::uint8_t { text, double_rule, single_rule, quotation_mark };
    Kind kind = Kind::text;
    std::string_view text;

    constexpr Piece(const char* literal) : text(literal) {}  // NOLINT: rows read as literals
    constexpr explicit Piece(Kind shared) : kind(shared) {}
};

inline constexpr Piece quote{Piece::Kind::quotation_mark};
inline constexpr Piece double_rule_piece{Piece::Kind::double_rule};
inline constexpr Piece single_rule_piece{Piece::Kind::single_rule};

/// A printed row: its pieces in order; no pieces is an empty row.
using MenuRow = std::vector<Piece>;

struct MenuDefinition {
    bool key_flush = true;
    std::vector<MenuRow> rows;  ///< from row 1 on
    int closing_row = 24;       ///< the row of the closing double rule
};

/// The automation notice, 78 characters, printed on row 25 by every automated step.
inline constexpr std::string_view automation_notice =
    "AUTOMATED ROUTINE FOR DEMO (Actual program offers choice of cross-references.)";

/// Where the automated step puts its notice on row 25.
enum class NoticeForm : std::uint8_t {
    cursor_to_row_25,   ///< cursor to row 25, column 1 of the window as it is (the whole screen)
    row_25_window,      ///< a text window of row 25 alone; the whole screen again after the pause
    rows_24_25_window,  ///< a text window of rows 24 and 25, cursor to row 25, column 1
};

/// Discards every key typed so far, after taking in what waits to be read.
void flush_keys();
/// Waits until the clock's seconds have turned `seconds` times (the reader's pace may change
/// the count or wait for ENTER instead); keys typed meanwhile stay queued.
void pause(int seconds);
/// Flushes keys when the menu asks for it, clears the whole screen (row 25 too), prints the
/// rows from row 1 and the closing double rule; the text window is the whole screen after it.
void draw_menu(const MenuDefinition& menu);

/// Reads answers on row 25 until one is a digit from 1 to `highest`; stores each answer and
/// returns the choice. With `reset_window` the whole-screen window is set after every answer.
std::int16_t choice_prompt(int highest, bool reset_window);

/// Prints the notice on row 25 in the given form and pauses 5 seconds.
void automated_step(NoticeForm form, std::string_view notice = automation_notice);

/// Prints a row made of pieces, each with its own fit test; the last with a line end unless
/// `line_end` is false.
void print_pieces(const MenuRow& row, bool line_end = true);

}  // namespace norvalix

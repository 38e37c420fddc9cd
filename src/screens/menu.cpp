// Menus and automated steps. A menu is drawn from its definition, then either answered at the
// choice prompt or, on a tour, followed by the automation notice and a five-second pause.
#include "screens/menu.h"

#include "console/console.h"
#include "screens/pace.h"
#include "screens/state.h"

namespace norvalix {
namespace {

// The shared strings are looked up as a row is printed, so a menu definition can be built before
// make_shared_strings fills them.
std::string_view shared_text(const Piece& piece) {
    switch (piece.kind) {
    case Piece::Kind::double_rule: return double_rule;
    case Piece::Kind::single_rule: return single_rule;
    case Piece::Kind::quotation_mark: return quotation_mark;
    case Piece::Kind::text: break;
    }
    return piece.text;
}

}  // namespace

void flush_keys() {
    wait_for_input(0);
    while (!poll_key().empty()) {
    }
}

void pause(int seconds) {
    // Asked with the screen's own length, before pacing: a reader's length of 3 would fall below
    // the 5 that marks a pause as automated.
    if (pause_waits_for_enter(seconds)) {
        wait_for_enter();
        return;
    }
    seconds = paced_seconds(seconds);
    const int start = time_of_day_seconds();
    for (;;) {
        int now = time_of_day_seconds();
        // Seconds wrap at the minute: from 58, a pause of 5 ends at 63, which is the clock showing
        // 3 with 60 added. Lengths must stay below 60, or the sum is never reached.
        if (start > now) now += 60;
        if (start + seconds <= now) return;
        wait_for_next_second();
    }
}

void print_pieces(const MenuRow& row, bool line_end) {
    // Written as i + 1 because size() - 1 would wrap round on an empty row.
    for (std::size_t i = 0; i + 1 < row.size(); ++i) print_text(shared_text(row[i]));
    const std::string_view last = row.empty() ? std::string_view() : shared_text(row.back());
    if (line_end) print_line(last);
    else print_text(last);
}

void draw_menu(const MenuDefinition& menu) {
    if (menu.key_flush) flush_keys();
    set_text_window(1, 25);
    clear_window();
    position_cursor(1, 1);
    for (const MenuRow& row : menu.rows) print_pieces(row);
    position_cursor(menu.closing_row, 1);
    print_line(double_rule);
}

std::int16_t choice_prompt(int highest, bool reset_window) {
    for (;;) {
        set_text_window(25, 25);
        answer = read_typed_line("ENTER choice (number):  ");
        if (reset_window) reset_text_window();
        // Must come before answer[0] is read.
        if (answer.empty()) continue;
        const auto first = static_cast<unsigned char>(answer[0]);
        if (first < 48 || first > 57) continue;
        // One digit only: "12" is refused, so choices above 9 cannot be entered.
        if (answer.size() > 1) continue;
        const int value = round_to_integer(numeric_value(answer));
        // "0" passes the digit test and is refused here; choice keeps its old value until an
        // answer is accepted.
        if (value < 1 || value > highest) continue;
        choice = static_cast<std::int16_t>(value);
        return choice;
    }
}

void automated_step(NoticeForm form, std::string_view notice) {
    switch (form) {
    case NoticeForm::cursor_to_row_25:
        position_cursor(25, 1);
        break;
    case NoticeForm::row_25_window:
        set_text_window(25, 25);
        break;
    case NoticeForm::rows_24_25_window:
        set_text_window(24, 25);
        position_cursor(25, 1);
        break;
    }
    print_text(notice);
    pause(5);
    // Only this form restores the whole screen; after rows_24_25_window the two-row window stays
    // set.
    if (form == NoticeForm::row_25_window) reset_text_window();
}

}  // namespace norvalix

// Start-up: the shaded splash screen with the maker's banner for four seconds, the shared
// strings, and the intro screen with its notices about the demonstration.
#include <string>

#include "console/console.h"
#include "screens/error_handler.h"
#include "screens/menu.h"
#include "screens/screen_id.h"
#include "screens/state.h"
#include "screens/startup.h"

namespace norvalix {
namespace {

std::string repeated(int count, unsigned char byte) {
    return std::string(static_cast<std::size_t>(count), static_cast<char>(byte));
}

std::string glyph(unsigned char byte) { return repeated(1, byte); }

void splash_screen() {
    set_text_window(1, 25);
    clear_window();
    const std::string shade = repeated(80, 177);
    for (int row = 1; row <= 25; ++row) print_text(shade);  // each print begins on the next row
    for (int row = 9; row <= 15; ++row) {  // the shadow, below and right of the box
        position_cursor(row, 32);
        print_text(repeated(21, 176));
    }
    for (int row = 8; row <= 14; ++row) {
        position_cursor(row, 30);
        print_text(repeated(21, ' '));
    }
    // The frame and the banner are printed with line ends: after the banner the cursor
    // stands at row 13, column 1.
    const std::string frame_edge = repeated(17, 196);
    position_cursor(8, 32);
    print_line(frame_edge);
    position_cursor(14, 32);
    print_line(frame_edge);
    for (int row = 9; row <= 13; ++row) {
        position_cursor(row, 31);
        print_line(glyph(179));
        position_cursor(row, 49);
        print_line(glyph(179));
    }
    position_cursor(8, 31);
    print_line(glyph(218));
    position_cursor(8, 49);
    print_line(glyph(191));
    position_cursor(14, 31);
    print_line(glyph(192));
    position_cursor(14, 49);
    print_line(glyph(217));
    position_cursor(10, 34);
    print_line("V O S T R A M");
    position_cursor(12, 36);
    print_line("D U Z I V");
}

// A row of the notice box: a frame character, the pieces, a frame character.
void boxed_row(int row, std::initializer_list<std::string_view> pieces) {
    position_cursor(row, 1);
    print_text(glyph(179));
    for (std::string_view piece : pieces) print_text(piece);
    print_line(glyph(179));
}

void rule_row(int row, unsigned char left, unsigned char right) {
    position_cursor(row, 1);
    print_text(glyph(left));
    print_text(repeated(78, 196));
    print_line(glyph(right));
}

void intro_screen() {
    set_text_window(1, 25);
    clear_window();
    const std::string box_edge = repeated(31, 205);
    const std::string box_inside = repeated(31, ' ');
    position_cursor(1, 24);
    print_text(glyph(201));
    print_text(box_edge);
    print_line(glyph(187));
    position_cursor(1, 34);
    print_line(" DEMO DISK OF ");
    for (int row : {2, 4, 6, 8}) {
        position_cursor(row, 24);
        print_line(glyph(186));
        position_cursor(row, 56);
        print_line(glyph(186));
    }
    for (int row : {3, 7}) {
        position_cursor(row, 24);
        print_text(glyph(186));
        print_text(box_inside);
        print_line(glyph(186));
    }
    position_cursor(5, 24);
    print_text(glyph(186));
    print_text("        N O R V A L I X        ");
    print_line(glyph(186));
    position_cursor(9, 24);
    print_text(glyph(200));
    print_text(box_edge);
    print_line(glyph(188));
    position_cursor(11, 10);
    print_line("Copyright (C) 1992 by Vostram Duziv.  Demonstration edition.");

    rule_row(13, 218, 191);
    boxed_row(14, {"Portions of this program are automated:  See prompts at bottom of each screen."});
    boxed_row(15, {"Because text files are condensed, program operation may be faster than normal."});
    rule_row(16, 195, 180);
    boxed_row(17, {"           Use DOS ", quotation_mark, "diskcopy", quotation_mark,
                   " to make a working copy of this disk,            "});
    boxed_row(18, {"     or ", quotation_mark, "xcopy", quotation_mark,
                   " the subdirectories\\files into a directory on a hard drive.    "});
    rule_row(19, 195, 180);
    boxed_row(20, {"        Engage ", quotation_mark, "NumLock", quotation_mark,
                   " if you will enter numbers from a numeric pad.        "});
    rule_row(21, 195, 180);
    boxed_row(22, {"Press CTRL-BREAK or CTRL-C at any time to end program, at end of current line."});
    rule_row(23, 192, 217);

    position_cursor(25, 27);
    answer = read_typed_line("Press ENTER to continue:  ");  // whatever is typed is accepted
}

}  // namespace

// Assigned in place: a start made again (the tests and fuzz targets make many) reuses the
// strings' memory.
void make_shared_strings() {
    double_rule.assign(80, static_cast<char>(205));
    single_rule.assign(80, static_cast<char>(196));
    quotation_mark.assign(1, '"');
}

ScreenId start_up() {
    set_error_handler(handle_error);
    splash_screen();
    pause(4);  // keys typed now wait in the keyboard queue
    make_shared_strings();
    intro_screen();
    return ScreenId::main_menu;
}

}  // namespace norvalix

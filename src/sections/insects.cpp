// Insects and their kin: the indexes to the insects themselves. The index by ID numbers is a
// dead end in this edition; the two alphabetical indexes show one index file each; the
// taxonomic index runs a tour from the list of orders down to two ID-number entries.
#include "sections/insects.h"

#include <string>

#include "catalogue/data_files.h"
#include "catalogue/formats.h"
#include "console/console.h"
#include "console/text_file.h"
#include "screens/menu.h"
#include "screens/state.h"
#include "viewer/list_pages.h"
#include "viewer/search_rules.h"

namespace norvalix {
namespace {


// The family line found by the family search, kept for the title of the family entry list.
std::string family_line;

// An automated alphabetical index: shows its menu, then its file on the way in, and goes back
// to the insects menu on the way back.
ScreenId alphabetical_index(const char* title, const char* letter_row, std::int16_t& flag,
                            DataFileId file) {
    const MenuDefinition menu{
        .rows = {{title},
                 {double_rule_piece},
                 {},
                 {letter_row},
                 {},
                 {single_rule_piece},
                 {},
                 {"0) Return to List of Indexes to Insects and their kin."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::cursor_to_row_25);
    if (flag == Visit::on_the_way_back) return ScreenId::insects_menu;
    flag = Visit::on_the_way_back;
    current_file = data_path(file);
    return ScreenId::automated_viewer;
}

// The order list and the family list: title, a line not shown, then every line as stored.
void show_list_file(DataFileId file) {
    current_file = data_path(file);
    open_titled_file();
    print_list_pages(
        {.top = 4, .bottom = 22, .page_lines = 18, .page_end = NoticeForm::rows_24_25_window});
    reset_text_window();
    pause(5);  // no notice: row 25 keeps the one of the last page end, if any
}

void family_search() {
    current_file = data_path(DataFileId::family_list);
    open_for_reading(1, current_file);
    title_line = read_file_line(1);
    read_file_line(1);  // a line not shown
    const std::string family_id(wanted(DataFileId::family_list));
    // A family line ends in its ID number, so only lines that hold the number are tested.
    const auto found = search::first_match(lines_of_file_holding(1, family_id),
                                           search::matcher<search::is_family_line>(family_id));
    if (!found) {
        close_all_files();
        end_program(exit_status::failed);  // silently, the family list still shown
    }
    current_line = *found;
    close_all_files();
    family_line = current_line;
}

void family_entry_list() {
    current_file = data_path(DataFileId::family_entries);
    flush_keys();
    set_text_window(1, 25);
    clear_window();
    // The title: the family's ID number, two blanks, and the name before the separator.
    if (family_line.size() < id_length + 1) route_failure(error::illegal_function_call);
    print_text(search::family_id_of(family_line));
    print_text("  ");
    print_line(search::family_name_of(family_line));
    print_line(double_rule);
    position_cursor(23, 1);
    print_line(double_rule);
    line_counter = 0;
    set_text_window(4, 22);
    open_for_reading(1, current_file);
    print_list_pages({.top = 4,
                      .bottom = 22,
                      .page_lines = 18,
                      .page_end = NoticeForm::rows_24_25_window,
                      .shown = [](const std::string& line) {
                          return search::is_numbered_line(line);
                      },
                      .shown_lines_hold_a_number = true,
                      .print = [](const std::string& line) {
                          // The name from position 12, a blank, then the ID number.
                          const std::string_view text = line;
                          print_text(text.size() >= 12 ? text.substr(11) : std::string_view());
                          print_text(" ");
                          print_line(text.substr(0, id_length));
                      }});
}

}  // namespace

ScreenId insects_menu() {
    static const MenuDefinition menu{
        .rows = {{"INSECTS AND THEIR KIN"},
                 {double_rule_piece},
                 {},
                 {"1) Insects and their kin by ID Numbers"},
                 {"2) Taxonomic Index"},
                 {"3) Alphabetical Index to Scientific Names"},
                 {"4) Alphabetical Index to Common Names"},
                 {},
                 {single_rule_piece},
                 {},
                 {"5) Return to Start of Program."}},
    };
    draw_menu(menu);
    switch (choice_prompt(5, true)) {
    case 1: return ScreenId::id_numbers_menu;
    case 2: return ScreenId::taxonomic_index_tour;
    case 3:
        visit.scientific_names = Visit::on_the_way_in;
        return ScreenId::scientific_names_index;
    case 4:
        visit.common_names = Visit::on_the_way_in;
        return ScreenId::common_names_index;
    default: return ScreenId::main_menu;
    }
}

ScreenId id_numbers_menu() {
    static const MenuDefinition menu{
        .rows = {{"INSECTS AND THEIR KIN BY ID NUMBERS"},
                 {double_rule_piece},
                 {},
                 {"01.00.000 - 61.99.999) ID Numbers of Insects and their kin"},
                 {},
                 {single_rule_piece},
                 {},
                 {"0) Return to List of Indexes to Insects and their kin."}},
        .closing_row = 23,
    };
    draw_menu(menu);
    position_cursor(25, 1);
    print_pieces({"DEMO ", quote, "DEAD END", quote, ":  AUTOMATED RETURN"}, false);
    pause(5);
    return ScreenId::insects_menu;
}

ScreenId scientific_names_index() {
    return alphabetical_index("ALPHABETICAL INDEX TO SCIENTIFIC NAMES OF INSECTS AND THEIR KIN",
                              "a - z) First Letter in Scientific Name", visit.scientific_names,
                              DataFileId::scientific_names_index);
}

ScreenId common_names_index() {
    return alphabetical_index("ALPHABETICAL INDEX TO COMMON NAMES OF INSECTS AND THEIR KIN",
                              "a - z) First Letter in Common Name", visit.common_names,
                              DataFileId::common_names_index);
}

ScreenId taxonomic_index_tour() {
    show_list_file(DataFileId::order_list);
    show_list_file(DataFileId::family_list);
    family_search();
    family_entry_list();
    reset_text_window();
    automated_step(NoticeForm::cursor_to_row_25);
    answer = wanted(DataFileId::family_entries);
    visit.id_entry = Visit::on_the_way_in;
    return ScreenId::id_entry_display;
}

}  // namespace norvalix

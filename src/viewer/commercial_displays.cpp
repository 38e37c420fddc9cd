// The commercial catalogue: the lists of organisms sold for biological control and of their
// suppliers, and the entries of both. An entry begins with a header line "#" and its number;
// its body runs to the next line that begins with "#". A body line "bc" followed by a number
// from position 6 is a reference: it is shown as the line with that number in the reference
// list file of the other kind (suppliers for an organism, organisms for a supplier). That
// file is read forward once per entry, never rewound, so an entry's references stand in
// ascending order.
#include "viewer/commercial_displays.h"

#include <string>

#include "catalogue/data_files.h"
#include "catalogue/folders.h"
#include "catalogue/heading_codes.h"
#include "console/console.h"
#include "console/text_file.h"
#include "screens/menu.h"
#include "screens/state.h"
#include "viewer/list_pages.h"
#include "viewer/search_rules.h"

namespace norvalix {
namespace {

using enum DataFileId;

bool is_current(DataFileId file) { return current_file == data_path(file); }

// Makes the entry file current, and the entry the tours ask of it the chosen one.
void choose_tour_entry(DataFileId entries) {
    choice = round_to_integer(numeric_value(wanted(entries)));
    current_file = data_path(entries);
}

// The supplier list's own title; an organism list's its group's name after a common head.
std::string list_title() {
    if (is_current(supplier_list)) return std::string(facts(supplier_list).list_title);
    std::string title = "COMMERCIALLY AVAILABLE BIOLOGICAL CONTROLS ";
    const FileFacts* list = find_data_file(current_file);
    if (list != nullptr) title += list->list_title;
    return title;
}

// The reference list file of the entry shown.
std::string second_file;

bool is_supplier_entry() { return current_file.starts_with(folder::suppliers); }

std::string upper_case(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string_view from_position(std::string_view text, std::size_t position) {
    return text.size() >= position ? text.substr(position - 1) : std::string_view();
}

// No end-of-file test: a missing entry reads past the end (error 62).
void find_entry() {
    current_line = *search::first_match(lines_past_end_of_file(1),
                                        search::matcher<search::is_wanted_entry_header>(choice));
}

// Replaces a reference line by the line it points to, reading file 2 forward (past its end, an
// error 62).
void resolve_reference() {
    current_line = *search::first_match(
        lines_past_end_of_file(2),
        search::matcher<search::resolves_reference>(search::reference_number(current_line)));
}

}  // namespace

ScreenId commercial_list_display() {
    flush_keys();
    set_text_window(1, 25);
    clear_window();
    print_line(list_title());
    print_line(double_rule);
    print_line();
    position_cursor(24, 1);
    print_line(double_rule);
    set_text_window(4, 23);
    open_for_reading(1, current_file);
    line_counter = 0;
    print_list_pages(
        {.top = 4, .bottom = 23, .page_lines = 19, .page_end = NoticeForm::row_25_window});
    pause(5);  // no notice: row 25 keeps the one of the last page end, if any
    reset_text_window();
    if (is_current(supplier_list)) {
        choose_tour_entry(supplier_entries);
        return ScreenId::commercial_entry_display;
    }
    if (is_current(organisms_vs_weeds)) {
        choose_tour_entry(organism_entries);
        return ScreenId::commercial_entry_display;
    }
    return ScreenId::commercial_organisms_menu;
}

ScreenId commercial_entry_display() {
    draw_searching_screen();
    set_text_window(1, 1);
    const bool supplier = is_supplier_entry();
    open_for_reading(1, current_file);
    line_counter = 0;
    second_file = data_path(supplier ? organism_reference_list : supplier_list);
    open_for_reading(2, second_file);
    find_entry();
    clear_window();
    // The header text: a supplier's name in capitals, an organism's as stored.
    if (supplier) {
        const std::string_view name = from_position(current_line, supplier_header_text_position);
        print_text(upper_case(std::string(name)));
    } else {
        print_text(from_position(current_line, organism_header_text_position));
    }
    read_file_line(1);  // a line not shown
    set_text_window(4, 22);
    for (;;) {
        if (at_end_of_file(1)) break;
        current_line = read_file_line(1);
        if (!current_line.empty()) {
            if (search::is_entry_header(current_line)) break;  // the next entry begins
            if (const auto heading = commercial_heading(current_line)) {
                current_line = *heading;
            } else if (search::is_reference_line(current_line)) {
                resolve_reference();
            }
        }
        print_automated_body_line(current_line);
    }
    close_all_files();
    reset_text_window();
    automated_step(NoticeForm::cursor_to_row_25);
    if (supplier && visit.suppliers == Visit::on_the_way_back) return ScreenId::commercial_menu;
    if (!supplier && visit.organisms_tour == TourState::organism_entry_shown)
        return ScreenId::commercial_organisms_menu;
    if (supplier) {
        visit.organisms_tour = TourState::organism_entry_shown;
        choose_tour_entry(organism_entries);
    } else {
        visit.suppliers = Visit::on_the_way_back;
        choose_tour_entry(supplier_entries);
    }
    return ScreenId::commercial_entry_display;
}

}  // namespace norvalix

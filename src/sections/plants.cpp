// Plants as foods and hosts: an alphabetical index with its letter list, the list of
// botanical groups, and the agricultural groups, each leading to one group's file.
#include "sections/plants.h"

#include "catalogue/data_files.h"
#include "console/console.h"
#include "console/text_file.h"
#include "screens/menu.h"
#include "screens/state.h"
#include "viewer/list_pages.h"

namespace norvalix {
namespace {

// Sets current_file first, because the shared opening step takes its file from there. Afterwards
// file 1 is open and the line counter is 0, which is the state print_list_pages counts on.
void start_list(std::string_view file) {
    current_file = file;
    clear_screen_and_open_current_file();
}

}  // namespace

ScreenId plants_menu() {
    static const MenuDefinition menu{
        .rows = {{"PLANTS AS FOODS/HOSTS"},
                 {double_rule_piece},
                 {},
                 {"1) Alphabetical Index"},
                 {"2) Botanical Groups"},
                 {"3) Agricultural Groups (plants in general)"},
                 {},
                 {single_rule_piece},
                 {},
                 {"4) Return to Start of Program."}},
    };
    draw_menu(menu);
    // Row 4 has no case of its own: it falls to default and leads to the main menu.
    switch (choice_prompt(4, true)) {
    case 1: return ScreenId::plants_alphabetical_index;
    case 2: return ScreenId::botanical_groups_list;
    case 3:
        // agricultural_groups sets this flag to on_the_way_back and does not set it back itself,
        // so it is renewed here; otherwise a later choice of row 3 would come straight back to
        // this menu without the woody plants file.
        visit.agricultural_groups = Visit::on_the_way_in;
        return ScreenId::agricultural_groups;
    default: return ScreenId::main_menu;
    }
}

ScreenId plants_alphabetical_index() {
    static const MenuDefinition menu{
        .rows = {{"ALPHABETICAL INDEX TO PLANTS"},
                 {double_rule_piece},
                 {},
                 {"a - z) First Letter in Name of Plant"},
                 {},
                 {single_rule_piece},
                 {},
                 {"0) Return to List of Indexes to Plants."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    return ScreenId::plants_letter_list;
}

ScreenId plants_letter_list() {
    start_list(data_path(DataFileId::plants_letter_list));  // no title line: every line is listed
    print_pieces({"PLANTS WHOSE NAMES BEGIN WITH THE LETTER ", quote, "R", quote});
    print_line(double_rule);
    position_cursor(24, 1);
    print_line(double_rule);
    // Nineteen lines take rows 4 to 22 and leave row 23 for the cursor after the last line end, so
    // the first page stands whole until its page end.
    print_list_pages(
        {.top = 4, .bottom = 23, .page_lines = 19, .page_end = NoticeForm::row_25_window});
    reset_text_window();
    pause(5);
    // The automated viewer opens current_file and also picks its return screen from it, so the
    // name must change from the list to the entry before control leaves.
    current_file = data_path(DataFileId::rose_family);
    return ScreenId::automated_viewer;
}

ScreenId botanical_groups_list() {
    start_list(data_path(DataFileId::botanical_groups_list));
    title_line = read_file_line(1);
    print_line(title_line);
    read_file_line(1);  // a line not shown
    print_line(double_rule);
    position_cursor(20, 1);  // the trailer stays in place below the list
    print_line(single_rule);
    print_line();
    print_line("155) Return to List of Indexes to Plants.");
    print_line();
    print_line(double_rule);
    // The window stops at row 19 because the trailer fills rows 20 to 24; 15 lines take rows 4 to
    // 18 and leave row 19 for the cursor.
    print_list_pages(
        {.top = 4, .bottom = 19, .page_lines = 15, .page_end = NoticeForm::row_25_window});
    reset_text_window();
    pause(5);
    current_file = data_path(DataFileId::rose_family);
    return ScreenId::automated_viewer;
}

ScreenId agricultural_groups() {
    static const MenuDefinition menu{
        .rows = {{"AGRICULTURAL GROUPS OF PLANTS AS FOODS/HOSTS"},
                 {double_rule_piece},
                 {},
                 {"145) Agronomic Crops (in general)"},
                 {"146) Lawns/Turf (in general---see also Grass and Legume families.)"},
                 {"147) Vegetable Crops (in general)"},
                 {"148) Flower/Foliage Plants (in general)"},
                 {"149) Shrubs/Trees [Woody Plants] (in general)"},
                 {"150) Fruit Crops (in general)"},
                 {"151) Nut Crops (in general)"},
                 {"152) Nurserystock (in general)"},
                 {"153) Seedlings (in general)"},
                 {"154) Weeds (in general)"},
                 {},
                 {single_rule_piece},
                 {},
                 {"155) Return to List of Indexes to Plants."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    // This screen is built to be passed twice. The first call finds on_the_way_in, flips the flag
    // and hands the woody plants file to the automated viewer. Table A of the return routing has a
    // row from that file back here, and the second call then goes on to the plants menu.
    if (visit.agricultural_groups == Visit::on_the_way_back) return ScreenId::plants_menu;
    visit.agricultural_groups = Visit::on_the_way_back;
    current_file = data_path(DataFileId::woody_plants);
    return ScreenId::automated_viewer;
}

}  // namespace norvalix

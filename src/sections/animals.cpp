// Animals (other than insects and their kin) as prey and hosts: a wholly automated tour from
// the animals menu through the mammals menu to the mammal-host file, and back up.
#include "sections/animals.h"

#include "catalogue/data_files.h"
#include "screens/menu.h"
#include "screens/state.h"

namespace norvalix {

// Runs an unattended round trip through two nested menus to one file, using a flag in visit for
// each level. Each menu runs once going in and once coming out: it draws itself, waits in
// automated_step, and then lets its flag decide whether to go deeper or back up. On the way in, a
// menu marks itself as returning and resets the flag of the level below. The caller must set
// visit.animals to on_the_way_in before the first run.
ScreenId animals_menu() {
    static const MenuDefinition menu{
        .rows = {{"ANIMALS (OTHER THAN INSECTS AND THEIR KIN) AS PREY/HOSTS"},
                 {double_rule_piece},
                 {},
                 {"1) Miscellaneous Invertebrates"},
                 {},
                 {"2) Vertebrates, in general [Subphylum Vertebrata, of Phylum Chordata]"},
                 {"3) Bony Fishes [Class Osteichthyes]"},
                 {"4) Amphibians [Class Amphibia]"},
                 {"5) Reptiles [Class Reptilia]"},
                 {"6) Birds [Class Aves] (specified)"},
                 {"7) Mammals [Class Mammalia] (specified)"},
                 {},
                 {single_rule_piece},
                 {},
                 {"8) Return to Start of Program."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    // The test follows the drawing and the timed step, so the menu is seen in both directions;
    // testing first would skip it on the way back.
    if (visit.animals == Visit::on_the_way_back) return ScreenId::main_menu;
    visit.animals = Visit::on_the_way_back;
    // The mammals flag still holds on_the_way_back after an earlier tour. Resetting it here makes
    // the next menu open its file again.
    visit.mammals = Visit::on_the_way_in;
    return ScreenId::mammals_menu;
}

// The innermost menu of the tour. Its first run goes on to the swine host file, its second back to
// animals_menu, which by then is marked as returning and so goes on to the main menu.
ScreenId mammals_menu() {
    static const MenuDefinition menu{
        .rows = {{"MAMMALS AS PREY/HOSTS"},
                 {double_rule_piece},
                 {},
                 {" 1) Mammals, in general [Class Mammalia]"},
                 {},
                 {" 2) Marsupials [Order Marsupialia]"},
                 {" 3) Insectivorous Mammals [Order Insectivora]"},
                 {" 4) Bats [Order Chiroptera]"},
                 {" 5) People & other Primates [Order Primates]"},
                 {" 6) Carnivorous Mammals [Order Carnivora]"},
                 {" 7) Odd-Toed Ungulates [of Suborder Hippomorpha, of Order Perissodactyla]"},
                 {" 8) Swine [Suborder Suina, of Order Artiodactyla]"},
                 {" 9) Ruminants [Suborder Ruminantia, of Order Artiodactyla]"},
                 {"10) Edentates [Order Edentata]"},
                 {"11) Rodents [Order Rodentia]"},
                 {"12) Rabbits, etc. [Order Lagomorpha]"},
                 {},
                 {single_rule_piece},
                 {},
                 {"13) Return to List of ", quote, "Animals as Prey/Hosts", quote, "."}},
    };
    draw_menu(menu);
    automated_step(NoticeForm::row_25_window);
    if (visit.mammals == Visit::on_the_way_back) return ScreenId::animals_menu;
    // Set before leaving, because the function keeps no state of its own between runs; otherwise
    // the next run would open the file again and the tour would never end.
    visit.mammals = Visit::on_the_way_back;
    current_file = data_path(DataFileId::swine_hosts);
    return ScreenId::automated_viewer;
}

}  // namespace norvalix

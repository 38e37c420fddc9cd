// The walk of the program: its menus and tours found by running its screens headless, as a
// reader would go through them, so that the site shows exactly what the screens show. From the
// main menu each item of each menu is chosen in turn; what follows the choice tells what the
// item leads to: another menu waiting for a choice, a file in the interactive viewer waiting at
// a page end, or a tour, whose screens are the images standing at each of its pauses.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "console/backend.h"
#include "screens/screen_id.h"

namespace norvalix::web {

/// A screen as its 25 rows of code page 437 bytes, trailing blanks removed.
using ScreenRows = std::vector<std::string>;

ScreenRows rows_of(const ScreenImage& image);

/// Where a menu item leads.
enum class Leads : std::uint8_t { menu, file, tour, end };

struct MenuItem {
    int number = 0;
    std::size_t row = 0;      ///< the screen row (0 on) that shows it
    Leads leads = Leads::end;
    ScreenId menu = ScreenId::main_menu;  ///< Leads::menu
    std::string file;                     ///< Leads::file: the data path, with backslashes
    std::size_t tour = 0;                 ///< Leads::tour: its index in Walk::tours
};

struct Menu {
    ScreenId id = ScreenId::main_menu;
    ScreenRows rows;  ///< as the menu stands at its choice prompt
    std::vector<MenuItem> items;
};

/// One screen of a tour and the file it shows, if any, with the anchor of what it shows.
struct TourScreen {
    ScreenRows rows;
    std::string file;    ///< data path with backslashes; empty when none
    std::string anchor;  ///< "57.41.001", "section-75", "supplier-20"; empty for the file's top
};

struct Tour {
    ScreenId menu = ScreenId::main_menu;  ///< where it is chosen
    int choice = 0;
    std::vector<TourScreen> screens;
    ScreenId returns_to = ScreenId::main_menu;  ///< the menu that waits after it
    bool cut_short = false;  ///< it had more screens than a tour page sequence takes
};

struct Walk {
    std::vector<Menu> menus;  ///< the main menu first, then in the order they were reached
    std::vector<Tour> tours;
};

/// Walks the program over the data tree in `data_dir` (the directory that holds qavlin/).
/// A tour is cut after `most_tour_screens` screens.
Walk walk_program(const std::filesystem::path& data_dir, std::size_t most_tour_screens);

}  // namespace norvalix::web

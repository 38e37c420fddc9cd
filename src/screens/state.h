// The program's shared state: plain globals that live for the whole run.
#pragma once

#include <cstdint>
#include <string>

namespace norvalix {

/// The double rule (80 times 205), the single rule (80 times 196) and the quotation mark.
extern std::string double_rule;
extern std::string single_rule;
extern std::string quotation_mark;

/// The path of the data file a viewer shows; also the key of return routing.
extern std::string current_file;
/// The text last typed at a prompt; tours also put a wanted section or ID number here.
extern std::string answer;
/// The value of the last accepted menu choice (also a wanted entry number).
extern std::int16_t choice;
/// The number of lines shown on the current page.
extern std::int16_t line_counter;
/// The strings into which the viewers and lists read file lines.
extern std::string title_line;
extern std::string current_line;

/// The values of a visit flag: where a screen that is passed twice stands.
enum Visit : std::int16_t {
    not_visited = 0,      ///< as the program starts
    on_the_way_in = 1,    ///< chosen from the menu above: show the file below
    on_the_way_back = 2,  ///< the file was shown: go back up
};

/// The states of a tour that steps through several files: before it, its stops from the
/// first on, one at a time, and then one past the last stop, its way back.
enum TourState : std::int16_t {
    not_begun = 0,
    first_stop = 1,
    /// The organisms tour only: set as a supplier entry hands over to the organism entry;
    /// after that entry the display goes back to the organisms menu, and that menu up.
    organism_entry_shown = 7,
};

/// Visit flags (values of Visit) and tour states (values of TourState).
struct VisitFlags {
    std::int16_t scientific_names = 0;
    std::int16_t common_names = 0;
    std::int16_t id_entry = 0;
    std::int16_t impact_on_materials = 0;
    std::int16_t impact_on_plants = 0;
    std::int16_t impact_on_animals = 0;
    std::int16_t medical_veterinary_tour = 0;
    std::int16_t agricultural_groups = 0;
    std::int16_t animals = 0;
    std::int16_t mammals = 0;
    std::int16_t vertebrates = 0;
    std::int16_t birds = 0;
    std::int16_t suppliers = 0;
    std::int16_t organisms_tour = 0;
};
extern VisitFlags visit;

/// Sets every piece of shared state back to how the program starts (tests run many times).
void reset_program_state();

}  // namespace norvalix

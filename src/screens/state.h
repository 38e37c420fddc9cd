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

/// Visit flags (0 at start, 1 on the way in, 2 on the way back) and tour states.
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

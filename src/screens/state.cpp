/*
 * Holds the storage of the run's shared globals, with one function that puts them back to their
 * starting values.
 */
#include "screens/state.h"

namespace norvalix {

std::string double_rule;
std::string single_rule;
std::string quotation_mark;
std::string current_file;
std::string answer;
std::int16_t choice = 0;
std::int16_t line_counter = 0;
std::string title_line;
std::string current_line;
VisitFlags visit;

// The rules stay empty until make_shared_strings fills them again.
void reset_program_state() {
    double_rule.clear();
    single_rule.clear();
    quotation_mark.clear();
    current_file.clear();
    answer.clear();
    choice = 0;
    line_counter = 0;
    title_line.clear();
    current_line.clear();
    visit = VisitFlags{};
}

}  // namespace norvalix

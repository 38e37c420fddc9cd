/*
 * Judges single lines by their numeric value, their first characters or their last ones, keeping
 * no state and reading no file. The searches pass these tests to first_match through matcher, and
 * the display loops use some of them to see where an entry ends.
 */
#include "viewer/search_rules.h"

#include "catalogue/formats.h"
#include "console/console.h"

namespace norvalix::search {

// Takes the first value not below the wanted one: with sections 74 and 76, a search for 75 stops
// at 76.
bool is_wanted_section(std::string_view line, int wanted) {
    return !line.empty() && numeric_value(line) >= wanted;
}

bool is_numbered_line(std::string_view line) {
    return !line.empty() && numeric_value(line) != 0;
}

bool begins_next_entry(std::string_view line) {
    return !line.empty() && numeric_value(line) > 0;
}

bool is_wanted_id_line(std::string_view line, std::string_view answer) {
    return line.size() >= id_length && line.substr(0, id_length) == answer.substr(0, id_length);
}

std::string_view family_id_of(std::string_view family_line) {
    return family_line.size() > id_length ? family_line.substr(family_line.size() - id_length)
                                          : family_line;
}

bool is_family_line(std::string_view line, std::string_view family_id) {
    return !line.empty() && family_id_of(line) == family_id;
}

// A line of 20 characters gives the first 10 as the name, then one separator and the 9 of the ID
// number; a line under 10 characters gives an empty name.
std::string_view family_name_of(std::string_view family_line) {
    return family_line.substr(
        0, family_line.size() >= id_length + 1 ? family_line.size() - id_length - 1 : 0);
}

bool is_entry_header(std::string_view line) { return !line.empty() && line[0] == '#'; }

// The header must not be empty, since substr(1) would throw; is_wanted_entry_header tests that
// first.
double entry_number(std::string_view header) { return numeric_value(header.substr(1)); }

bool is_wanted_entry_header(std::string_view line, double wanted) {
    return is_entry_header(line) && entry_number(line) == wanted;
}

bool is_reference_line(std::string_view line) { return line.starts_with("bc"); }

// In "bc   12" position 6 holds the 1, so the number is 12.
std::int16_t reference_number(std::string_view reference_line) {
    const std::string_view from_6 =
        reference_line.size() >= 6 ? reference_line.substr(5) : std::string_view();
    return round_to_integer(numeric_value(from_6));
}

std::int16_t list_number(std::string_view list_line) {
    return round_to_integer(numeric_value(list_line));
}

bool resolves_reference(std::string_view list_line, std::int16_t wanted) {
    return list_number(list_line) >= wanted;
}

}  // namespace norvalix::search

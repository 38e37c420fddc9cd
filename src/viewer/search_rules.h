// The rules by which the viewers find what a tour asks for, as functions over lines: the
// screens call them on the lines they read, and the data checker on the lines it read, so
// both judge a line alike. Each rule is a test of one line against a key ("is this the
// line?"), kept apart from the loop that feeds it lines, so that a search may take its lines
// from any source: a file slot, a list held in memory, or a block search that offers only
// the lines a key can match.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace norvalix::search {

/// A line source is a callable that returns the next line, or nothing when the lines have run
/// out (a source that never runs out raises its own error past the end). A matcher is a
/// callable that tells whether a line is the one wanted.
///
/// The first line from `next` that `matches`, or nothing when the lines ran out first.
template <typename NextLine, typename Matches>
std::optional<std::string_view> first_match(NextLine&& next, Matches&& matches) {
    for (std::optional<std::string_view> line = next(); line; line = next()) {
        if (matches(*line)) return line;
    }
    return std::nullopt;
}

// Numbered sections. A section begins at a line that is not empty and whose value is above 0;
// the search takes the first line whose value is not below the wanted number.

/// The line the section search stops at, looking for section `wanted`.
bool is_wanted_section(std::string_view line, int wanted);
/// A line that the list of sections and the family entry list show: not empty, and of a
/// value other than 0.
bool is_numbered_line(std::string_view line);
/// A body line that ends the section (or the ID-number entry) being shown: the next begins.
bool begins_next_entry(std::string_view line);

// ID-number entries and the family list.

/// An ID line of the entry whose ID number is the first 9 characters of `answer`.
bool is_wanted_id_line(std::string_view line, std::string_view answer);
/// The family line of `family_id`: not empty, and its last 9 characters are the ID number.
bool is_family_line(std::string_view line, std::string_view family_id);
/// The ID number at the end of a family line (its last 9 characters, or the whole line).
std::string_view family_id_of(std::string_view family_line);
/// The family's name in a family line: what stands before the separator and the ID number.
std::string_view family_name_of(std::string_view family_line);

// Commercial entries and their references.

/// An entry header: a line that begins with "#"; it also ends the entry before it.
bool is_entry_header(std::string_view line);
/// The number of an entry header: the value after the "#".
double entry_number(std::string_view header);
/// The header of entry `wanted`.
bool is_wanted_entry_header(std::string_view line, double wanted);
/// A body line that stands for a line of the reference list: it begins with "bc".
bool is_reference_line(std::string_view line);
/// The reference number of a reference line: the value from position 6 on.
std::int16_t reference_number(std::string_view reference_line);
/// The number of a line of a reference list: its value.
std::int16_t list_number(std::string_view list_line);
/// The line of the reference list that the search for reference `wanted` stops at: the first
/// whose number is not below it. The search goes forward from where the list stands.
bool resolves_reference(std::string_view list_line, std::int16_t wanted);

/// The matcher of a rule that tests a line against a key, as `rule(line, key)`:
/// `first_match(next, matcher<is_wanted_section>(75))` finds section 75.
template <auto rule, typename Key>
auto matcher(Key key) {
    return [key](std::string_view line) { return rule(line, key); };
}

}  // namespace norvalix::search

// The kinds of data file the screens read, and the fixed measures of their lines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace norvalix {

/// An ID number: two digits, a point, two digits, a point and three digits ("57.41.001").
inline constexpr std::size_t id_length = 9;

/// Where the header text of a commercial entry begins: the position (1 on) after "#", the
/// entry number and blanks, in a supplier entry and in an organism entry.
inline constexpr std::size_t supplier_header_text_position = 6;
inline constexpr std::size_t organism_header_text_position = 7;

/// How a screen reads a file: plain text, a list, numbered sections, ID-number entries or
/// commercial entries, each in the variants that the screens tell apart.
enum class Format : std::uint8_t {
    entry_file,        ///< plain text: title, a line not shown, the body (the paged entry viewer)
    list_file,         ///< a list: title, a line not shown, lines shown as stored
    family_list,       ///< a list file whose lines end in family IDs
    untitled_list,     ///< a list of which every line is shown as stored
    supplier_list,     ///< an untitled list that is also a reference list
    reference_list,    ///< numbered lines in ascending order, shown in place of references
    section_list,      ///< numbered sections: header, a line not shown, title, a line not
                       ///< shown, the sections
    id_entries,        ///< ID-number entries with heading codes
    supplier_entries,  ///< commercial entries, header text from position 6
    organism_entries,  ///< commercial entries, header text from position 7
};

}  // namespace norvalix

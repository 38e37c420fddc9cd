// The alphabetical indexes against the entries: every name that an ID-number entry gives
// itself, scientific and common, is listed in the index of its first letter with the
// entry's ID number, so that a reader who looks a name up finds the entry.
#pragma once

#include <span>
#include <string_view>

#include "check/check_report.h"
#include "check/data_file.h"

namespace norvalix::checking {

enum class NameKind { scientific, common };

/// An index file, one letter's worth of names of one kind. Its letter is the first letter of
/// its file name ("asci" holds the scientific names that begin with A).
struct NameIndex {
    const DataFile* file;
    NameKind kind;
};

/// Warns at the ID line of every entry of `entry_files` whose scientific or common name
/// begins with an index's letter and is missing from that index, and at the title of an
/// index whose title ends in another letter (": C") than its file name gives. Files that
/// could not be opened are passed over; their problem is reported already.
void check_name_indexes(std::span<const DataFile* const> entry_files,
                        std::span<const NameIndex> indexes, Report& report);

}  // namespace norvalix::checking

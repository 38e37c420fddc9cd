// The checks of each kind of data file, by the rules its screen reads it with, and of what
// the tours ask each file for.
#pragma once

#include <string_view>

#include "check/check_report.h"
#include "check/data_file.h"

namespace norvalix::checking {

enum class Format {
    entry_file,        ///< title, a line not shown, the body (the paged entry viewer)
    list_file,         ///< title, a line not shown, lines shown as stored (order, group lists)
    family_list,       ///< a list file whose lines end in family IDs
    untitled_list,     ///< every line shown as stored (the letter list, organism lists)
    supplier_list,     ///< an untitled list that is also a reference list
    reference_list,    ///< numbered lines in ascending order, shown in place of references
    section_list,      ///< header, a line not shown, title, a line not shown, the sections
    id_entries,        ///< ID-number entries with heading codes
    supplier_entries,  ///< commercial entries, header text from position 6
    organism_entries,  ///< commercial entries, header text from position 7
};

/// One file that a screen opens, and what a tour asks of it.
struct FileSpec {
    std::string_view data_path;
    Format format;
    std::string_view opened_by;  ///< the menu choice or tour that opens it
    std::string_view screen;     ///< the screen that reads it
    /// What a tour asks of the file: a section number, an ID number, a family ID or an
    /// entry number; and the tour, as the subject of "asks for".
    std::string_view wanted = {};
    std::string_view asked_by = {};
    std::string_view references = {};  ///< commercial entry files: their reference list file
    std::string_view id_prefix = {};   ///< how the ID numbers of the file begin
    bool family_listed = false;        ///< the family entry list lists its numbered lines
};

/// Line ends, Ctrl-Z, tabs and NULs, from the bytes of the file.
void check_line_bytes(const DataFile& file, const FileBytes& bytes, Report& report);

/// The format of the file: line counts, shown lengths, order, codes, IDs and references
/// (`references` is the file's reference list, when it has one and it could be read).
void check_format(const FileSpec& spec, const DataFile& file, const DataFile* references,
                  Report& report);

/// What a tour asks of the file, searched for as the screen searches.
void check_tour_wants(const FileSpec& spec, const DataFile& file, Report& report);

}  // namespace norvalix::checking

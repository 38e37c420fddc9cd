// The checks of each kind of data file, by the rules its screen reads it with, and of what
// the tours ask each file for.
#pragma once

#include <string_view>

#include "catalogue/data_files.h"
#include "check/check_report.h"
#include "check/data_file.h"

namespace norvalix::checking {

/// The file as a whole, from its bytes: LF line ends throughout, a UTF-8 byte order mark, UTF-8
/// where code page 437 is expected. Each gets one message that names the fix; returns whether
/// one was given, and then the file's other checks, which would only echo it, are left out.
bool check_whole_file(const DataFile& file, std::string_view bytes, Report& report);

/// Line ends, Ctrl-Z, tabs and NULs, from the bytes of the file.
void check_line_bytes(const DataFile& file, const FileBytes& bytes, Report& report);

/// The format of the file: line counts, shown lengths, order, codes, IDs and references
/// (`references` is the file's reference list, when it has one and it could be read).
void check_format(const FileFacts& spec, const DataFile& file, const DataFile* references,
                  Report& report);

/// What a tour asks of the file, searched for as the screen searches.
void check_tour_wants(const FileFacts& spec, const DataFile& file, Report& report);

}  // namespace norvalix::checking

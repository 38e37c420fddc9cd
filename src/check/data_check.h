// The data checker: reads a data tree the way the screens do and reports, as
// "file:line: message", everything that would make a screen show it wrongly or end the
// program: files that a screen opens and that are missing, line ends, over-long lines,
// short files, what the tours ask for and cannot find, order, references, heading codes and
// ID numbers. It runs without a terminal.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace norvalix {

/// Checks the data tree qavlin/ in `dir` and writes what it finds to `out`, then a summary
/// line ("checked N files: M problems, W warnings"). Warnings mark likely mistakes that the
/// program would still show. The bytes of the data are written as their glyphs in UTF-8 when
/// `utf8`, else as ASCII with "?". Returns the exit status: 0 when there are no problems, 1
/// otherwise. The files are read a block at a time, and what is kept of them is bounded.
int check_data_tree(const std::string& dir, std::ostream& out, bool utf8 = false);

}  // namespace norvalix

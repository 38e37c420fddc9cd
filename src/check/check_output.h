// The check's report on standard output, every write of it checked.
#pragma once

#include <string>

namespace norvalix {

/// Checks the data tree in `dir` and writes the report to standard output, in the glyphs of
/// a UTF-8 locale or else in ASCII. A write that fails (a full device, a closed output, a pipe
/// whose reader has gone while SIGPIPE is ignored) ends with one line on standard error,
/// "norvalix: cannot write standard output: " and the system's reason, and status 1;
/// otherwise the check's own status.
int check_data_tree_to_standard_output(const std::string& dir);

}  // namespace norvalix

// Where the data tree qavlin/ is looked for when the command line names no directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norvalix {

/// Whether `dir` holds the data tree (a directory qavlin/).
bool holds_data_tree(const std::string& dir);

/// The data/ directory of the checkout that the program at `program` was built in: its build
/// directory's parent holds data/ (build/norvalix reads data/). Empty when `program` has no
/// directory above its own.
std::string checkout_data_dir(std::string_view program);

/// The path of the running program, from /proc/self/exe; empty when it cannot be read.
std::string running_program();

/// The places looked in, in order, when no directory is named: the current directory, the
/// checkout's data/ beside the running program (when there is one), the installed one.
std::vector<std::string> data_tree_places(std::string_view program, std::string_view installed);

}  // namespace norvalix

// The files of the whole work as the catalogue of the data tree lists them, ready to search.
#pragma once

#include <vector>

#include "work_search/file_search.h"

namespace norvalix::work_search {

/// Every catalogued file, in the catalogue's order, with the routes from the main menu to
/// the screens that show it.
std::vector<FileToSearch> catalogued_files();

}  // namespace norvalix::work_search

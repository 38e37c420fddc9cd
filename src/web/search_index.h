// The index of the search page: every line that `--search` looks at, as the screen shows it,
// with its file, its line number, the entry or section it stands in and the part of the file's
// page that holds it, written as a script so that the page works when opened from disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "web/site_links.h"

namespace norvalix::web {

/// Writes the index of the work under `data_dir` into `path`; returns why it failed, if so.
std::optional<std::string> write_search_index(const std::filesystem::path& data_dir,
                                              const std::filesystem::path& path,
                                              const SiteLinks& links);

}  // namespace norvalix::web

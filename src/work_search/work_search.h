// The search of the whole work: every file that a screen shows, searched for lines that hold
// all the words, printed as `path:line: text`, each followed by the ways a reader meets the
// line (ways.h): the menu routes whose screens show it, with the entry or section it stands
// in, or else the `--show` argument that shows it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

#include "work_search/file_search.h"

namespace norvalix::work_search {

struct WorkSearchResult {
    std::uint64_t found = 0;  ///< lines printed
    int unreadable = 0;       ///< files that could not be read (each reported on `errors`)
    int write_error = 0;      ///< errno of the write that failed and ended the search, or 0
};

/// Searches `files` under `data_dir`, printing to `out` (UTF-8 glyphs when `utf8`) and each
/// file that cannot be read to `errors`. The first write that fails ends the search, with a
/// message on `errors`.
WorkSearchResult search_work(const std::filesystem::path& data_dir,
                             std::span<const FileToSearch> files, const Words& words,
                             std::FILE* out, std::FILE* errors, bool utf8);

/// The exit status of a search, as grep gives it: 0 when something was found, 1 when
/// nothing was, 2 when a file could not be read; 1 when the output could not be written.
int exit_status_of(const WorkSearchResult& result);

}  // namespace norvalix::work_search

// `--html DIR`: the whole work as a static site. The menus and tours come from a walk of the
// program's own screens, the files from the catalogue read as the viewers read them; every
// page is written from the same tree to the same bytes.
#pragma once

#include <cstdio>
#include <filesystem>

namespace norvalix::web {

/// The name of the file by which a directory is known as one the program wrote.
inline constexpr const char* site_marker = ".norvalix-site";

/// Writes the site of the data tree in `data_dir` (the directory that holds qavlin/) into
/// `site_dir`, created if missing. A directory that holds files the program did not write is
/// refused. Problems go to `errors`. Returns the exit status: 0 when all is written, 1 when a
/// file of the work could not be read or a page not written, 2 when the directory is refused.
int write_site(const std::filesystem::path& data_dir, const std::filesystem::path& site_dir,
               std::FILE* errors);

}  // namespace norvalix::web

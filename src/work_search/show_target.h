// What `--show WHAT` opens: one display of the system on one entry, section or file, chosen
// by the catalogue of the data tree (which file holds which family of ID numbers, which file
// holds the organism and the supplier entries, which screen reads a file).
//
// WHAT is an ID number ("57.41.008"), a numbered section of a section list file
// ("qavlin/eipl/eipl9#12"), a commercial entry ("organism 27", "supplier 22", one argument or
// two words) or the path of a file that a screen shows whole ("qavlin/notes/intro").
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/data_files.h"

namespace norvalix::work_search {

/// The display that shows WHAT.
enum class Display : std::uint8_t {
    id_entry,          ///< the ID-number entry display
    numbered_section,  ///< the numbered-section viewer
    commercial_entry,  ///< the commercial entry display
    entry_viewer,      ///< the interactive viewer of an entry file
    commercial_list,   ///< the commercial list display
};

/// The display and what it is entered with, as a tour enters it.
struct ShowTarget {
    Display display = Display::entry_viewer;
    const FileFacts* file = nullptr;  ///< the catalogued file shown (its data path is current)
    std::string answer;               ///< the wanted ID or section number, as text
    std::int16_t choice = 0;          ///< the wanted commercial entry number
};

/// The outcome of reading WHAT: a target, or why there is none and the exit status for it
/// (2 when WHAT is malformed, 1 when it names what cannot be shown).
struct ShowRequest {
    std::optional<ShowTarget> target;
    int status = 0;
    std::string refusal;  ///< one line, without "norvalix: "
};

/// Reads WHAT from the words given after `--show`, against the catalogue alone.
ShowRequest read_show_request(std::span<const std::string> words);

/// Looks in the file under `data_dir` for the entry or section `target` wants, by the rule of
/// its display: why it cannot be shown, or nothing when it can.
std::optional<std::string> find_shown(const std::filesystem::path& data_dir,
                                      const ShowTarget& target);

/// The `--show` arguments for an ID number, a section and a commercial entry, as `--search`
/// prints them and `read_show_request` reads them.
std::string id_argument(std::string_view id);
std::string section_argument(std::string_view slashed_path, std::int16_t number);
std::string entry_argument(Format entries, std::int16_t number);

/// A data path with slashes ("qavlin/notes/intro") and with backslashes, as screens open it.
std::string slashed(std::string_view data_path);
std::string backslashed(std::string_view path);

}  // namespace norvalix::work_search

// Heading codes: data lines that stand for headings and are shown as the heading's text.
#pragma once

#include <optional>
#include <string_view>

namespace norvalix {

/// The heading of an ID-number entry's code line ("*1" to "*36", tried from "*36" down, so
/// every three-character code before any two-character one; and "#1"), or nothing when the
/// line is no heading code and is shown as stored.
std::optional<std::string_view> entry_heading(std::string_view line);

/// The heading of a commercial entry's code line: the whole line is one of "*bc1" to "*bc8".
std::optional<std::string_view> commercial_heading(std::string_view line);

}  // namespace norvalix

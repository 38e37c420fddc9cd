// What the program says on standard error outside the screens, and the check of what it
// wrote on standard output.
#pragma once

#include <string>
#include <string_view>

namespace norvalix {

/// The width that the program's lines on standard error keep to.
inline constexpr std::size_t message_width = 80;

/// `message` as the program writes it: after "norvalix: ", broken at spaces so that no line
/// passes `message_width` columns (a word longer than a line stands on a line of its own),
/// each line ended by a line feed.
std::string message_lines(std::string_view message);

/// Writes `message` on standard error as message_lines() gives it.
void tell(std::string_view message);

/// Flushes standard output. When it, or any write to it before, failed, tells "cannot write
/// standard output: " and why, and returns 1; else returns `status`.
int output_status(int status);

}  // namespace norvalix

// The one way that text reaches a page: code page 437 bytes as their glyphs in UTF-8, with the
// five characters that mean something in HTML escaped. No byte of a data file reaches a page
// as a control character: bytes 1 to 31 and 127 are the screen's symbols for them.
#pragma once

#include <string>
#include <string_view>

namespace norvalix::web {

/// Appends the code page 437 `text` to `out` as escaped UTF-8 HTML text.
void append_cp437(std::string& out, std::string_view text);

/// Appends the UTF-8 `text` (a literal of the program's) to `out`, escaped.
void append_escaped(std::string& out, std::string_view text);

/// The code page 437 `text` as plain UTF-8, unescaped (for a script's string, escaped there).
std::string utf8_of(std::string_view text);

/// Appends `text` (UTF-8) to `out` as the body of a JavaScript string in double quotes that is
/// safe inside a script file: quotes, backslashes, "<" and line ends escaped.
void append_js_string(std::string& out, std::string_view text);

}  // namespace norvalix::web

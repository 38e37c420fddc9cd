// Code page 437: the glyph of every byte as it was drawn on the character screen.
#pragma once

#include <string_view>

namespace norvalix {

/// The Unicode code point drawn for `byte`: 0 and 32 as a blank, 1 to 31 and 127 as the classic
/// symbols, 255 as a no-break space.
char32_t cp437_code_point(unsigned char byte);

/// The same glyph encoded as UTF-8 (one to three bytes).
std::string_view cp437_utf8(unsigned char byte);

}  // namespace norvalix

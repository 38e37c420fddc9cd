// How each code page 437 byte of the grid is drawn, and how a typed character maps back to one.
//
// In a UTF-8 locale every byte is drawn as its own glyph. Elsewhere the box and shading bytes
// become the terminal's line-drawing set and the rest the nearest plain ASCII character; the
// fallback keeps apart what the screen tells apart (a double rule from a single one, the three
// shades from each other and from a blank).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/backend.h"
#include "console/terminal/screen_writer.h"

namespace norvalix::terminal {

/// Whether the locale set at start-up encodes characters as UTF-8.
bool locale_is_utf8();

/// What every byte is sent as: its glyph in UTF-8, else plain ASCII or a character of the
/// terminal's line-drawing set, whose names and characters `acsc` pairs (terminfo's acsc; may
/// be null).
GlyphTable make_glyphs(bool utf8, const char* acsc);

/// The byte whose glyph a typed wide character is (0: none). Characters below 128 are their
/// own bytes and are not looked up here.
unsigned char cp437_byte_for(char32_t typed);

/// The plain ASCII character drawn for a byte where the locale cannot show its glyph.
char ascii_substitute(unsigned char byte);

}  // namespace norvalix::terminal

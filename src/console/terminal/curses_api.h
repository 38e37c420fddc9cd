// The one way the terminal's sources include curses: wide characters, and functions rather
// than macros for the pseudo-functions (erase, clear, refresh, move...), whose macro forms
// would rewrite the members of standard containers. Nothing outside src/console/terminal/ and
// terminal_backend.cpp includes this file.
#pragma once

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#include <curses.h>

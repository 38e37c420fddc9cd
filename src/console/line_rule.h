// The rule by which the reader splits bytes into lines, over plain bytes: no file, no
// Console. The reader applies it block by block; the checker applies it to a whole file.
//
// A line is every byte up to the next carriage return that does not directly follow a line
// feed of the same line's text; a line feed right after that carriage return is skipped too.
// NULs are dropped (so a line feed, NULs, then a carriage return keeps the carriage return in
// the line), and a Ctrl-Z ends the readable part of the bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvalix::line_rule {

inline constexpr char carriage_return = 13;
inline constexpr char line_feed = 10;
inline constexpr char ctrl_z = 26;

/// Where a scan for the end of a line stopped.
enum class Stop {
    carriage_return,  ///< at the carriage return that ends the line
    ctrl_z,           ///< at a Ctrl-Z: the line and the readable part end there
    end_of_bytes,     ///< the bytes ran out first: the line goes on in the next bytes, if any
};

struct LineStop {
    std::size_t at;  ///< offset of the carriage return or Ctrl-Z, or the size of the bytes
    Stop how;
};

/// Scans `bytes`, which go on a line whose text so far ends in a line feed when
/// `text_ends_in_line_feed`, for where that line stops. Each byte is looked at a bounded
/// number of times, whatever the NULs and carriage returns in it.
LineStop find_line_stop(std::string_view bytes, bool text_ends_in_line_feed);

/// Appends `bytes` to `text` without their NULs, in one pass over the bytes.
void append_without_nuls(std::string& text, std::string_view bytes);

/// True when the bytes hold nothing readable from `at` on: their end or a Ctrl-Z is next.
bool nothing_left(std::string_view bytes, std::size_t at);

/// How the bytes of one line end.
enum class LineEnd {
    cr_lf,         ///< a carriage return and the line feed that is skipped with it
    bare_cr,       ///< a carriage return with no line feed right after it
    end_of_bytes,  ///< the bytes end without a carriage return
    ctrl_z,        ///< a Ctrl-Z ends the line and the readable part
};

struct Line {
    std::string text;  ///< the line as the reader returns it
    LineEnd end = LineEnd::end_of_bytes;
    bool had_nul = false;  ///< NULs were dropped from it
};

/// The line of `bytes` that begins at `at`, which moves past it (and past the line feed
/// skipped with its carriage return). Call it only while `nothing_left` is false.
Line next_line(std::string_view bytes, std::size_t& at);

}  // namespace norvalix::line_rule

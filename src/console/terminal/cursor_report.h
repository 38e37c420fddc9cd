// Asking the terminal where its cursor is. After the alternate screen is left, a terminal that
// really had one shows the shell's screen again with the shell's cursor; one that ignores the
// alternate screen still shows the grid with the cursor where the program put it. The answer
// tells the two apart.
//
// The question goes out with a request for the device attributes behind it: nearly every
// terminal answers that one, in order, so that the wait ends at once even where the cursor's
// position is never reported. A terminal that answers neither is waited for up to a bound.
#pragma once

#include <cstddef>

namespace norvalix::terminal {

/// The cursor position report (CSI row ; column R) and the device attributes answer (CSI ? ... c)
/// picked out of whatever the terminal sends, byte by byte; keys typed meanwhile are passed
/// over. Async-signal-safe.
class ReplyScanner {
public:
    void feed(const char* bytes, std::size_t length);
    /// The device attributes answer has come: nothing more is to be waited for.
    bool done() const { return attributes_seen_; }
    /// The reported cursor, counted from 1; 0 and 0 while none has come.
    int row() const { return row_; }
    int column() const { return column_; }

private:
    enum class State { text, escape, parameters };
    State state_ = State::text;
    bool private_ = false;  // the parameters began with '?'
    int numbers_[2] = {0, 0};
    int count_ = 0;         // numbers begun
    int row_ = 0, column_ = 0;
    bool attributes_seen_ = false;
};

/// Sends the two questions to `out_fd` and reads the answers from `in_fd` for up to `timeout_ms`
/// (less as soon as the device attributes have come). True with `row` and `column` set when
/// the cursor was reported. Async-signal-safe.
bool ask_cursor_position(int in_fd, int out_fd, int timeout_ms, int& row, int& column);

}  // namespace norvalix::terminal

// The cursor position question and the scan of its answer.
#include "console/terminal/cursor_report.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "console/terminal/signals.h"

namespace norvalix::terminal {
namespace {

std::int64_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

void ReplyScanner::feed(const char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        switch (state_) {
        case State::text:
            if (c == '\x1b') state_ = State::escape;
            break;
        case State::escape:
            if (c == '[') {
                state_ = State::parameters;
                private_ = false;
                numbers_[0] = numbers_[1] = 0;
                count_ = 0;
            } else {
                state_ = c == '\x1b' ? State::escape : State::text;
            }
            break;
        case State::parameters:
            if (c >= '0' && c <= '9') {
                if (count_ == 0) count_ = 1;
                if (count_ <= 2 && numbers_[count_ - 1] < 10000) {
                    numbers_[count_ - 1] = numbers_[count_ - 1] * 10 + (c - '0');
                }
            } else if (c == ';') {
                count_ = count_ == 0 ? 2 : count_ + 1;
            } else if (c == '?' && count_ == 0 && !private_) {
                private_ = true;
            } else {
                // The final byte: the sequence is whole, whatever it was.
                if (c == 'R' && !private_ && count_ == 2 && numbers_[0] > 0 && numbers_[1] > 0) {
                    row_ = numbers_[0];
                    column_ = numbers_[1];
                } else if (c == 'c' && private_) {
                    attributes_seen_ = true;
                }
                state_ = c == '\x1b' ? State::escape : State::text;
            }
            break;
        }
    }
}

bool ask_cursor_position(int in_fd, int out_fd, int timeout_ms, int& row, int& column) {
    static constexpr char questions[] = "\x1b[6n\x1b[c";
    write_all(out_fd, questions, sizeof questions - 1);
    ReplyScanner scanner;
    const std::int64_t deadline = monotonic_ms() + timeout_ms;
    while (!scanner.done()) {
        const std::int64_t left = deadline - monotonic_ms();
        if (left <= 0) break;
        pollfd input{in_fd, POLLIN, 0};
        const int ready = ::poll(&input, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (input.revents & POLLIN) == 0) break;  // timed out, or hung up
        char bytes[64];
        const ssize_t got = ::read(in_fd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        scanner.feed(bytes, static_cast<std::size_t>(got));
    }
    row = scanner.row();
    column = scanner.column();
    return row > 0;
}

}  // namespace norvalix::terminal

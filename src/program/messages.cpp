// The program's own lines on standard error.
#include "program/messages.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace norvalix {

std::string message_lines(std::string_view message) {
    const std::string text = "norvalix: " + std::string(message);
    std::string out;
    std::size_t line_start = 0;  // where the line being filled begins in `out`
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word(text.data() + at, end - at);
        const std::size_t line_length = out.size() - line_start;
        if (line_length > 0 && line_length + 1 + word.size() > message_width) {
            out += '\n';
            line_start = out.size();
        } else if (line_length > 0) {
            out += ' ';
        }
        out += word;
        at = end + 1;
    }
    out += '\n';
    return out;
}

void tell(std::string_view message) {
    const std::string lines = message_lines(message);
    std::fflush(stdout);
    std::string_view rest = lines;
    while (!rest.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // standard error itself is gone: nothing more to say
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

int output_status(int status) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int why = errno;
    if (flushed && !std::ferror(stdout)) return status;
    tell(std::string("cannot write standard output: ") + std::strerror(why != 0 ? why : EIO));
    return 1;
}

}  // namespace norvalix

#include "console/line_rule.h"

#include <cstring>

namespace norvalix::line_rule {
namespace {

std::size_t find_byte(std::string_view bytes, std::size_t from, std::size_t to, char byte) {
    const void* found = std::memchr(bytes.data() + from, byte, to - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data()) : to;
}

}  // namespace

LineStop find_line_stop(std::string_view bytes, bool text_ends_in_line_feed) {
    const std::size_t size = bytes.size();
    std::size_t from = 0;
    for (;;) {
        const std::size_t cr = find_byte(bytes, from, size, carriage_return);
        const std::size_t z = find_byte(bytes, from, cr, ctrl_z);
        if (z < cr) return {z, Stop::ctrl_z};
        if (cr == size) return {size, Stop::end_of_bytes};
        // The byte of the text before this carriage return: NULs are not in the text. The walk
        // back ends at `from` at the latest, where the carriage return kept last stands.
        std::size_t before = cr;
        while (before > from && bytes[before - 1] == '\0') --before;
        const bool follows_line_feed =
            before > from ? bytes[before - 1] == line_feed
                          : (from == 0 ? text_ends_in_line_feed : false);
        if (!follows_line_feed) return {cr, Stop::carriage_return};
        from = cr + 1;  // this carriage return stays in the line, which goes on
    }
}

void append_without_nuls(std::string& text, std::string_view bytes) {
    const std::size_t first_nul = find_byte(bytes, 0, bytes.size(), '\0');
    text.append(bytes.data(), first_nul);
    if (first_nul == bytes.size()) return;
    const std::size_t kept = text.size();
    text.resize(kept + bytes.size() - first_nul);
    char* out = text.data() + kept;
    for (std::size_t i = first_nul; i < bytes.size(); ++i) {
        *out = bytes[i];
        out += bytes[i] != '\0';
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
}

bool nothing_left(std::string_view bytes, std::size_t at) {
    return at >= bytes.size() || bytes[at] == ctrl_z;
}

Line next_line(std::string_view bytes, std::size_t& at) {
    Line line;
    const std::string_view rest = bytes.substr(at);
    const LineStop stop = find_line_stop(rest, false);
    line.had_nul = std::memchr(rest.data(), '\0', stop.at) != nullptr;
    append_without_nuls(line.text, rest.substr(0, stop.at));
    at += stop.at;
    switch (stop.how) {
    case Stop::ctrl_z:
        line.end = LineEnd::ctrl_z;
        break;
    case Stop::end_of_bytes:
        line.end = LineEnd::end_of_bytes;
        break;
    case Stop::carriage_return:
        ++at;
        line.end = LineEnd::bare_cr;
        if (at < bytes.size() && bytes[at] == line_feed) {
            ++at;
            line.end = LineEnd::cr_lf;
        }
        break;
    }
    return line;
}

}  // namespace norvalix::line_rule

#include "console/line_rule.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "console/byte_words.h"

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
    std::size_t i = first_nul;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: a word without a NUL is copied whole; in one with a NUL each
        // byte is written and the place moves on past those that are not NULs, with no test.
        using byte_words::word_bytes;
        for (; i + word_bytes <= bytes.size(); i += word_bytes) {
            const std::uint64_t word = byte_words::load(bytes.data() + i);
            const std::uint64_t kept_bytes = byte_words::bytes_not_zero(word);
            if (kept_bytes == byte_words::high_bits) {
                std::memcpy(out, &word, word_bytes);
                out += word_bytes;
                continue;
            }
            for (std::size_t k = 0; k < word_bytes; ++k) {
                *out = static_cast<char>(word >> (8 * k));
                out += (kept_bytes >> (8 * k + 7)) & 1;
            }
        }
    }
    for (; i < bytes.size(); ++i) {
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

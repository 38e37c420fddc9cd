// Bytes tested eight at a time in a 64-bit word: the scans over text that look for the end of
// a run of a few byte values. One test a word in place of a few a byte is quicker, and under
// the fuzz build's comparison tracing it is one traced comparison in place of eight or more.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace norvalix::byte_words {

inline constexpr std::size_t word_bytes = sizeof(std::uint64_t);
inline constexpr std::uint64_t low_seven_bits = 0x7F7F7F7F7F7F7F7FULL;
inline constexpr std::uint64_t high_bits = ~low_seven_bits;

/// The eight bytes from `at`, the first in the lowest bits where the machine is little-endian.
inline std::uint64_t load(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, word_bytes);
    return word;
}

/// `byte` in each of the eight bytes of a word.
constexpr std::uint64_t every_byte(unsigned char byte) { return 0x0101010101010101ULL * byte; }

/// The high bit set in each byte of `word` that is not 0, and clear in each that is: the low
/// seven bits of a byte carried into the eighth, or the eighth set already. No carry crosses
/// from one byte into the next, so each byte's bit is exact.
constexpr std::uint64_t bytes_not_zero(std::uint64_t word) {
    return (((word & low_seven_bits) + low_seven_bits) | word) & high_bits;
}

/// The high bit set in each byte of `word` that equals `byte`.
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char byte) {
    return ~bytes_not_zero(word ^ every_byte(byte)) & high_bits;
}

/// Where the run of bytes that begins at `at` in `text` ends: the first byte from `at` on that
/// is not in it, or the end of the text. `in_word` gives the high bit of each byte of a word
/// that is in the run, `in_run` says it of one byte.
template <typename InWord, typename InRun>
std::size_t end_of(std::string_view text, std::size_t at, InWord in_word, InRun in_run) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; at + word_bytes <= text.size(); at += word_bytes) {
            const std::uint64_t in = in_word(load(text.data() + at));
            if (in != high_bits) {
                return at + static_cast<std::size_t>(std::countr_zero(~in & high_bits)) / 8;
            }
        }
    }
    while (at < text.size() && in_run(text[at])) ++at;
    return at;
}

/// Where the run of the bytes `skipped` that begins at `at` in `text` ends. Most runs that
/// are looked for are empty, and one lookup in a table of the bytes says so.
template <char... skipped>
std::size_t end_of_run(std::string_view text, std::size_t at) {
    static constexpr std::array<bool, 256> in_run = [] {
        std::array<bool, 256> bytes{};
        ((bytes[static_cast<unsigned char>(skipped)] = true), ...);
        return bytes;
    }();
    const auto is_skipped = [](char byte) { return in_run[static_cast<unsigned char>(byte)]; };
    if (at >= text.size() || !is_skipped(text[at])) return at;
    return end_of(
        text, at + 1,
        [](std::uint64_t word) {
            return (bytes_equal(word, static_cast<unsigned char>(skipped)) | ...);
        },
        is_skipped);
}

}  // namespace norvalix::byte_words

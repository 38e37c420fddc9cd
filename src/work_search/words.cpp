// Words, folding and the code page 437 text of a search.
#include "work_search/words.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string.h>  // memmem

#include "console/cp437.h"

namespace norvalix::work_search {
namespace {

// Folds code page 437 text to small letters, tests it for words by plain byte comparison, and
// turns text between that code page and UTF-8. The constructor folds the words once and works out
// whether the quick A to Z folding is enough. all_in then folds each text by that same rule into a
// buffer the object keeps, and all_in_folded looks for the words there. Words and text must be
// folded alike, or equal letters would differ as bytes.
constexpr std::array<unsigned char, 256> make_fold_table() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 32);
    // Capitals with accents and their small forms in code page 437: Ç ç, Ü ü, É é, Ä ä,
    // Å å, Æ æ, Ö ö, Ñ ñ.
    constexpr std::pair<int, int> pairs[] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82},
                                             {0x8E, 0x84}, {0x8F, 0x86}, {0x92, 0x91},
                                             {0x99, 0x94}, {0xA5, 0xA4}};
    for (const auto& [capital, small] : pairs) {
        table[static_cast<std::size_t>(capital)] = static_cast<unsigned char>(small);
    }
    return table;
}
constexpr std::array<unsigned char, 256> fold_table = make_fold_table();

// How many bytes at the start of `text` are printable ASCII (32 to 126), eight at a time
// while all eight are.
std::size_t printable_run(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    std::size_t run = 0;
    for (; run + 8 <= text.size(); run += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + run, 8);
        const bool below_32 = ((w - ones * 32) & ~w & highs) != 0;
        const bool above_126 = (((w + ones * (127 - 126)) | w) & highs) != 0;
        if (below_32 || above_126) break;
    }
    while (run < text.size() && text[run] >= 32 && text[run] < 127) ++run;
    return run;
}

}  // namespace

unsigned char folded(unsigned char byte) { return fold_table[byte]; }

// `bytes` must not view `out`, since the resize may move or cut the buffer before it is read.
void fold_into(std::string_view bytes, std::string& out, bool ascii_only) {
    out.resize(bytes.size());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    const std::size_t n = bytes.size();
    if (ascii_only) {
        // Branch-free, so that the compiler turns it into vector instructions.
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = in[i];
            // The subtraction wraps below 'A', so one comparison checks both ends of the range:
            // 'C' gives 2 and gains 32, while '@' gives 255 and stays.
            to[i] = static_cast<unsigned char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = fold_table[in[i]];
    }
}

Words::Words(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        std::string f;
        fold_into(word, f, false);
        // One high byte in one word turns the quick folding off for the texts too, because a
        // capital É in a text must then become é to match. With ASCII words alone, a high byte
        // left unfolded can match nothing.
        for (unsigned char c : f) {
            if (c >= 0x80) ascii_only_ = false;
        }
        words_.push_back(std::move(f));
    }
    // The first of several equally long words stays the key; with no words the loop never runs and
    // key() gives an empty view.
    for (std::size_t i = 0; i < words_.size(); ++i) {
        if (words_[i].size() > words_[key_].size()) key_ = i;
    }
}

// With no words, or only empty ones, the answer is true for any text.
bool Words::all_in_folded(std::string_view folded_text) const {
    for (const std::string& word : words_) {
        if (word.empty()) continue;
        if (word.size() > folded_text.size()) return false;
        if (memmem(folded_text.data(), folded_text.size(), word.data(), word.size()) == nullptr) {
            return false;
        }
    }
    return true;
}

// The buffer is overwritten by each call, so two threads must not call this on one object at the
// same time.
bool Words::all_in(std::string_view text) const {
    fold_into(text, scratch_, ascii_only_);
    return all_in_folded(scratch_);
}

std::string cp437_from_utf8(std::string_view typed) {
    // The reverse of the glyph table, built once.
    static const auto reverse = [] {
        std::array<std::pair<char32_t, unsigned char>, 256> pairs{};
        for (int b = 0; b < 256; ++b) {
            pairs[static_cast<std::size_t>(b)] = {cp437_code_point(static_cast<unsigned char>(b)),
                                                  static_cast<unsigned char>(b)};
        }
        return pairs;
    }();
    std::string out;
    for (std::size_t i = 0; i < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // A character cut off by the end of the text is clipped, which keeps the loop and the
        // substr below within `typed`.
        if (i + length > typed.size()) length = typed.size() - i;
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // For é, the bytes C3 A9 give 3, then 3 * 64 + 0x29 = 233, which is U+00E9.
        char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(typed[i + k]) & 0x3F);
        }
        unsigned char byte = 0;
        for (const auto& [point, b] : reverse) {
            // Bytes below 0x80 are left out, so a typed glyph of a control byte stays UTF-8, and 0
            // can stand for "not found".
            if (point == code && b >= 0x80) byte = b;
        }
        if (byte != 0) out += static_cast<char>(byte);
        else out.append(typed.substr(i, length));
        i += length;
    }
    return out;
}

void append_shown(std::string& out, std::string_view cp437, bool utf8) {
    while (!cp437.empty()) {
        // Printable ASCII is itself either way: copied a run at a time.
        std::size_t run = printable_run(cp437);
        out.append(cp437.substr(0, run));
        cp437.remove_prefix(run);
        if (cp437.empty()) break;
        const auto c = static_cast<unsigned char>(cp437.front());
        if (utf8) out.append(cp437_utf8(c));
        else out += c == 0 ? ' ' : '?';
        cp437.remove_prefix(1);
    }
}

std::string shown_text(std::string_view cp437, bool utf8) {
    std::string out;
    append_shown(out, cp437, utf8);
    return out;
}

}  // namespace norvalix::work_search

// Text-file reading: two slots, buffered in large blocks and scanned with memchr, one line
// held at a time, so the memory used stays flat whatever the size of the file.
#include "console/text_file.h"

#include <fcntl.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "console/byte_words.h"
#include "console/console.h"
#include "console/line_rule.h"
#include "console/operation.h"
#include "console/processor.h"

namespace norvalix {
namespace {

constexpr std::size_t block_size = reader_block_size;
constexpr std::size_t unknown = static_cast<std::size_t>(-1);

struct Slot {
    int fd = -1;
    std::unique_ptr<char[]> block;
    std::size_t position = 0;  // next byte to read in the block
    std::size_t filled = 0;    // bytes of the block that hold file data
    bool file_ended = false;   // read() has reported the end of the file
    std::size_t next_nul = unknown;  // the first NUL of the block at or after `position`, cached
    std::size_t next_ctrl_z = unknown;  // and the first Ctrl-Z
    std::string line;        // a line put together piece by piece
    std::string_view shown;  // the line read last: into the block, or `line`
    bool line_resumes = false;  // a read failed part-way: the retry goes on with `line`
    const std::string* memory = nullptr;  // the bytes of a file held in memory, or none
    std::size_t memory_taken = 0;         // of them, those already in a block
};

bool is_open(const Slot& slot) { return slot.fd >= 0 || slot.memory != nullptr; }

const MemoryTree* memory_tree = nullptr;
std::size_t memory_block = block_size;

std::array<Slot, file_slot_count> slots;

// Whether the block scans may use the processor's vector instructions.
bool vector_scans = true;

// The data directory's path once it is remembered: relative data paths are opened under it.
std::string data_directory;

Slot* slot_for(int number) {
    if (number < 1 || number > file_slot_count) return nullptr;
    return &slots[static_cast<std::size_t>(number - 1)];
}

// Makes at least one byte available unless the file has ended: 0, or an error number.
int fill(Slot& slot) {
    if (slot.position < slot.filled || slot.file_ended) return 0;
    if (slot.memory != nullptr) {
        // A file changed in memory while open reads on from where it stood, or ends.
        const std::size_t held = slot.memory->size();
        const std::size_t got =
            held > slot.memory_taken ? std::min(memory_block, held - slot.memory_taken) : 0;
        std::memcpy(slot.block.get(), slot.memory->data() + slot.memory_taken, got);
        slot.memory_taken += got;
        slot.position = 0;
        slot.filled = got;
        slot.next_nul = slot.next_ctrl_z = unknown;
        slot.file_ended = got == 0;
        return 0;
    }
    for (;;) {
        const ssize_t got = ::read(slot.fd, slot.block.get(), block_size);
        if (got > 0) {
            slot.position = 0;
            slot.filled = static_cast<std::size_t>(got);
            slot.next_nul = slot.next_ctrl_z = unknown;
            return 0;
        }
        if (got == 0) {
            slot.file_ended = true;
            return 0;
        }
        if (errno != EINTR) return error::device_io_error;
    }
}

bool nothing_left(const Slot& slot) {
    return line_rule::nothing_left(std::string_view(slot.block.get(), slot.filled), slot.position);
}

// The bytes of the block from the read position on.
std::string_view rest_of_block(const Slot& slot) {
    return {slot.block.get() + slot.position, slot.filled - slot.position};
}

// The position in the block of the first `byte` at or after the read position, or the end of
// the filled block; `cache` keeps it until the read position passes it.
std::size_t next_in_block(const Slot& slot, std::size_t& cache, char byte) {
    if (cache == unknown || cache < slot.position) {
        const void* at = std::memchr(slot.block.get() + slot.position, byte,
                                     slot.filled - slot.position);
        cache = at ? static_cast<std::size_t>(static_cast<const char*>(at) - slot.block.get())
                   : slot.filled;
    }
    return cache;
}

// The common case in one step: the whole line, its carriage return and the byte after it lie
// in the block, with no NUL and no Ctrl-Z in the line, and no line feed right before the
// carriage return, so that it is the first carriage return and ends the line, which is shown in
// place and not copied. Every other line is left to the full rule. The first NUL and Ctrl-Z
// of the block are looked for once and kept, not in each line again.
bool read_whole_line_in_block(Slot& slot) {
    if (slot.line_resumes || slot.position >= slot.filled) return false;
    const std::string_view rest = rest_of_block(slot);
    const void* found = std::memchr(rest.data(), line_rule::carriage_return, rest.size());
    if (found == nullptr) return false;
    const auto cr = static_cast<std::size_t>(static_cast<const char*>(found) - rest.data());
    if (cr + 1 >= rest.size() || (cr > 0 && rest[cr - 1] == line_rule::line_feed)) return false;
    const std::size_t cr_in_block = slot.position + cr;
    if (next_in_block(slot, slot.next_nul, '\0') < cr_in_block ||
        next_in_block(slot, slot.next_ctrl_z, line_rule::ctrl_z) < cr_in_block) {
        return false;
    }
    slot.shown = rest.substr(0, cr);
    slot.position = cr_in_block + 1;
    if (slot.block[slot.position] == line_rule::line_feed) ++slot.position;
    return true;
}

// Reads one line into slot.line, block by block: 0, or an error number. Between blocks of a
// line that goes on, the break check runs, so that a line of any length (an endless run of
// NULs among them) gives way to Ctrl-Break and to signals as a line end would.
int read_line(Slot& slot) {
    if (read_whole_line_in_block(slot)) return 0;
    slot.shown = {};
    if (!slot.line_resumes) slot.line.clear();
    slot.line_resumes = true;  // until the line is complete, a failure keeps what was read
    if (int failed = fill(slot)) return failed;
    if (slot.line.empty() && nothing_left(slot)) {
        slot.line_resumes = false;
        return error::input_past_end;
    }
    for (;;) {
        if (int failed = fill(slot)) return failed;
        if (slot.position >= slot.filled) break;  // end of the file ends the line
        const std::string_view rest = rest_of_block(slot);
        const bool after_line_feed = !slot.line.empty() && slot.line.back() == line_rule::line_feed;
        const line_rule::LineStop stop = line_rule::find_line_stop(rest, after_line_feed);
        line_rule::append_without_nuls(slot.line, rest.substr(0, stop.at));
        slot.position += stop.at;
        if (stop.how == line_rule::Stop::ctrl_z) break;  // the readable part ends here
        if (stop.how == line_rule::Stop::end_of_bytes) {  // the line goes on in the next block
            detail::quick_break_check();
            continue;
        }
        ++slot.position;  // past the carriage return
        if (int failed = fill(slot)) {
            --slot.position;  // the carriage return is read again on the retry
            return failed;
        }
        if (slot.position < slot.filled && slot.block[slot.position] == line_rule::line_feed) {
            ++slot.position;
        }
        break;
    }
    slot.line_resumes = false;
    slot.shown = slot.line;
    return 0;
}

// ---- Searching over whole blocks ----
//
// `bytes` below begin where a line begins (nothing of it read yet) and hold no NUL and no
// Ctrl-Z, so that the line rule comes down to the bytes before each carriage return.

// Whether the carriage return at `cr` ends a line. In a run of CR LF pairs every carriage
// return shares the fate of the run's first: a line that ends there skips the line feed, and
// the next carriage return ends an empty line; one that stays in the line keeps the line feed
// in it too, and so the next. The first ends its line unless a line feed of the text is
// right before it.
bool ends_a_line(std::string_view bytes, std::size_t cr) {
    while (cr >= 2 && bytes[cr - 1] == line_rule::line_feed &&
           bytes[cr - 2] == line_rule::carriage_return) {
        cr -= 2;
    }
    return cr == 0 || bytes[cr - 1] != line_rule::line_feed;
}

std::size_t last_byte_before(std::string_view bytes, std::size_t end, char byte) {
    const void* found = ::memrchr(bytes.data(), byte, end);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data())
                 : std::string_view::npos;
}

// Where the line that holds byte `at` begins: after the last line end before it.
std::size_t start_of_line_at(std::string_view bytes, std::size_t at) {
    for (std::size_t end = at;;) {
        const std::size_t cr = last_byte_before(bytes, end, line_rule::carriage_return);
        if (cr == std::string_view::npos) return 0;
        if (ends_a_line(bytes, cr)) {
            const bool skips = cr + 1 < bytes.size() && bytes[cr + 1] == line_rule::line_feed;
            return cr + 1 + (skips ? 1 : 0);
        }
        end = cr;
    }
}

// Where the last line that ends inside the bytes, with the line feed it may skip, ends; 0 when
// none does. A carriage return on the last byte is left: the next block decides its line feed.
std::size_t end_of_last_whole_line(std::string_view bytes) {
    for (std::size_t end = bytes.size() - 1;;) {
        const std::size_t cr = last_byte_before(bytes, end, line_rule::carriage_return);
        if (cr == std::string_view::npos) return 0;
        if (ends_a_line(bytes, cr)) {
            return cr + 1 + (bytes[cr + 1] == line_rule::line_feed ? 1 : 0);
        }
        end = cr;
    }
}

// The first place of `key` (not empty) in `bytes`, or null. The last byte of a key such as
// an ID number (the digit that tells one entry from the next) is rare in the data, so memchr
// finds its candidates faster than memmem finds the key; where that byte turns out to be
// common (a candidate every 64 bytes or closer), memmem takes over.
const char* find_key_bytewise(std::string_view bytes, std::string_view key) {
    if (key.size() > bytes.size()) return nullptr;
    const std::size_t before_last = key.size() - 1;
    const char* const end = bytes.data() + bytes.size();
    const char* from = bytes.data() + before_last;  // where the key's last byte may stand
    for (std::size_t misses = 0;; ++misses) {
        if (misses > 16 + static_cast<std::size_t>(from - bytes.data()) / 64) {
            return static_cast<const char*>(::memmem(from - before_last,
                                                     static_cast<std::size_t>(end - from) +
                                                         before_last,
                                                     key.data(), key.size()));
        }
        const char* last = static_cast<const char*>(
            std::memchr(from, key.back(), static_cast<std::size_t>(end - from)));
        if (last == nullptr) return nullptr;
        if (std::memcmp(last - before_last, key.data(), before_last) == 0) {
            return last - before_last;
        }
        from = last + 1;
        if (from == end) return nullptr;
    }
}

#if defined(__x86_64__)
// The places of the 32 from `at` on where the byte is `first` and the byte `distance` after it
// is `last`.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t key_candidates_avx2(
    const char* at, std::size_t distance, __m256i first, __m256i last) {
    const __m256i firsts =
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), first);
    const __m256i lasts = _mm256_cmpeq_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + distance)), last);
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(firsts, lasts)));
}

// The same as find_key_bytewise, sixty-four places at a time: a place is a candidate where
// the key's first byte stands and its last byte stands where the key would end. Two bytes a
// key's length apart are rarely both right in text, whichever digit ends the key, so few
// candidates are compared whole and the cost does not depend on how common the key's bytes
// are. The last places, fewer than sixty-four, are left to memmem.
__attribute__((target("avx2"))) const char* find_key_avx2(std::string_view bytes,
                                                          std::string_view key) {
    if (key.size() > bytes.size()) return nullptr;
    constexpr std::size_t width = 32;
    const std::size_t before_last = key.size() - 1;
    const std::size_t places = bytes.size() - before_last;  // where the key may begin
    const __m256i first = _mm256_set1_epi8(key.front());
    const __m256i last = _mm256_set1_epi8(key.back());
    std::size_t from = 0;
    for (; from + 2 * width <= places; from += 2 * width) {
        const char* at = bytes.data() + from;
        std::uint64_t mask =
            key_candidates_avx2(at, before_last, first, last) |
            static_cast<std::uint64_t>(key_candidates_avx2(at + width, before_last, first, last))
                << width;
        for (; mask != 0; mask &= mask - 1) {
            const char* place = at + __builtin_ctzll(mask);
            if (std::memcmp(place, key.data(), key.size()) == 0) return place;
        }
    }
    return static_cast<const char*>(
        ::memmem(bytes.data() + from, bytes.size() - from, key.data(), key.size()));
}
#endif

const char* find_key(std::string_view bytes, std::string_view key) {
#if defined(__x86_64__)
    static const bool avx2 = processor_runs_avx2();
    if (avx2 && vector_scans) return find_key_avx2(bytes, key);
#endif
    return find_key_bytewise(bytes, key);
}

bool holds(std::string_view line, std::string_view key) {
    return line.find(key) != std::string_view::npos;
}

// The bytes of the block from the read position up to its first NUL or Ctrl-Z.
std::string_view rest_of_block_before_stop(Slot& slot) {
    const std::size_t stop = std::min(next_in_block(slot, slot.next_nul, '\0'),
                                      next_in_block(slot, slot.next_ctrl_z, line_rule::ctrl_z));
    return {slot.block.get() + slot.position, stop - slot.position};
}

// What a search passed over in a block: whole lines none of which is a candidate, and, when
// the search found the candidate right after them whole in the block (with the byte after its
// carriage return, and no NUL in it), that line's text and its bytes with its line end.
struct PassedOver {
    std::size_t bytes = 0;
    std::size_t candidate_text = unknown;
    std::size_t candidate_bytes = 0;
};

// Reads on to the next line that `is_candidate` takes: 0 with the line shown, or an error
// number; `found` says whether there was one. `pass_over` is given the slot, whose block holds
// a line's start at the read position, and tells how many bytes of whole lines from there, up
// to the first NUL or Ctrl-Z, it can pass over because none of them is a candidate, and may
// give the candidate after them; a line it stops at otherwise, or one the block does not hold
// whole, is read as every line is read and tested. So the search meets the same lines, and
// leaves the same read position, as reading line by line would.
template <typename PassOver, typename IsCandidate>
int read_to_candidate(Slot& slot, PassOver&& pass_over, IsCandidate&& is_candidate,
                      bool& found) {
    found = false;
    for (;;) {
        detail::quick_break_check();
        if (int failed = fill(slot)) return failed;
        if (!slot.line_resumes && slot.position < slot.filled) {
            const PassedOver passed = pass_over(slot);
            slot.position += passed.bytes;
            if (passed.candidate_text != unknown) {
                slot.shown = std::string_view(slot.block.get() + slot.position,
                                              passed.candidate_text);
                slot.position += passed.candidate_bytes;
                found = true;
                return 0;
            }
            if (passed.bytes > 0) continue;
        }
        if (nothing_left(slot) && !slot.line_resumes) return 0;
        if (int failed = read_line(slot)) return failed;
        if (is_candidate(slot.shown)) {
            found = true;
            return 0;
        }
    }
}

// Whole lines without `key`: those before the line where it first stands, or all but the
// last line of the bytes when it does not stand in them.
std::size_t lines_without_key(std::string_view bytes, std::string_view key) {
    if (key.empty()) return 0;  // every line holds the empty key
    if (const char* hit = find_key(bytes, key)) {
        return start_of_line_at(bytes, static_cast<std::size_t>(hit - bytes.data()));
    }
    return bytes.size() > 1 ? end_of_last_whole_line(bytes) : 0;
}

// Whether a byte can begin a number: a digit, a sign, a point or "&".
constexpr bool may_begin_a_number(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || byte == '+' || byte == '-' || byte == '.' ||
           byte == '&';
}

// A NUL or a Ctrl-Z: the bytes of a block from there on are left to the line reader.
constexpr bool is_stop(char byte) { return byte == '\0' || byte == line_rule::ctrl_z; }

// How the search for lines that may hold a number sees the first byte of a line other than a
// blank, tab or line feed: a byte that can begin a number, a NUL or Ctrl-Z, or another. One
// lookup tells them apart, where comparing with each byte of each class would cost a
// comparison apiece.
enum class ByteKind : unsigned char { other, number_start, stop };

constexpr std::array<ByteKind, 256> byte_kinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (unsigned byte = 0; byte < kinds.size(); ++byte) {
        if (may_begin_a_number(static_cast<unsigned char>(byte))) {
            kinds[byte] = ByteKind::number_start;
        } else if (is_stop(static_cast<char>(byte))) {
            kinds[byte] = ByteKind::stop;
        }
    }
    return kinds;
}();

ByteKind kind_of(char byte) { return byte_kinds[static_cast<unsigned char>(byte)]; }

// Whether a line whose text begins with `text` can have a numeric value other than 0: its first
// byte other than a blank, tab or line feed can begin a number. Unknown (nullopt) when only
// those bytes are in `text`, or, in the bytes of a block (`in_block`), only those before a NUL
// or Ctrl-Z, which the line reader is left to judge.
template <bool in_block = false>
std::optional<bool> may_hold_a_number(std::string_view text) {
    const std::size_t first = byte_words::end_of_run<' ', '\t', line_rule::line_feed>(text, 0);
    if (first == text.size()) return std::nullopt;
    const ByteKind kind = kind_of(text[first]);
    if (in_block && kind == ByteKind::stop) return std::nullopt;
    return kind == ByteKind::number_start;
}

// What the search for lines that may hold a number knows of sixty-four bytes, one bit a byte
// (bit i for the byte i places on).
struct ByteMasks {
    std::uint64_t line_start = 0;    // may begin a line: see `may_begin_a_line`
    std::uint64_t indent = 0;        // a blank, tab or line feed
    std::uint64_t number_start = 0;  // may begin a number
    std::uint64_t stop = 0;          // a NUL or Ctrl-Z
};

// Whether the byte at `at` may begin a line: it follows a carriage return and is no line feed
// (which that carriage return would skip), or follows a carriage return and line feed. Every
// line start is one of them; the few others (a carriage return that stays in its line after a
// line feed of its text) are told apart by a look at their line.
bool may_begin_a_line(const char* at) {
    return (at[-1] == line_rule::carriage_return && *at != line_rule::line_feed) ||
           (at[-1] == line_rule::line_feed && at[-2] == line_rule::carriage_return);
}

constexpr bool is_indent(char byte) {
    return byte == ' ' || byte == '\t' || byte == line_rule::line_feed;
}

// The masks of the 64 bytes from `at` (at least 2 into the bytes), one byte at a time.
ByteMasks byte_masks_bytewise(const char* at) {
    ByteMasks masks;
    for (unsigned i = 0; i < 64; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        masks.line_start |= may_begin_a_line(at + i) ? bit : 0;
        masks.indent |= is_indent(at[i]) ? bit : 0;
        masks.number_start |= may_begin_a_number(static_cast<unsigned char>(at[i])) ? bit : 0;
        masks.stop |= is_stop(at[i]) ? bit : 0;
    }
    return masks;
}

// The places among sixty-four bytes that need a look: each NUL or Ctrl-Z, and the first byte
// other than a blank, tab or line feed of each line that may begin there or in the indent run
// into them, where that byte may begin a number. `indent_goes_on` says that the indent of a
// line runs on from the bytes before, and then of these.
//
// The indent is passed over by one addition: a line start in an indent, added to the indent's
// bits, carries through the run of indent bytes it begins and sets the bit of the byte after
// them; a line start that is no indent byte sets its own bit. What is set outside the indent
// is each line's first byte other than those. A carry never meets a line start: the byte
// before one is a carriage return, or a line feed right after one, which begins no run that
// a line start is in.
inline std::uint64_t places_to_look(const ByteMasks& masks, bool& indent_goes_on) {
    std::uint64_t sum = 0;
    const bool carried = __builtin_add_overflow(masks.indent, masks.line_start, &sum);
    const bool carried_in =
        __builtin_add_overflow(sum, static_cast<std::uint64_t>(indent_goes_on), &sum);
    indent_goes_on = carried || carried_in;
    const std::uint64_t first_text = sum & ~masks.indent;
    return (first_text & masks.number_start) | masks.stop;
}

#if defined(__x86_64__)
// The masks of the 32 bytes from `at` on (at least 2 into the bytes), in the low 32 bits of
// each. The bytes are sorted into classes by two table lookups, one by the low four bits and
// one by the high four bits of the byte, whose common bits tell the class: bit 0 the digits,
// bit 1 "&", "+", "-" and ".", bit 2 the tab and line feed, bit 5 the blank, bits 3 and 4
// the NUL and the Ctrl-Z.
// The bits of the bytes of `byte_class` that have one of `class_bits`.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t in_class_avx2(
    __m256i byte_class, char class_bits) {
    const __m256i none = _mm256_cmpeq_epi8(
        _mm256_and_si256(byte_class, _mm256_set1_epi8(class_bits)), _mm256_setzero_si256());
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
}

__attribute__((target("avx2"), always_inline)) inline ByteMasks byte_masks_avx2_32(
    const char* at) {
    const __m256i byte = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i one_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
    const __m256i two_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 2));
    const __m256i cr = _mm256_set1_epi8(line_rule::carriage_return);
    const __m256i lf = _mm256_set1_epi8(line_rule::line_feed);
    const __m256i line_start = _mm256_or_si256(
        _mm256_andnot_si256(_mm256_cmpeq_epi8(byte, lf), _mm256_cmpeq_epi8(one_before, cr)),
        _mm256_and_si256(_mm256_cmpeq_epi8(one_before, lf), _mm256_cmpeq_epi8(two_before, cr)));
    // By the low four bits: 0 digit, blank, NUL; 6 digit, "&"; 9 digit, tab; A Ctrl-Z, line
    // feed; B "+"; D "-"; E "."; the other digits.
    const __m256i by_low = _mm256_setr_epi8(
        0x29, 0x01, 0x01, 0x01, 0x01, 0x01, 0x03, 0x01, 0x01, 0x05, 0x14, 0x02, 0x00, 0x02, 0x02,
        0x00, 0x29, 0x01, 0x01, 0x01, 0x01, 0x01, 0x03, 0x01, 0x01, 0x05, 0x14, 0x02, 0x00, 0x02,
        0x02, 0x00);
    // By the high four bits: 0 tab, line feed, NUL; 1 Ctrl-Z; 2 the blank and signs; 3 digits.
    const __m256i by_high = _mm256_setr_epi8(0x0C, 0x10, 0x22, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0x0C, 0x10, 0x22, 0x01, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0, 0, 0, 0);
    const __m256i low_bits = _mm256_set1_epi8(0x0F);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(byte, 4), low_bits);
    const __m256i byte_class =
        _mm256_and_si256(_mm256_shuffle_epi8(by_low, _mm256_and_si256(byte, low_bits)),
                         _mm256_shuffle_epi8(by_high, high));
    return {static_cast<std::uint32_t>(_mm256_movemask_epi8(line_start)),
            in_class_avx2(byte_class, 0x24), in_class_avx2(byte_class, 0x03),
            in_class_avx2(byte_class, 0x18)};
}

__attribute__((target("avx2"), always_inline)) inline ByteMasks byte_masks_avx2(
    const char* at) {
    const ByteMasks low = byte_masks_avx2_32(at);
    const ByteMasks high = byte_masks_avx2_32(at + 32);
    const auto joined = [](std::uint64_t low_bits, std::uint64_t high_bits) {
        return (low_bits & 0xFFFFFFFFu) | high_bits << 32;
    };
    return {joined(low.line_start, high.line_start), joined(low.indent, high.indent),
            joined(low.number_start, high.number_start), joined(low.stop, high.stop)};
}
#endif

// The last bytes of a scan, fewer than sixty-four from `from` on, in a copy padded to
// sixty-four, with the two bytes before them, so that they are tested as the others are;
// what the padding gives is dropped.
class LastBytes {
public:
    LastBytes(std::string_view bytes, std::size_t from) : from_(from), left_(bytes.size() - from) {
        std::memcpy(padded_, bytes.data() + from - 2, 2 + left_);
    }
    const char* bytes() const { return padded_ + 2; }
    /// The first of `places` found in the copy, as a place of the bytes, or npos.
    std::size_t first_of(std::uint64_t places) const {
        places &= (std::uint64_t{1} << left_) - 1;
        return places != 0 ? from_ + static_cast<std::size_t>(__builtin_ctzll(places))
                           : std::string_view::npos;
    }

private:
    std::size_t from_;
    std::size_t left_;
    char padded_[2 + 64] = {};
};

// The first place at or after `from` (at least 2, a line's start) that needs a look, or
// npos, sixty-four bytes at a time.
std::size_t next_place_to_look_bytewise(std::string_view bytes, std::size_t from) {
    bool indent_goes_on = false;
    for (; from + 64 <= bytes.size(); from += 64) {
        const std::uint64_t places =
            places_to_look(byte_masks_bytewise(bytes.data() + from), indent_goes_on);
        if (places != 0) return from + static_cast<std::size_t>(__builtin_ctzll(places));
    }
    if (from >= bytes.size()) return std::string_view::npos;
    const LastBytes last(bytes, from);
    return last.first_of(places_to_look(byte_masks_bytewise(last.bytes()), indent_goes_on));
}

#if defined(__x86_64__)
// The same with the masks made by AVX2; the loop is written again so that the masks are made
// inline, with the vector instructions.
__attribute__((target("avx2"))) std::size_t next_place_to_look_avx2(std::string_view bytes,
                                                                    std::size_t from) {
    bool indent_goes_on = false;
    for (; from + 64 <= bytes.size(); from += 64) {
        const std::uint64_t places =
            places_to_look(byte_masks_avx2(bytes.data() + from), indent_goes_on);
        if (places != 0) return from + static_cast<std::size_t>(__builtin_ctzll(places));
    }
    if (from >= bytes.size()) return std::string_view::npos;
    const LastBytes last(bytes, from);
    return last.first_of(places_to_look(byte_masks_avx2(last.bytes()), indent_goes_on));
}
#endif

// The first place at or after `from` (at least 2, a line's start) that needs a look, or npos.
// Where the processor has AVX2, the masks of sixty-four bytes are made at once.
std::size_t next_place_to_look(std::string_view bytes, std::size_t from) {
#if defined(__x86_64__)
    static const bool avx2 = processor_runs_avx2();
    if (avx2 && vector_scans) return next_place_to_look_avx2(bytes, from);
#endif
    return next_place_to_look_bytewise(bytes, from);
}

// Whether `count` bytes from `at` hold a NUL or a Ctrl-Z.
bool holds_a_stop(const char* at, std::size_t count) {
    return std::memchr(at, '\0', count) != nullptr ||
           std::memchr(at, line_rule::ctrl_z, count) != nullptr;
}

// The carriage return that ends the line begun at `start` that holds byte `at` (the bytes
// from `start` to `at` hold no NUL or Ctrl-Z); npos when the bytes before their first NUL or
// Ctrl-Z do not decide it, or do not hold the byte after it, whose line feed it skips. A
// carriage return after `start` ends the line unless a line feed of the line is right before it.
// The carriage returns are found with memchr, and each stretch up to the byte after one is
// tested for a NUL or Ctrl-Z the same way, not byte by byte.
std::size_t carriage_return_ending(std::string_view bytes, std::size_t start, std::size_t at) {
    for (std::size_t from = at;;) {
        const void* found =
            std::memchr(bytes.data() + from, line_rule::carriage_return, bytes.size() - from);
        const std::size_t cr = found ? static_cast<std::size_t>(static_cast<const char*>(found) -
                                                                bytes.data())
                                     : bytes.size();
        const std::size_t tested_end = std::min(cr + 2, bytes.size());
        if (holds_a_stop(bytes.data() + from, tested_end - from)) return std::string_view::npos;
        if (cr + 1 >= bytes.size()) return std::string_view::npos;
        if (cr == start || bytes[cr - 1] != line_rule::line_feed) return cr;
        from = cr + 1;
    }
}

// Where the next line begins after the line ended by the carriage return at `cr`.
std::size_t after_line_end(std::string_view bytes, std::size_t cr) {
    return cr + 1 + (bytes[cr + 1] == line_rule::line_feed ? 1 : 0);
}

// The lines before `start` passed over, and the line at `start`, which may hold a number, found
// whole when the bytes hold it (`at` as for carriage_return_ending).
PassedOver before_numbered_line(std::string_view bytes, std::size_t start, std::size_t at) {
    PassedOver passed{start};
    const std::size_t cr = carriage_return_ending(bytes, start, at);
    if (cr != std::string_view::npos) {
        passed.candidate_text = cr - start;
        passed.candidate_bytes = after_line_end(bytes, cr) - start;
    }
    return passed;
}

// Whole lines, from the start of the bytes up to their first NUL or Ctrl-Z, none of which can
// hold a number, and the line after them when it can. One pass finds both the lines that may
// and that first NUL or Ctrl-Z; only the lines at the places it finds are looked at, each once.
PassedOver lines_without_a_number(std::string_view bytes) {
    const std::optional<bool> first = may_hold_a_number<true>(bytes);
    if (!first.has_value()) return {};
    if (*first) return before_numbered_line(bytes, 0, 0);
    if (bytes.size() > 1) {
        if (is_stop(bytes[1])) return {};
        // A line that starts at byte 1 follows an empty line ended by the carriage return at 0.
        if (bytes[0] == line_rule::carriage_return && bytes[1] != line_rule::line_feed) return {1};
    }
    const auto whole_lines_before = [bytes](std::size_t end) {
        return PassedOver{end > 1 ? end_of_last_whole_line(bytes.substr(0, end)) : 0};
    };
    for (std::size_t from = 2;;) {
        const std::size_t found = next_place_to_look(bytes, from);
        if (found == std::string_view::npos) return whole_lines_before(bytes.size());
        if (is_stop(bytes[found])) return whole_lines_before(found);
        const std::size_t start = start_of_line_at(bytes, found);
        const std::optional<bool> holds = may_hold_a_number<true>(bytes.substr(start));
        if (!holds.has_value()) return {start};
        if (*holds) return before_numbered_line(bytes, start, found);
        const std::size_t cr = carriage_return_ending(bytes, start, found);
        if (cr == std::string_view::npos) return {start};
        from = after_line_end(bytes, cr);
    }
}

void close_slot(Slot& slot) {
    if (slot.fd >= 0) ::close(slot.fd);
    slot.fd = -1;
    slot.memory = nullptr;
    slot.memory_taken = 0;
    slot.position = slot.filled = 0;
    slot.file_ended = false;
    slot.line_resumes = false;
    slot.shown = {};
    slot.next_nul = slot.next_ctrl_z = unknown;
}

// Opens `path` with `flags` as open() does, also when it is too long for the system to take in
// one call (PATH_MAX), as the path of a data directory deep in the tree of directories can be:
// the directories of a longer path are opened a stretch at a time, each from the one before.
// The path is still looked up from its start on every call, as a short one is, so that a
// directory removed and put back is found again.
int open_path(const std::string& path, int flags) {
    if (path.size() < PATH_MAX) return ::open(path.c_str(), flags);
#if defined(O_PATH)
    constexpr int directory_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    constexpr int directory_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    int directory = AT_FDCWD;
    const auto close_directory = [&directory] {
        const int kept = errno;
        if (directory != AT_FDCWD) ::close(directory);
        directory = AT_FDCWD;
        errno = kept;
    };
    std::size_t from = 0;
    while (path.size() - from >= PATH_MAX) {
        // The longest stretch from `from` that ends before a slash and fits in one call.
        const std::size_t slash = path.rfind('/', from + PATH_MAX - 1);
        if (slash == std::string::npos || slash < from || slash == 0) {
            close_directory();
            errno = ENAMETOOLONG;  // a name longer than any directory holds
            return -1;
        }
        if (slash == from) {  // a slash after the directory opened last
            ++from;
            continue;
        }
        const int next = ::openat(directory, path.substr(from, slash - from).c_str(),
                                  directory_flags);
        close_directory();
        if (next < 0) return -1;
        directory = next;
        from = slash + 1;
    }
    const int fd = ::openat(directory, path.c_str() + from, flags);
    close_directory();
    return fd;
}

// stat() of `path`, of any length.
int stat_path(const std::string& path, struct stat& info) {
    if (path.size() < PATH_MAX) return ::stat(path.c_str(), &info);
#if defined(O_PATH)
    const int fd = open_path(path, O_PATH | O_CLOEXEC);
#else
    const int fd = open_path(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
    if (fd < 0) return -1;
    const int result = ::fstat(fd, &info);
    const int kept = errno;
    ::close(fd);
    errno = kept;
    return result;
}

bool directory_missing(const std::string& path) {
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (slash == 0) continue;
        struct stat info {};
        const std::string directory = path.substr(0, slash);
        if (stat_path(directory, info) != 0) return errno == ENOENT || errno == ENOTDIR;
        if (!S_ISDIR(info.st_mode)) return true;
    }
    return false;
}

}  // namespace

void assign_platform_path(std::string& path, std::string_view data_path) {
    path.assign(data_path);
    char* const end = path.data() + path.size();
    for (char* at = path.data();; ++at) {
        at = static_cast<char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)));
        if (at == nullptr) return;
        *at = '/';
    }
}

std::string platform_path(std::string_view data_path) {
    std::string path;
    assign_platform_path(path, data_path);
    return path;
}

int open_error_number(int errno_value, const std::string& path) {
    switch (errno_value) {
    case ENOENT:
        return directory_missing(path) ? error::path_not_found : error::file_not_found;
    case ENOTDIR:
        return error::path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR:
        return error::path_file_access_error;
    case ENAMETOOLONG:
    case EINVAL:
        return error::bad_file_name;
    case EIO:
        return error::device_io_error;
    case EMFILE:
    case ENFILE:
        return error::too_many_files;
    default:
        return error::file_not_found;
    }
}

void use_vector_scans(bool use) { vector_scans = use; }

void use_data_directory(std::string path) { data_directory = std::move(path); }

void read_from_memory(const MemoryTree* tree, std::size_t block_bytes) {
    close_all_files();
    memory_tree = tree;
    memory_block = std::clamp<std::size_t>(block_bytes, 1, block_size);
}

void open_for_reading(int number, std::string_view data_path) {
    detail::perform([&] {
        Slot* slot = slot_for(number);
        if (slot == nullptr) return error::bad_file_number;
        if (is_open(*slot)) return error::file_already_open;
        // Kept from one open to the next, so that an open allocates nothing once it has grown.
        static std::string path;
        assign_platform_path(path, data_path);
        if (path.empty() || std::memchr(path.data(), '\0', path.size()) != nullptr) {
            return error::bad_file_name;
        }
        if (memory_tree != nullptr) {
            const auto found = memory_tree->find(path);
            if (found == memory_tree->end()) return error::file_not_found;
            if (!slot->block) slot->block = std::make_unique<char[]>(block_size);
            close_slot(*slot);
            slot->memory = &found->second;
            return 0;
        }
        if (!data_directory.empty() && path.front() != '/') {
            path.insert(0, 1, '/');
            path.insert(0, data_directory);
        }
        // Without O_NONBLOCK a FIFO would hold the open until a writer comes, out of reach of
        // the break check; whatever is not a regular file is then refused.
        const int fd = open_path(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return open_error_number(errno, path);
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return error::path_file_access_error;
        }
        if (!slot->block) slot->block = std::make_unique<char[]>(block_size);
        close_slot(*slot);
        slot->fd = fd;
        return 0;
    });
}

std::string_view read_file_line(int number) {
    Slot* slot = nullptr;
    detail::perform([&] {
        slot = slot_for(number);
        if (slot == nullptr || !is_open(*slot)) return error::bad_file_number;
        return read_line(*slot);
    });
    return slot->shown;
}

std::optional<std::string_view> read_to_line_holding(int number, std::string_view key) {
    Slot* slot = nullptr;
    bool found = false;
    detail::perform([&] {
        slot = slot_for(number);
        if (slot == nullptr || !is_open(*slot)) return error::bad_file_number;
        return read_to_candidate(
            *slot,
            [key](Slot& searched) {
                return PassedOver{lines_without_key(rest_of_block_before_stop(searched), key)};
            },
            [key](std::string_view line) { return holds(line, key); }, found);
    });
    if (!found) return std::nullopt;
    return slot->shown;
}

std::optional<std::string_view> read_to_line_that_may_hold_a_number(int number) {
    Slot* slot = nullptr;
    bool found = false;
    detail::perform([&] {
        slot = slot_for(number);
        if (slot == nullptr || !is_open(*slot)) return error::bad_file_number;
        return read_to_candidate(*slot,
                                 [](const Slot& searched) {
                                     return lines_without_a_number(rest_of_block(searched));
                                 },
                                 [](std::string_view line) {
                                     return may_hold_a_number(line).value_or(false);
                                 },
                                 found);
    });
    if (!found) return std::nullopt;
    return slot->shown;
}

bool at_end_of_file(int number) {
    bool ended = true;
    detail::perform([&] {
        Slot* slot = slot_for(number);
        if (slot == nullptr || !is_open(*slot)) return error::bad_file_number;
        if (slot->position >= slot->filled) {
            if (int failed = fill(*slot)) return failed;
        }
        ended = nothing_left(*slot);
        return 0;
    });
    return ended;
}

void close_all_files() {
    for (Slot& slot : slots) close_slot(slot);
}

}  // namespace norvalix

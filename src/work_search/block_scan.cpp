// The block scan, sixteen bytes at a time in vector registers (the compilers' vector
// extensions: plain SSE2 on x86-64, NEON elsewhere).
#include "work_search/block_scan.h"

#include <algorithm>
#include <cstring>

#include "console/processor.h"
#include "work_search/words.h"

namespace norvalix::work_search {
namespace {

using Bytes = unsigned char __attribute__((vector_size(32)));
constexpr std::size_t width = 32;

// Vectors go by reference only: passed by value, their ABI would depend on the target.
void load(Bytes& v, const unsigned char* at) { std::memcpy(&v, at, width); }

void splat(Bytes& v, unsigned char c) {
    for (std::size_t i = 0; i < width; ++i) v[i] = c;
}

bool any(const Bytes& v) {
    unsigned long long words[width / 8];
    std::memcpy(words, &v, width);
    unsigned long long all = 0;
    for (unsigned long long w : words) all |= w;
    return all != 0;
}

std::size_t lane_sum(const Bytes& v) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < width; ++i) sum += v[i];
    return sum;
}

bool is_letter(unsigned char c) { return c >= 'a' && c <= 'z'; }

bool key_at(const unsigned char* at, std::string_view key) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (folded(at[i]) != static_cast<unsigned char>(key[i])) return false;
    }
    return true;
}

// Each scan is built twice: for the processors with 32-byte vector registers and for every
// other. The body is inlined into both, and the processor chooses once which one runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define NORVALIX_AVX2_BUILD 1
#endif

__attribute__((always_inline)) inline std::size_t count_carriage_returns_in(
    std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    Bytes cr, v;
    splat(cr, '\r');
    std::size_t total = 0, i = 0;
    while (i + width <= n) {
        Bytes crs;
        splat(crs, 0);
        for (int steps = 0; steps < 255 && i + width <= n; ++steps, i += width) {
            load(v, b + i);
            crs -= reinterpret_cast<Bytes>(v == cr);
        }
        total += lane_sum(crs);
    }
    for (; i < n; ++i) total += b[i] == '\r';
    return total;
}

__attribute__((always_inline)) inline void scan_block_in(std::string_view bytes,
                                                        std::string_view key, BlockScan& scan) {
    scan.plain = true;
    scan.starts.clear();
    scan.carriage_returns = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (n == 0) return;
    const std::size_t last = key.empty() ? 0 : key.size() - 1;
    const auto first_key = key.empty() ? 0 : static_cast<unsigned char>(key.front());
    const auto last_key = key.empty() ? 0 : static_cast<unsigned char>(key.back());
    Bytes cr, lf, nul, ctrl_z, first_case, first, last_case, last_byte, odd, crs;
    splat(cr, '\r');
    splat(lf, '\n');
    splat(nul, 0);
    splat(ctrl_z, 26);
    // Letters match in either case: the case bit is set before comparing.
    splat(first_case, is_letter(first_key) ? 0x20 : 0);
    splat(first, first_key);
    splat(last_case, is_letter(last_key) ? 0x20 : 0);
    splat(last_byte, last_key);
    splat(odd, 0);
    splat(crs, 0);  // per lane, summed before it can overflow
    Bytes v, before, at_last;
    int steps = 0;

    // The first byte: a line feed there has no carriage return before it.
    if (b[0] == '\n' || b[0] == 0 || b[0] == 26) scan.plain = false;
    std::size_t i = 1;
    for (; i + width + last <= n; i += width) {
        load(v, b + i);
        load(before, b + i - 1);
        odd |= reinterpret_cast<Bytes>(v == lf) & ~reinterpret_cast<Bytes>(before == cr);
        odd |= reinterpret_cast<Bytes>(v == nul) | reinterpret_cast<Bytes>(v == ctrl_z);
        crs -= reinterpret_cast<Bytes>(v == cr);  // true is all ones: minus one, plus one
        if (++steps == 255) {
            scan.carriage_returns += lane_sum(crs);
            splat(crs, 0);
            steps = 0;
        }
        if (key.empty()) continue;
        load(at_last, b + i + last);
        const Bytes hits = reinterpret_cast<Bytes>((v | first_case) == first) &
                           reinterpret_cast<Bytes>((at_last | last_case) == last_byte);
        if (!any(hits)) continue;
        for (std::size_t k = 0; k < width; ++k) {
            if (hits[k] != 0 && key_at(b + i + k, key)) scan.starts.push_back(i + k);
        }
    }
    if (any(odd)) scan.plain = false;
    scan.carriage_returns += lane_sum(crs) + (b[0] == '\r');
    for (std::size_t j = i; j < n; ++j) scan.carriage_returns += b[j] == '\r';
    // The rest, a byte at a time; the key may also stand at offset 0.
    for (std::size_t j = i; j < n; ++j) {
        if ((b[j] == '\n' && b[j - 1] != '\r') || b[j] == 0 || b[j] == 26) scan.plain = false;
    }
    if (!key.empty() && key.size() <= n) {
        if (key_at(b, key)) scan.starts.insert(scan.starts.begin(), 0);
        for (std::size_t j = std::max<std::size_t>(i, 1); j + key.size() <= n; ++j) {
            if (key_at(b + j, key)) scan.starts.push_back(j);
        }
    }
}

#if defined(NORVALIX_AVX2_BUILD)
__attribute__((target("avx2"))) std::size_t count_carriage_returns_avx2(std::string_view bytes) {
    return count_carriage_returns_in(bytes);
}

__attribute__((target("avx2"))) void scan_block_avx2(std::string_view bytes,
                                                     std::string_view key, BlockScan& scan) {
    scan_block_in(bytes, key, scan);
}
#endif

}  // namespace

std::size_t count_carriage_returns(std::string_view bytes) {
#if defined(NORVALIX_AVX2_BUILD)
    static const bool avx2 = processor_runs_avx2();
    if (avx2) return count_carriage_returns_avx2(bytes);
#endif
    return count_carriage_returns_in(bytes);
}

void scan_block(std::string_view bytes, std::string_view key, BlockScan& scan) {
#if defined(NORVALIX_AVX2_BUILD)
    static const bool avx2 = processor_runs_avx2();
    if (avx2) return scan_block_avx2(bytes, key, scan);
#endif
    scan_block_in(bytes, key, scan);
}

}  // namespace norvalix::work_search

// The searches over whole blocks against reading line by line, on arbitrary bytes.
//
// Input: two header bytes, then the file. Header byte 0 picks the reader's block size,
// whether the line after each one found is read too, and the search: for the lines that hold
// a key, or for the lines that may hold a number; byte 1 the key: its length (0 to 15) and
// where in the file it is copied from, so that it stands in the file at least once (keys may
// hold line ends, NULs and Ctrl-Z, and cross the edges of blocks). The file is searched for
// every such line over blocks, with the processor's vector instructions and without, and once
// by reading each line and testing it; the lines found, and the lines read after them, must be
// the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"

namespace {

using namespace norvalix;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_block_search: %s\n", what);
    std::abort();
}

void no_failure_expected(int error_number) {
    std::fprintf(stderr, "fuzz_block_search: unexpected error %d\n", error_number);
    std::abort();
}

constexpr std::size_t header_size = 2;
constexpr std::string_view file_path = "search/file";
constexpr std::size_t block_sizes[] = {1, 2, 3, 4, 7, 9, 16, 31, 64, 100, 4096, reader_block_size};

MemoryTree tree;

// Whether a line can have a numeric value other than 0, by the rule of numeric_value: its
// first character other than a blank, tab or line feed begins a number.
bool may_hold_a_number(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return false;
    const char c = line[first];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '&';
}

// What a search met: each line found, then (when asked) the line after it, marked "+". Without
// a key, the search is for the lines that may hold a number.
std::vector<std::string> search(const std::string* key, bool read_next, bool by_blocks) {
    std::vector<std::string> met;
    close_all_files();
    open_for_reading(1, file_path);
    for (;;) {
        std::optional<std::string_view> found;
        if (by_blocks) {
            found = key != nullptr ? read_to_line_holding(1, *key)
                                   : read_to_line_that_may_hold_a_number(1);
        } else {
            while (!at_end_of_file(1)) {
                const std::string_view line = read_file_line(1);
                if (key != nullptr ? line.find(*key) != std::string_view::npos
                                   : may_hold_a_number(line)) {
                    found = line;
                    break;
                }
            }
        }
        if (!found) break;
        met.emplace_back(*found);
        if (read_next && !at_end_of_file(1)) met.push_back("+" + std::string(read_file_line(1)));
    }
    if (!at_end_of_file(1)) fail("a search ended before the end of the file");
    close_all_files();
    return met;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < header_size) return 0;
    static HeadlessBackend backend;
    static bool attached = false;
    if (!attached) {
        attach_backend(backend);
        set_error_handler(no_failure_expected);
        attached = true;
    }
    const std::string_view file(reinterpret_cast<const char*>(data) + header_size,
                                size - header_size);
    const std::size_t key_length = std::min<std::size_t>(data[1] & 15, file.size());
    const std::size_t key_at =
        file.size() > key_length ? (data[1] >> 4) * 37 % (file.size() - key_length + 1) : 0;
    const std::string key(file.substr(key_at, key_length));
    tree[std::string(file_path)].assign(file);
    read_from_memory(&tree, block_sizes[(data[0] >> 1 & 63) % std::size(block_sizes)]);
    const bool read_next = (data[0] & 1) != 0;
    const std::string* searched = (data[0] & 128) != 0 ? nullptr : &key;
    const std::vector<std::string> line_by_line = search(searched, read_next, false);
    if (search(searched, read_next, true) != line_by_line)
        fail("the block search and the line-by-line reading found other lines");
    use_vector_scans(false);
    const bool same_without_vectors = search(searched, read_next, true) == line_by_line;
    use_vector_scans(true);
    if (!same_without_vectors)
        fail("the block search without vector instructions and the line-by-line reading found "
             "other lines");
    read_from_memory(nullptr);
    return 0;
}

// The search over whole blocks against reading line by line, on arbitrary bytes.
//
// Input: two header bytes, then the file. Header byte 0 picks the reader's block size and
// whether the line after each one found is read too; byte 1 the key: its length (0 to 15) and
// where in the file it is copied from, so that it stands in the file at least once (keys may
// hold line ends, NULs and Ctrl-Z, and cross the edges of blocks). The file is searched for
// every line that holds the key, once with `read_to_line_holding` and once by reading each
// line and testing it; the lines found, and the lines read after them, must be the same.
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

// What a search met: each line found, then (when asked) the line after it, marked "+".
std::vector<std::string> search(std::string_view key, bool read_next, bool by_blocks) {
    std::vector<std::string> met;
    close_all_files();
    open_for_reading(1, file_path);
    for (;;) {
        std::optional<std::string_view> found;
        if (by_blocks) {
            found = read_to_line_holding(1, key);
        } else {
            while (!at_end_of_file(1)) {
                const std::string_view line = read_file_line(1);
                if (line.find(key) != std::string_view::npos) {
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
    read_from_memory(&tree, block_sizes[(data[0] >> 1) % std::size(block_sizes)]);
    const bool read_next = (data[0] & 1) != 0;
    if (search(key, read_next, true) != search(key, read_next, false))
        fail("the block search and the line-by-line reading found other lines");
    read_from_memory(nullptr);
    return 0;
}

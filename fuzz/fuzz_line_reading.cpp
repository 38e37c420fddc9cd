// Line reading over arbitrary file contents.
//
// The input's first byte picks how the file is read (the block size among them); the rest is
// the file, held in memory, so that a run costs no system call. The file is read to its end
// and every line checked: no NUL, no Ctrl-Z, every carriage return follows a line feed of its
// own line, never more bytes returned than the file holds. The lines are compared with the
// line rule applied to the bytes whole and, for inputs without NULs, with a plain reading of
// the same rules; reading the file again, in both slots at once, gives the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/line_rule.h"
#include "console/text_file.h"

namespace {

using namespace norvalix;

constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char ctrl_z = 26;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_line_reading: %s\n", what);
    std::abort();
}

// The one failure a run may meet: the read past the end it makes on purpose.
bool expecting_past_end = false;
struct PastEnd {};

void strict_handler(int error_number) {
    if (expecting_past_end && error_number == error::input_past_end) throw PastEnd{};
    std::fprintf(stderr, "fuzz_line_reading: unexpected error %d\n", error_number);
    std::abort();
}

MemoryTree tree;  // the one file of a run, held in memory
constexpr std::string_view file_path = "lines/file";

void set_up_once() {
    static bool done = false;
    if (done) return;
    done = true;
    static HeadlessBackend backend;
    attach_backend(backend);
    set_error_handler(strict_handler);
}

// Block sizes the reader is given: tiny ones put every byte of a short input next to a
// block's edge, the real one reads it as the program does.
constexpr std::size_t block_sizes[] = {1, 2, 3, 5, 8, 64, 4096, reader_block_size};

// The lines of `bytes` as the rules define them, found with plain searches for the bytes
// that matter (a per-byte loop here would cost more than the reading it checks).
std::vector<std::string> plain_reading(std::string_view bytes) {
    if (const std::size_t z = bytes.find(ctrl_z); z != std::string_view::npos)
        bytes = bytes.substr(0, z);
    std::vector<std::string> lines;
    std::size_t begin = 0;
    std::size_t search = 0;
    while (begin < bytes.size()) {
        const std::size_t cr = bytes.find(carriage_return, search);
        if (cr == std::string_view::npos) {
            lines.emplace_back(bytes.substr(begin));
            break;
        }
        if (cr > begin && bytes[cr - 1] == line_feed) {  // stays in the line
            search = cr + 1;
            continue;
        }
        lines.emplace_back(bytes.substr(begin, cr - begin));
        begin = cr + 1;
        if (begin < bytes.size() && bytes[begin] == line_feed) ++begin;
        search = begin;
    }
    return lines;
}

void check_line(std::string_view line) {
    if (line.find('\0') != std::string_view::npos) fail("a line holds a NUL");
    if (line.find(ctrl_z) != std::string_view::npos) fail("a line holds a Ctrl-Z");
    for (std::size_t cr = line.find(carriage_return); cr != std::string_view::npos;
         cr = line.find(carriage_return, cr + 1)) {
        if (cr == 0 || line[cr - 1] != line_feed)
            fail("a line holds a carriage return that should have ended it");
    }
}

// Reads `slot` to its end; with `until_error`, without asking for the end first, until the
// read past the end raises error 62.
std::vector<std::string> read_to_end(int slot, bool until_error, std::size_t file_size) {
    std::vector<std::string> lines;
    std::size_t total = 0;
    for (;;) {
        if (!until_error && at_end_of_file(slot)) break;
        std::string_view line;
        try {
            expecting_past_end = until_error;
            line = read_file_line(slot);
            expecting_past_end = false;
        } catch (const PastEnd&) {
            expecting_past_end = false;
            break;
        }
        check_line(line);
        total += line.size();
        if (total > file_size) fail("more bytes returned than the file holds");
        lines.emplace_back(line);
    }
    if (!at_end_of_file(slot)) fail("not at the end after the last line");
    // Once at the end, a further read raises error 62.
    bool raised = false;
    try {
        expecting_past_end = true;
        (void)read_file_line(slot);
    } catch (const PastEnd&) {
        raised = true;
    }
    expecting_past_end = false;
    if (!raised) fail("a read past the end returned a line");
    return lines;
}

// The lines of `bytes` by the line rule applied to the bytes whole.
std::vector<std::string> whole_reading(std::string_view bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; !line_rule::nothing_left(bytes, at);)
        lines.push_back(line_rule::next_line(bytes, at).text);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    set_up_once();
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    const std::string_view file =
        size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)
                 : std::string_view();
    std::string& held = tree[std::string(file_path)];
    held.assign(file);
    read_from_memory(&tree, block_sizes[(mode >> 4) % std::size(block_sizes)]);

    const bool until_error = (mode & 2) != 0;
    const int slot = (mode & 4) ? 2 : 1;
    open_for_reading(slot, file_path);
    const std::vector<std::string> lines = read_to_end(slot, until_error, file.size());

    if (lines != whole_reading(file)) fail("lines differ from the rule applied to the bytes whole");
    if (file.find('\0') == std::string_view::npos && lines != plain_reading(file))
        fail("lines differ from a plain reading of the rules");

    if (mode & 8) {
        // Both slots over the same file, read in turn, give the same lines again, from the
        // first byte even though slot `slot` was read to its end before.
        close_all_files();
        open_for_reading(1, file_path);
        open_for_reading(2, file_path);
        for (const std::string& expected : lines) {
            if (at_end_of_file(1) || at_end_of_file(2)) fail("a slot ended early");
            const std::string first(read_file_line(1));
            if (first != expected || read_file_line(2) != expected)
                fail("reading again gives other lines");
        }
        if (!at_end_of_file(1) || !at_end_of_file(2)) fail("a slot did not end on reading again");
    }
    close_all_files();
    return 0;
}

// Line reading over arbitrary file contents.
//
// The input is the file, byte for byte; its first byte also picks how the file is read. When
// that byte is odd, the file begins with filler (long lines, or one line with no end) so that
// the input's own bytes straddle the boundary between the reader's first and second blocks.
// The file is read to its end and every line checked: no NUL, no Ctrl-Z, every carriage return
// follows a line feed of its own line, never more bytes returned than the file holds. Inputs
// without NULs are also compared line by line with a plain reading of the same rules, and
// reading the file again, in both slots at once, gives the same lines.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"

namespace {

using namespace norvalix;
namespace fs = std::filesystem;

constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char ctrl_z = 26;
// Large enough to reach past the reader's first block (256 KiB).
constexpr std::size_t filler_reach = 256 * 1024;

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

std::string work_file;  // the path of the file the input is written to

void remove_work_directory(const std::string& directory) {
    std::error_code ignored;
    fs::remove_all(directory, ignored);
}

std::string& work_directory() {
    static std::string directory;
    return directory;
}

void set_up_once() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string pattern = (fs::temp_directory_path() / "norvalix-fuzz-lines-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary directory");
    work_directory() = pattern;
    std::atexit([] { remove_work_directory(work_directory()); });
    // An absolute path, so that the run never changes the current directory, where libFuzzer
    // keeps its corpus and writes what it finds.
    work_file = pattern + "/file";

    static HeadlessBackend backend;
    attach_backend(backend);
    set_error_handler(strict_handler);
}

void write_file(const std::string& bytes) {
    const std::string path = platform_path(work_file);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot write the input file");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (put <= 0) fail("short write of the input file");
        written += static_cast<std::size_t>(put);
    }
    ::close(fd);
}

// `count` bytes of filler: lines of 1022 letters and CR LF (the last may be cut short), or
// with `one_line` letters alone, so that the input's first line begins far back in the file.
std::string filler(std::size_t count, bool one_line) {
    std::string bytes(count, 'f');
    if (!one_line) {
        for (std::size_t at = 1022; at + 1 < count; at += 1024) {
            bytes[at] = carriage_return;
            bytes[at + 1] = line_feed;
        }
    }
    return bytes;
}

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    set_up_once();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::uint8_t mode = size > 0 ? data[0] : 0;

    std::string file;
    if (mode & 1) {
        // Puts the input's bytes from a few dozen before the block boundary on.
        const std::size_t before = size > 1 ? data[1] % 97 : 0;
        file = filler(filler_reach - before, (mode & 16) != 0);
    }
    file.append(input);
    write_file(file);

    const bool until_error = (mode & 2) != 0;
    const int slot = (mode & 4) ? 2 : 1;
    open_for_reading(slot, work_file);
    const std::vector<std::string> lines = read_to_end(slot, until_error, file.size());

    if (file.find('\0') == std::string::npos && lines != plain_reading(file))
        fail("lines differ from a plain reading of the rules");

    if (mode & 8) {
        // Both slots over the same file, read in turn, give the same lines again, from the
        // first byte even though slot `slot` was read to its end before.
        close_all_files();
        open_for_reading(1, work_file);
        open_for_reading(2, work_file);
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

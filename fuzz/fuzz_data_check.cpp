// The data checker over random trees, held in memory.
//
// Input: two header bytes, then the files. Header:
//  0  the size of the blocks the checker reads, one of `block_sizes`;
//  1  flags: bit 0 writes the report in UTF-8 glyphs, else in ASCII.
// The rest is split at each "@@@\n" into files: the first byte of each names the catalogued
// file it becomes (its number among the catalogue's files, modulo their count), the bytes after
// it are its contents. Files the input does not give are missing from the tree.
//
// Besides the sanitizers, checked: the status is 0 or 1, and 1 exactly when the summary counts
// a problem; the report ends in the summary, and no byte of it is a control character (nor,
// in ASCII, above 127); and the checker splits every file into the lines the Console's reader
// gives, whatever the size of its blocks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/data_files.h"
#include "check/data_check.h"
#include "check/line_stream.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "console/text_file.h"

namespace {

using namespace norvalix;

constexpr std::size_t header_size = 2;
constexpr std::string_view part_separator = "@@@\n";
constexpr std::string_view tree_dir = "t";
constexpr std::size_t block_sizes[] = {reader_block_size, 1, 2, 3, 7, 16, 61, 256, 4096};

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz_data_check: %s\n%.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

MemoryTree make_tree(std::string_view data) {
    MemoryTree tree;
    const auto files = data_files();
    while (!data.empty()) {
        const std::size_t end = data.find(part_separator);
        const std::string_view part = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view()
                                             : data.substr(end + part_separator.size());
        if (part.empty()) continue;
        const FileFacts& file = files[static_cast<unsigned char>(part[0]) % files.size()];
        tree[std::string(tree_dir) + "/" + platform_path(file.data_path)] = part.substr(1);
    }
    return tree;
}

// The lines of the file as the Console's reader gives them.
std::vector<std::string> reader_lines(const MemoryTree& tree, const std::string& path) {
    read_from_memory(&tree);
    std::vector<std::string> lines;
    open_for_reading(1, path);
    while (!at_end_of_file(1)) lines.emplace_back(read_file_line(1));
    close_all_files();
    read_from_memory(nullptr);
    return lines;
}

void check_line_split(const MemoryTree& tree, std::size_t block) {
    for (const auto& [path, bytes] : tree) {
        const std::vector<std::string> expected = reader_lines(tree, path);
        checking::check_from_memory(&tree, block);
        checking::LineStream stream(path);
        std::size_t count = 0;
        while (const checking::StreamLine* line = stream.next()) {
            if (count >= expected.size()) fail("the checker reads a line past the reader's", path);
            const std::string& whole = expected[count++];
            if (line->length != whole.size() || !whole.starts_with(line->text) ||
                (!line->cut() && line->text.size() != whole.size())) {
                fail("the checker splits a line otherwise than the reader", path);
            }
        }
        checking::check_from_memory(nullptr);
        if (count != expected.size()) fail("the checker reads fewer lines than the reader", path);
    }
}

void check_report(const std::string& report, int status, bool utf8) {
    if (status != 0 && status != 1) fail("a status other than 0 and 1");
    if (report.empty() || report.back() != '\n') fail("the report does not end a line", report);
    const std::size_t last = report.rfind('\n', report.size() - 2);
    const std::string summary = report.substr(last == std::string::npos ? 0 : last + 1);
    if (!summary.starts_with("checked ")) fail("the report does not end in its summary", report);
    const std::size_t colon = summary.find(": ");
    if (colon == std::string::npos) fail("a summary without its counts", summary);
    const bool problems = !summary.substr(colon + 2).starts_with("0 problems");
    if (problems != (status == 1)) fail("the status does not follow the problems", report);
    for (const char c : report) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 32 && byte != '\n') || byte == 127) fail("a control byte in the report", report);
        if (!utf8 && byte >= 128) fail("a byte above 127 in an ASCII report", report);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static HeadlessBackend backend;
    attach_backend(backend);
    if (size < header_size) return 0;
    const std::size_t block = block_sizes[bytes[0] % std::size(block_sizes)];
    const bool utf8 = (bytes[1] & 1) != 0;
    const MemoryTree tree =
        make_tree(std::string_view(reinterpret_cast<const char*>(bytes) + header_size,
                                   size - header_size));

    checking::check_from_memory(&tree, block);
    std::ostringstream out;
    const int status = check_data_tree(std::string(tree_dir), out, utf8);
    checking::check_from_memory(nullptr);
    check_report(out.str(), status, utf8);
    check_line_split(tree, block);
    return 0;
}

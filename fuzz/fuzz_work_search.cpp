// The search of the whole work over arbitrary data files: the block search and the lines
// read as they stream (a small head held, the rest matched as it passes and read again from
// the file) against a search that holds every line whole and reads it by the line rule; for
// the plain formats, also against lines cut by the line rule and tested one by one; and the
// search's output, which must hold no control byte whatever the file holds.
//
// Input: six header bytes, then the data. Header:
//  0  the catalogued file to search (its format, ways and reference list);
//  1  the block size (low three bits), the block search on or off (bit 3), the characters of
//     a line held (bits 4 to 6), UTF-8 output (bit 7);
//  2, 3  the first word: its length (1 to 8) and where in the data it is copied from;
//  4, 5  a second word the same way, or none when byte 4 is 0 mod 4.
// The data is the file; for a file with a reference list, the part before the first "@@@"
// is the reference list and the rest the file.
//
// A line whose number (its value, an entry's or a reference's number) goes on past the
// characters held is read by those characters alone, which a search that holds the whole line
// does not do: such inputs are left out.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/line_rule.h"
#include "work_search/catalogued_files.h"
#include "work_search/file_search.h"
#include "work_search/work_search.h"
#include "work_search/words.h"

namespace {

using namespace norvalix;
using namespace norvalix::work_search;

constexpr std::size_t header_size = 6;
// (Smaller blocks are read by the unit tests: here each read is a system call.)
constexpr std::size_t block_sizes[] = {16, 23, 40, 64, 100, 256, 4096, std::size_t{1} << 18};
constexpr std::size_t head_limits[] = {1, 2, 5, 9, 17, 40, 300, std::size_t{1} << 16};
constexpr std::string_view part_separator = "@@@";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_work_search: %s\n", what);
    std::abort();
}

const std::vector<FileToSearch>& files() {
    static const std::vector<FileToSearch> all = catalogued_files();
    return all;
}

// The data directory of one input, made for it and removed after it, so that nothing is left
// behind however the fuzzer ends.
std::filesystem::path scratch;

const std::filesystem::path& root() { return scratch; }

struct Scratch {
    Scratch() {
        // In memory where the machine has it: a file system on disk writes each file out.
        const char* tmp = std::getenv("TMPDIR");
        std::error_code no_shm;
        const std::string base = tmp != nullptr && *tmp ? tmp
                                 : std::filesystem::is_directory("/dev/shm", no_shm) ? "/dev/shm"
                                                                                     : "/tmp";
        std::string pattern = base + "/norvalix-fuzz-search-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) fail("no scratch directory");
        scratch = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

void write_file(const std::string& path, std::string_view bytes) {
    const std::filesystem::path full = root() / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write a data file");
}

// The lines of `bytes` as the reader reads them.
std::vector<std::string> lines_of(std::string_view bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; !line_rule::nothing_left(bytes, at);) {
        line_rule::Line line = line_rule::next_line(bytes, at);
        const bool last = line.end == line_rule::LineEnd::ctrl_z;
        lines.push_back(std::move(line.text));
        if (last) break;
    }
    return lines;
}

// Whether every number the rules read at a line's start is read alike from its first `held`
// characters.
bool numbers_within(const std::vector<std::string>& lines, std::size_t held) {
    const auto same = [held](std::string_view line, std::size_t from) {
        if (line.size() <= held || from >= line.size()) return true;
        return numeric_value(line.substr(from)) == numeric_value(line.substr(from, held - from));
    };
    for (const std::string& line : lines) {
        if (!same(line, 0) || !same(line, 1) || !same(line, 5)) return false;
    }
    return true;
}

std::string whole(std::string_view head, const MoreBytes& more) {
    std::string text(head);
    if (!read_again(more, [&](std::string_view piece) { text += piece; })) fail("read again");
    return text;
}

std::vector<std::string> found_lines(const FileToSearch& file, const Words& words,
                                     const SearchOptions& options) {
    std::vector<std::string> found;
    const auto error = search_file(root(), file, words, [&](const Found& f) {
        found.push_back(std::to_string(f.line) + "|" + whole(f.text, f.text_more) + "|" +
                        whole(f.place, f.place_more));
        return true;
    }, options);
    if (error) fail(error->c_str());
    return found;
}

// What the plain formats show: every line, the second of a titled file left out.
std::vector<std::string> plain_reference(const FileToSearch& file, const Words& words,
                                         const std::vector<std::string>& lines) {
    const bool titled = file.format == Format::entry_file || file.format == Format::list_file ||
                        file.format == Format::family_list;
    std::vector<std::string> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (titled && i == 1) continue;
        if (words.all_in(lines[i])) found.push_back(std::to_string(i + 1) + "|" + lines[i] + "|");
    }
    return found;
}

// The output must hold no control byte but its line ends: no C0 byte, no DEL, and in UTF-8 no
// C1 control character.
void check_output(const FileToSearch& file, const Words& words, bool utf8, std::size_t found) {
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&bytes, &size);
    std::FILE* errors = std::fopen("/dev/null", "w");
    const WorkSearchResult result = search_work(root(), std::span(&file, 1), words, out, errors, utf8);
    std::fclose(errors);
    std::fclose(out);
    const std::string_view text(bytes, size);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 32 && c != '\n') || c == 127) fail("a control byte in the output");
        if (!utf8 && c >= 128) fail("a byte above ASCII in the output");
        if (utf8 && c == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            fail("a C1 control character in the output");
        }
    }
    if (result.found != found || result.unreadable != 0 || result.write_error != 0) {
        fail("the output's count differs from the search's");
    }
    std::free(bytes);
}

std::string word_from(std::string_view data, unsigned char length, unsigned char offset) {
    if (data.empty()) return "a";
    const std::size_t start = offset % data.size();
    return std::string(data.substr(start, 1 + length % 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    if (size < header_size) return 0;
    const std::string_view header(reinterpret_cast<const char*>(input), header_size);
    std::string_view data(reinterpret_cast<const char*>(input) + header_size, size - header_size);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(header[i]); };

    const FileToSearch& file = files()[byte(0) % files().size()];
    std::string_view references;
    if (!file.reference_path.empty()) {
        const std::size_t split = data.find(part_separator);
        if (split != std::string_view::npos) {
            references = data.substr(0, split);
            data.remove_prefix(split + part_separator.size());
        }
    }
    const SearchOptions options{block_sizes[byte(1) & 7], (byte(1) & 8) != 0,
                                head_limits[(byte(1) >> 4) & 7]};
    const bool utf8 = (byte(1) & 0x80) != 0;
    std::vector<std::string> word_list = {word_from(data, byte(2), byte(3))};
    if (byte(4) % 4 != 0) word_list.push_back(word_from(data, byte(4), byte(5)));
    const Words words(word_list);

    // Characters held of a line: at least the longest word and 16 more.
    std::size_t held = options.head_limit;
    for (const std::string& word : words.folded_words()) held = std::max(held, word.size() + 16);
    const std::vector<std::string> lines = lines_of(data);
    if (!numbers_within(lines, held) || !numbers_within(lines_of(references), held)) return 0;

    const Scratch made;
    write_file(file.path, data);
    if (!file.reference_path.empty()) write_file(file.reference_path, references);

    const std::vector<std::string> expected =
        found_lines(file, words, {4096, false, std::size_t{1} << 30});
    if (shows_every_line(file.format) && expected != plain_reference(file, words, lines)) {
        fail("the search holding whole lines differs from the lines tested one by one");
    }
    if (found_lines(file, words, options) != expected) {
        fail("the search differs from the one holding whole lines");
    }
    check_output(file, words, utf8, expected.size());
    return 0;
}

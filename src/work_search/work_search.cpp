// The search of the whole work and its output.
#include "work_search/work_search.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "work_search/ways.h"

namespace norvalix::work_search {
namespace {

// Output goes out in pieces of about this size, however long a line found.
constexpr std::size_t output_piece = std::size_t{1} << 16;

// The search's output: every write checked; after the first that fails nothing more is
// written, and `failure` keeps its errno.
struct Output {
    std::FILE* out;
    int failure = 0;

    bool put(std::string& text) {
        errno = 0;
        if (failure == 0 && !text.empty() &&
            std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
            failure = errno != 0 ? errno : EIO;
        }
        text.clear();
        return failure == 0;
    }
    bool flush() {
        errno = 0;
        if (failure == 0 && (std::fflush(out) != 0 || std::ferror(out))) {
            failure = errno != 0 ? errno : EIO;
        }
        return failure == 0;
    }
};

// Appends a text found, shown as the terminal shows it: its head, then what is still in its
// file, read again and written on in pieces as it comes.
void append_found(std::string& text, std::string_view head, const MoreBytes& more, bool utf8,
                  Output& output) {
    append_shown(text, head, utf8);
    if (more.empty()) return;
    read_again(more, [&](std::string_view piece) {
        append_shown(text, piece, utf8);
        if (text.size() >= output_piece) output.put(text);
    });
}

// The lines of a reference list found and not yet printed: the ways to them are looked up
// together, by one pass over the entries that refer to the list, this many at a time.
constexpr std::size_t held_lines = 1024;

struct HeldLine {
    std::uint64_t line;
    std::string text;
    MoreBytes text_more;  // in the file as `held_file` opened it
};

// The file of the lines held, open on its own: the search's descriptor is closed when its
// search ends, and a long line held is read again from here.
struct HeldFile {
    int fd = -1;
    int open_errno = 0;
    explicit HeldFile(const std::filesystem::path& path)
        : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        if (fd < 0) open_errno = errno;
    }
    ~HeldFile() {
        if (fd >= 0) ::close(fd);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
};

}  // namespace

WorkSearchResult search_work(const std::filesystem::path& data_dir,
                             std::span<const FileToSearch> files, const Words& words,
                             std::FILE* out, std::FILE* errors, bool utf8) {
    WorkSearchResult result;
    Output output{out};
    // A closed output is told before anything is searched: a file opened then could take
    // its descriptor. (An output in memory has none.)
    if (const int fd = fileno(out); fd >= 0 && ::fcntl(fd, F_GETFL) < 0) output.failure = errno;
    std::string text;
    std::vector<FileWays::Way> ways_to_line;
    std::vector<HeldLine> held;
    std::vector<std::uint64_t> held_numbers;
    for (const FileToSearch& file : files) {
        if (output.failure != 0) break;
        FileWays ways(data_dir, file);
        const auto print = [&](const Found& found) {
            text += file.path;
            text += ':';
            text += std::to_string(found.line);
            text += ": ";
            append_found(text, found.text, found.text_more, utf8, output);
            text += '\n';
            ways.ways_to(found, utf8, ways_to_line);
            for (const FileWays::Way& way : ways_to_line) {
                text += "    ";
                text += way.text;
                if (way.place && !found.place.empty()) {
                    if (!way.text.empty()) text += " > ";
                    append_found(text, found.place, found.place_more, utf8, output);
                }
                text += '\n';
            }
            // Lines found go out a piece of output at a time.
            return text.size() < output_piece || output.put(text);
        };
        std::optional<HeldFile> held_file;
        if (ways.refers_back()) held_file.emplace(data_dir / file.path);
        const auto print_held = [&] {
            held_numbers.clear();
            for (const HeldLine& line : held) held_numbers.push_back(line.line);
            ways.resolve(held_numbers);
            bool written = true;
            for (const HeldLine& line : held) {
                if (written) written = print(Found{line.line, line.text, {}, line.text_more, {}});
            }
            held.clear();
            return written;
        };
        auto error = search_file(data_dir, file, words, [&](const Found& found) {
            ++result.found;
            if (!ways.refers_back()) return print(found);
            MoreBytes more = found.text_more;
            more.fd = held_file->fd;
            held.push_back({found.line, std::string(found.text), more});
            return held.size() < held_lines || print_held();
        });
        if (!held.empty()) print_held();
        output.put(text);
        // A file the ways are read from that could not be read leaves ways untold: said as a
        // file that could not be read.
        if (!error && ways.failure()) error = ways.failure();
        if (!error && held_file && held_file->fd < 0) {
            error = file.path + ": " + std::strerror(held_file->open_errno);
        }
        if (error) {
            ++result.unreadable;
            output.flush();
            std::fprintf(errors, "norvalix: %s\n", error->c_str());
        }
    }
    output.flush();
    if (output.failure != 0) {
        result.write_error = output.failure;
        std::fprintf(errors, "norvalix: cannot write the search's output: %s\n",
                     std::strerror(output.failure));
    }
    return result;
}

int exit_status_of(const WorkSearchResult& result) {
    if (result.write_error != 0) return 1;
    if (result.unreadable > 0) return 2;
    return result.found > 0 ? 0 : 1;
}

}  // namespace norvalix::work_search

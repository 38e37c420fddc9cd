// The recorder of terminal output.
#include "console/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace norvalix {
namespace {

int g_fd = -1;
std::chrono::steady_clock::time_point g_start;
std::string g_held;   // the first bytes of a UTF-8 sequence that the last write cut off
std::string g_error;  // why writing failed, when it did
off_t g_whole = 0;    // the bytes of the whole lines on file
bool g_plain_file = false;  // a file that can be cut back to its last whole line

// The length of the well-formed UTF-8 sequence at the start of `s`, 0 when there is none.
std::size_t sequence_length(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unchecked, so `s` must not be empty; json_string calls this only while
    // bytes remain.
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first so that byte(1) is not read past the end; a sequence cut short
    // counts as malformed.
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

// Writes one line whole, or not at all: a write cut short (a full disk) is taken back by
// cutting a plain file to its last whole line, and the recording stops.
void write_line(std::string_view line) {
    std::string_view rest = line;
    while (g_fd >= 0 && !rest.empty()) {
        const ssize_t written = ::write(g_fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            g_error = std::strerror(written < 0 ? errno : EIO);
            if (g_plain_file && rest.size() != line.size()) {
                if (::ftruncate(g_fd, g_whole) != 0) {
                    g_error += "; its last line is cut short";
                }
            }
            ::close(g_fd);
            g_fd = -1;
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    g_whole += static_cast<off_t>(line.size());
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string json_or_null(const std::optional<std::string>& value) {
    return value ? json_string(*value) : std::string("null");
}

// Whether `path`, where the program would create it, lies inside `dir`.
bool lies_inside(const std::string& path, const std::filesystem::path& dir) {
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(dir, error);
    if (error) return false;
    const std::filesystem::path where =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error) return false;
    const auto [in_root, in_where] = std::mismatch(root.begin(), root.end(), where.begin(),
                                                   where.end());
    return in_root == root.end();
}

// Whether the file open as `fd` is a file of the tree under `dir`, under another name too
// (a hard link): the same device and inode.
bool is_file_of(int fd, const std::filesystem::path& dir) {
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) return false;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(
        dir, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && walk != std::filesystem::recursive_directory_iterator();
         walk.increment(error)) {
        struct stat seen {};
        if (::lstat(walk->path().c_str(), &seen) == 0 && seen.st_dev == opened.st_dev &&
            seen.st_ino == opened.st_ino) {
            return true;
        }
    }
    return false;
}

// Takes the descriptor back to blocking writes: a FIFO's reader sets the pace of a write.
void write_blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

std::string refused(int fd, std::string why) {
    ::close(fd);
    return why;
}

// Opens `path` for a recording as start_recording() allows, into `fd`; the reason when not.
std::optional<std::string> open_recording(const std::string& path, const RecordingRules& rules,
                                          int& fd) {
    const std::filesystem::path tree = rules.data_tree;
    if (!rules.data_tree.empty() && lies_inside(path, tree)) {
        return "it is inside the data tree " + tree.string();
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        if (errno != ENOENT) return std::string(std::strerror(errno));
        // A file that appears meanwhile, or a link put in its place, is not written over.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return std::string(std::strerror(errno));
        return std::nullopt;
    }
    struct stat target = named;
    if (S_ISLNK(named.st_mode) && ::stat(path.c_str(), &target) != 0) {
        return std::string("it is a symbolic link");
    }
    if (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode)) {
        // Opened without waiting: a FIFO that no one reads is refused at once.
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENXIO) return std::string("no one reads the FIFO");
        if (fd < 0) return std::string(std::strerror(errno));
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !(S_ISFIFO(opened.st_mode) || S_ISCHR(opened.st_mode))) {
            return refused(fd, "it changed while it was opened");
        }
        write_blocking(fd);
        return std::nullopt;
    }
    if (S_ISDIR(target.st_mode)) return std::string(std::strerror(EISDIR));
    if (S_ISLNK(named.st_mode)) return std::string("it is a symbolic link to an existing file");
    if (!rules.overwrite) return std::string("it exists already (--overwrite replaces it)");
    fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        return refused(fd, "it changed while it was opened");
    }
    if (!rules.data_tree.empty() && is_file_of(fd, tree)) {
        return refused(fd, "it is a file of the data tree " + tree.string());
    }
    write_blocking(fd);
    if (::ftruncate(fd, 0) != 0) return refused(fd, std::strerror(errno));
    return std::nullopt;
}

}  // namespace

std::string json_string(std::string_view bytes) {
    std::string out = "\"";
    while (!bytes.empty()) {
        const auto c = static_cast<unsigned char>(bytes.front());
        const std::size_t length = sequence_length(bytes);
        if (length == 0) {
            out += "\\ufffd";
            bytes.remove_prefix(1);
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    out += '"';
    return out;
}

std::string recording_header_line(const RecordingHeader& header) {
    return "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": " +
           std::to_string(header.timestamp) + ", \"env\": {\"TERM\": " +
           json_or_null(header.term) + ", \"SHELL\": " + json_or_null(header.shell) + "}}\n";
}

std::string recording_event_line(double seconds, std::string_view bytes) {
    char time[32];
    std::snprintf(time, sizeof time, "%.6f", seconds);
    return std::string("[") + time + ", \"o\", " + json_string(bytes) + "]\n";
}

// Walks back over continuation bytes to the last lead byte and compares the length it calls for
// with the bytes present. For 61 E2 94, E2 is found at back = 2 but needs 3, so the result is 1
// and record_output holds two bytes.
std::size_t complete_utf8_length(std::string_view bytes) {
    // A sequence is at most four bytes: only the last three can be the start of one.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (c < 0x80) break;         // ASCII: nothing is cut off
        if (c >= 0xC0) {             // a lead byte: cut off when its sequence needs more
            const std::size_t needs = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            return needs > back ? bytes.size() - back : bytes.size();
        }
    }
    return bytes.size();
}

std::optional<std::string> start_recording(const std::string& path,
                                           const RecordingRules& rules) {
    int fd = -1;
    if (const auto why = open_recording(path, rules, fd)) return why;
    struct stat opened {};
    g_plain_file = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    g_fd = fd;
    g_whole = 0;
    g_error.clear();
    g_held.clear();
    g_start = std::chrono::steady_clock::now();
    write_line(recording_header_line(
        {static_cast<std::int64_t>(std::time(nullptr)), environment("TERM"),
         environment("SHELL")}));
    if (g_fd < 0) return g_error;
    return std::nullopt;
}

void record_output(std::string_view bytes) {
    if (g_fd < 0 || bytes.empty()) return;
    const std::chrono::duration<double> since = std::chrono::steady_clock::now() - g_start;
    std::string text = std::move(g_held);
    text.append(bytes);
    const std::size_t complete = complete_utf8_length(text);
    g_held = text.substr(complete);
    text.resize(complete);
    if (!text.empty()) write_line(recording_event_line(since.count(), text));
}

std::optional<std::string> stop_recording() {
    if (!g_held.empty()) {
        const std::string held = std::move(g_held);
        g_held.clear();
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - g_start;
        write_line(recording_event_line(since.count(), held));
    }
    if (g_fd >= 0) {
        ::close(g_fd);
        g_fd = -1;
    }
    if (g_error.empty()) return std::nullopt;
    return g_error;
}

}  // namespace norvalix

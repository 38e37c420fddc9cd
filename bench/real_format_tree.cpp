#include "real_format_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace norvalix::bench {
namespace {

constexpr std::string_view line_end = "\r\n";
constexpr std::size_t output_block = 256 * 1024;

enum class Form { id_entries, commercial_entries, numbered_list };

[[noreturn]] void fail(const std::string& path, const char* what) {
    throw std::runtime_error(path + ": " + what);
}

std::string read_whole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail(path, std::strerror(errno));
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            fail(path, std::strerror(error));
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// The lines of the shipped file, without their CR LF.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find(line_end, at);
        if (end == std::string::npos) end = bytes.size();
        lines.emplace_back(bytes, at, end - at);
        at = end + line_end.size();
    }
    return lines;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "57.41.001": two digits, a point, two digits, a point, three digits.
bool begins_with_id(std::string_view line) {
    if (line.size() < 9) return false;
    for (std::size_t i = 0; i < 9; ++i) {
        const bool point = i == 2 || i == 5;
        if (point ? line[i] != '.' : !is_digit(line[i])) return false;
    }
    return true;
}

// Where the number of a numbered list line ends, or 0 when the line has none.
std::size_t end_of_list_number(std::string_view line) {
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos || !is_digit(line[at])) return 0;
    while (at < line.size() && is_digit(line[at])) ++at;
    return at;
}

Form form_of(const std::string& path, const std::vector<std::string>& lines) {
    if (lines.empty()) fail(path, "empty");
    if (begins_with_id(lines.front())) return Form::id_entries;
    if (lines.front().starts_with('#')) return Form::commercial_entries;
    if (end_of_list_number(lines.front()) > 0) return Form::numbered_list;
    fail(path, "neither ID-number entries, commercial entries nor a numbered list");
}

bool is_first_line(Form form, std::string_view line) {
    switch (form) {
    case Form::id_entries:
        return begins_with_id(line);
    case Form::commercial_entries:
        return line.starts_with('#');
    case Form::numbered_list:
        return true;
    }
    return false;
}

// An entry's first line with its number replaced by the `count`th (from 0) of the file
// written, or by the last entry's number.
class Renumbering {
public:
    Renumbering(Form form, std::string_view first_line) : form_(form) {
        if (form == Form::id_entries) {
            order_.assign(first_line.substr(0, 3));  // "57."
            family_ = std::stoi(std::string(first_line.substr(3, 2)));
        }
    }

    std::string number(std::int64_t count, bool last) const {
        char text[32];
        switch (form_) {
        case Form::id_entries: {
            // Eight families of 999 entries go round; the last entry has the ninth to itself,
            // with entry 001: its last digit, the commonest in the text, is the hardest
            // for a search that looks for the key's last byte first.
            const std::int64_t family = family_ + (last ? 8 : count / 999 % 8);
            const std::int64_t entry = last ? 1 : count % 999 + 1;
            std::snprintf(text, sizeof text, "%s%02d.%03d", order_.c_str(),
                          static_cast<int>(family % 100), static_cast<int>(entry));
            break;
        }
        case Form::commercial_entries:
            std::snprintf(text, sizeof text, "#%lld", static_cast<long long>(count + 1));
            break;
        case Form::numbered_list:
            std::snprintf(text, sizeof text, "%3lld", static_cast<long long>(count + 1));
            break;
        }
        return text;
    }

    // The line after its number: what the new number is put before.
    std::string_view rest(std::string_view line) const {
        switch (form_) {
        case Form::id_entries:
            return line.substr(9);
        case Form::commercial_entries: {
            std::size_t at = 1;
            while (at < line.size() && is_digit(line[at])) ++at;
            return line.substr(at);
        }
        case Form::numbered_list:
            return line.substr(end_of_list_number(line));
        }
        return line;
    }

private:
    Form form_;
    std::string order_;
    int family_ = 0;
};

// Output in blocks, with the counts of what went out.
class Writer {
public:
    explicit Writer(const std::string& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) fail(path, std::strerror(errno));
        block_.reserve(output_block + 4096);
    }
    ~Writer() {
        if (fd_ >= 0) ::close(fd_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void line(std::string_view first, std::string_view second = {}) {
        block_.append(first);
        block_.append(second);
        block_.append(line_end);
        file_.bytes += static_cast<std::int64_t>(first.size() + second.size() + line_end.size());
        ++file_.lines;
        if (block_.size() >= output_block) flush();
    }

    std::int64_t bytes() const { return file_.bytes; }
    RealFormatFile& file() { return file_; }

    void finish() {
        flush();
        if (::close(fd_) != 0) {
            fd_ = -1;
            fail(path_, std::strerror(errno));
        }
        fd_ = -1;
    }

private:
    void flush() {
        const char* data = block_.data();
        std::size_t left = block_.size();
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, left);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) fail(path_, std::strerror(errno));
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        block_.clear();
    }

    std::string path_;
    int fd_ = -1;
    std::string block_;
    RealFormatFile file_;
};

bool is_body_line(Form form, std::string_view line) {
    return !is_first_line(form, line) && !line.empty() && !line.starts_with('*');
}

}  // namespace

std::string shipped_data_directory() {
#if defined(NORVALIX_SHIPPED_DATA_DIR)
    return NORVALIX_SHIPPED_DATA_DIR;
#else
    return "data";
#endif
}

RealFormatFile write_real_format_file(const std::string& path, std::string_view data_path,
                                      std::int64_t bytes, RealFormat format,
                                      const std::string& data_directory) {
    const std::string source = data_directory + "/" + std::string(data_path);
    const std::vector<std::string> lines = lines_of(read_whole(source));
    const Form form = form_of(source, lines);
    if (format == RealFormat::body_lines) {
        bool any = false;
        for (const std::string& line : lines) any = any || is_body_line(form, line);
        if (!any) fail(source, "has no body lines");
    }
    const Renumbering renumbering(form, lines.front());
    Writer out(path);
    std::int64_t entries = 0;
    while (out.bytes() < bytes) {
        for (const std::string& line : lines) {
            if (is_first_line(form, line)) {
                if (format == RealFormat::body_lines) continue;
                out.line(renumbering.number(entries++, false), renumbering.rest(line));
            } else if (format == RealFormat::entries || is_body_line(form, line)) {
                out.line(line);
            }
        }
    }
    // The last entry: the shipped file's first, with the number no other first line holds.
    RealFormatFile& file = out.file();
    file.last_number = renumbering.number(entries, true);
    file.last_entry_line = file.last_number + std::string(renumbering.rest(lines.front()));
    out.line(file.last_entry_line);
    if (format == RealFormat::entries) {
        for (std::size_t i = 1; i < lines.size() && !is_first_line(form, lines[i]); ++i) {
            out.line(lines[i]);
        }
    }
    file.entries = entries + 1;
    out.finish();
    if (form == Form::numbered_list) {
        // A list line's number is the line's value: keep only its digits as the key.
        file.last_number.erase(0, file.last_number.find_first_not_of(' '));
    }
    return file;
}

}  // namespace norvalix::bench

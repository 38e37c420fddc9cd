// The recorder of terminal output.
#include "console/recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace norvalix {
namespace {

// Turns chunks of terminal output into timed JSON lines in one file, with the state of the single
// recording kept in the variables below. start_recording opens the file, resets that state and
// writes the header; record_output joins each chunk to the bytes held back from the one before,
// cuts it at a sequence boundary and writes an event; stop_recording writes out what is still held
// and closes the file. g_fd doubles as the running flag: a failed write sets it to -1, after which
// further output is dropped and the reason waits in g_error.
int g_fd = -1;
std::chrono::steady_clock::time_point g_start;
std::string g_held;   // the first bytes of a UTF-8 sequence that the last write cut off
std::string g_error;  // why writing failed, when it did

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

void write_all(std::string_view bytes) {
    while (g_fd >= 0 && !bytes.empty()) {
        const ssize_t written = ::write(g_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // The reason is taken before close, which may change errno. A write of zero bytes sets
            // no errno, so it is reported as EIO rather than retried without end.
            g_error = std::strerror(written < 0 ? errno : EIO);
            ::close(g_fd);
            g_fd = -1;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string json_or_null(const std::optional<std::string>& value) {
    return value ? json_string(*value) : std::string("null");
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

std::optional<std::string> start_recording(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::string(std::strerror(errno));
    g_fd = fd;
    g_error.clear();
    g_held.clear();
    g_start = std::chrono::steady_clock::now();
    write_all(recording_header_line(
        {static_cast<std::int64_t>(std::time(nullptr)), environment("TERM"),
         environment("SHELL")}));
    // write_all leaves g_fd at -1 when the header could not be written.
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
    // A chunk holding only the start of a sequence makes no event; its bytes go out with the next
    // chunk, under that chunk's time.
    if (!text.empty()) write_all(recording_event_line(since.count(), text));
}

std::optional<std::string> stop_recording() {
    if (!g_held.empty()) {
        const std::string held = std::move(g_held);
        g_held.clear();
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - g_start;
        // No later write can complete these bytes, so each one becomes U+FFFD: a held E2 94 gives
        // two.
        write_all(recording_event_line(since.count(), held));
    }
    if (g_fd >= 0) {
        ::close(g_fd);
        g_fd = -1;
    }
    if (g_error.empty()) return std::nullopt;
    return g_error;
}

}  // namespace norvalix

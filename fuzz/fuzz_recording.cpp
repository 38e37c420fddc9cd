// The recording's writer: whatever bytes the terminal is sent, in whatever pieces, the file it
// leaves is asciicast version 2 that any JSON reader takes, and its output events give the
// bytes back.
//
// Input: byte 0 says how many cuts split the rest into the writes that are recorded (0 to 7);
// the next bytes, one a cut, say where (as a share of what is left). The rest is the bytes
// sent to the terminal.
//
// Checked, by a JSON reader of its own (strict: every control character escaped, well-formed
// UTF-8, no lone surrogate): every line of the file is one JSON value ended by a line feed; the
// first is the header of an 80 by 25 recording of version 2; every other is
// [seconds, "o", text] with seconds that never go back; and the texts, joined, are the bytes
// sent, each byte that begins no well-formed UTF-8 sequence there replaced by U+FFFD.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/recording.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz_recording: %s: %.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// The length of the well-formed UTF-8 sequence at the start of `s` (RFC 3629: no overlong
// form, no surrogate, nothing above U+10FFFF), or 0.
std::size_t well_formed_length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b(i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

std::string with_replacements(std::string_view bytes) {
    std::string out;
    while (!bytes.empty()) {
        const std::size_t length = well_formed_length(bytes);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return out;
}

void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A JSON value, as much of it as the recording has: objects, arrays, strings, numbers, null.
struct Value {
    enum class Kind { null, number, string, array, object } kind = Kind::null;
    double number = 0;
    std::string text;
    std::vector<Value> items;         // an array's, or an object's values
    std::vector<std::string> names;   // an object's names, one for each of its values
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    Value whole() {
        Value value = read_value();
        blanks();
        if (at_ != text_.size()) fail("text after the JSON value", text_);
        return value;
    }

private:
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void expect(char c) {
        if (peek() != c) fail("unexpected character", text_.substr(at_));
        ++at_;
    }
    void blanks() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') ++at_;
    }

    Value read_value() {
        blanks();
        Value value;
        const char c = peek();
        if (c == '{') {
            value.kind = Value::Kind::object;
            ++at_;
            blanks();
            if (peek() == '}') {
                ++at_;
                return value;
            }
            for (;;) {
                blanks();
                std::string name = read_string();
                blanks();
                expect(':');
                value.names.push_back(std::move(name));
                value.items.push_back(read_value());
                blanks();
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect('}');
                return value;
            }
        }
        if (c == '[') {
            value.kind = Value::Kind::array;
            ++at_;
            blanks();
            if (peek() == ']') {
                ++at_;
                return value;
            }
            for (;;) {
                value.items.push_back(read_value());
                blanks();
                if (peek() == ',') {
                    ++at_;
                    continue;
                }
                expect(']');
                return value;
            }
        }
        if (c == '"') {
            value.kind = Value::Kind::string;
            value.text = read_string();
            return value;
        }
        if (text_.substr(at_, 4) == "null") {
            at_ += 4;
            return value;
        }
        value.kind = Value::Kind::number;
        value.number = read_number();
        return value;
    }

    double read_number() {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        if (peek() == '0') {
            ++at_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') ++at_;
        } else {
            fail("not a JSON value", text_.substr(start));
        }
        if (peek() == '.') {
            ++at_;
            if (!(peek() >= '0' && peek() <= '9')) fail("no digit after the point");
            while (peek() >= '0' && peek() <= '9') ++at_;
        }
        return std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
    }

    unsigned hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            ++at_;
            value <<= 4;
            if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
            else fail("a \\u escape without four hex digits");
        }
        return value;
    }

    std::string read_string() {
        expect('"');
        std::string out;
        for (;;) {
            if (at_ >= text_.size()) fail("a string without its end");
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c < 0x20) fail("a raw control character in a string");
            if (c != '\\') {
                const std::size_t length = well_formed_length(text_.substr(at_));
                if (length == 0) fail("ill-formed UTF-8 in a string");
                out.append(text_.substr(at_, length));
                at_ += length;
                continue;
            }
            ++at_;
            const char e = peek();
            ++at_;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    char32_t code = hex4();
                    if (code >= 0xDC00 && code <= 0xDFFF) fail("a lone low surrogate");
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        if (text_.substr(at_, 2) != "\\u") fail("a lone high surrogate");
                        at_ += 2;
                        const char32_t low = hex4();
                        if (low < 0xDC00 || low > 0xDFFF) fail("a high surrogate alone");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, code);
                    break;
                }
                default: fail("an unknown escape");
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

const Value* member(const Value& object, std::string_view name) {
    for (std::size_t i = 0; i < object.names.size(); ++i) {
        if (object.names[i] == name) return &object.items[i];
    }
    return nullptr;
}

std::string recording_path() {
    return "/dev/shm/norvalix-fuzz-recording-" + std::to_string(::getpid()) + ".cast";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cuts = std::min<std::size_t>(input[0] & 7, size - 1);
    std::string_view sent = input.substr(1 + cuts);
    std::vector<std::string_view> writes;
    std::string_view rest = sent;
    for (std::size_t i = 0; i < cuts; ++i) {
        const std::size_t at = rest.size() * static_cast<unsigned char>(input[1 + i]) / 256;
        writes.push_back(rest.substr(0, at));
        rest.remove_prefix(at);
    }
    writes.push_back(rest);

    const std::string path = recording_path();
    norvalix::RecordingRules rules;
    rules.overwrite = true;
    if (const auto why = norvalix::start_recording(path, rules)) fail("cannot record", *why);
    for (const std::string_view write : writes) norvalix::record_output(write);
    if (const auto why = norvalix::stop_recording()) fail("the recording stopped", *why);

    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    ::unlink(path.c_str());
    const std::string written = bytes.str();
    if (written.empty() || written.back() != '\n') fail("the file does not end a line");

    std::string joined;
    double last_time = 0;
    std::size_t line_number = 0;
    for (std::size_t start = 0; start < written.size();) {
        const std::size_t end = written.find('\n', start);
        const std::string_view line(written.data() + start, end - start);
        start = end + 1;
        const Value value = Reader(line).whole();
        if (line_number++ == 0) {
            const Value* version = member(value, "version");
            const Value* width = member(value, "width");
            const Value* height = member(value, "height");
            if (value.kind != Value::Kind::object || version == nullptr ||
                version->number != 2 || width == nullptr || width->number != 80 ||
                height == nullptr || height->number != 25 || member(value, "env") == nullptr) {
                fail("not the header of an 80 by 25 recording", line);
            }
            continue;
        }
        if (value.kind != Value::Kind::array || value.items.size() != 3 ||
            value.items[0].kind != Value::Kind::number ||
            value.items[1].kind != Value::Kind::string || value.items[1].text != "o" ||
            value.items[2].kind != Value::Kind::string) {
            fail("not an output event", line);
        }
        if (value.items[0].number < last_time) fail("time goes back", line);
        last_time = value.items[0].number;
        joined += value.items[2].text;
    }
    if (joined != with_replacements(sent)) fail("the events do not give the bytes back", sent);
    return 0;
}

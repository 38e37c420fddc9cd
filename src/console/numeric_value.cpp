// The numeric value of a text: the number it begins with, as the menus and data files use it.
//
// Blanks, tabs and line feeds before the number are skipped. "&H" starts a hexadecimal
// number, "&O" or "&" and a digit an octal one. Otherwise: a sign, digits with at most one
// decimal point, and an exponent (E or D) that counts only when a sign or a digit follows it.
// Blanks, tabs, line feeds and carriage returns inside the number are ignored, so "1 2" is 12
// and the ID number "57.41.000" is 57.41.
#include "console/numeric_value.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "console/byte_words.h"
#include "console/console.h"

namespace norvalix {
namespace {

// The first byte from `at` on that is not ignored inside a number (a blank, tab, line feed or
// carriage return), or the end of the text.
std::size_t skip_ignored_inside(std::string_view text, std::size_t at) {
    return byte_words::end_of_run<' ', '\t', '\n', '\r'>(text, at);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The same by a lookup, for the loops over the digits of a number: no comparison per digit.
constexpr std::array<bool, 256> digit_bytes = [] {
    std::array<bool, 256> bytes{};
    for (char digit = '0'; digit <= '9'; ++digit) bytes[static_cast<unsigned char>(digit)] = true;
    return bytes;
}();

// Reads the characters of the number one by one, stepping over the ignored ones.
class NumberScanner {
public:
    explicit NumberScanner(std::string_view text, std::size_t at) : text_(text), at_(at) {}

    // The next significant character, or '\0' at the end.
    char peek() {
        skip();
        return at_ < text_.size() ? upper(text_[at_]) : '\0';
    }
    char peek_after_next() {
        skip();
        const std::size_t i = skip_ignored_inside(text_, at_ + 1);
        return i < text_.size() ? upper(text_[i]) : '\0';
    }
    // Steps over the next significant character (blanks before it first, so that "1E +2"
    // steps over the sign and not over the blank).
    void advance() {
        skip();
        ++at_;
    }

private:
    // Only the ASCII letters of hexadecimal digits, "&H", "&O" and exponents are told apart,
    // so no look at the locale is needed.
    static char upper(char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    void skip() { at_ = skip_ignored_inside(text_, at_); }
    std::string_view text_;
    std::size_t at_;
};

double radix_value(NumberScanner& scan, int radix) {
    double value = 0;
    for (;;) {
        const char c = scan.peek();
        int digit = -1;
        if (is_digit(c)) digit = c - '0';
        else if (radix == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0 || digit >= radix) return value;
        value = value * radix + digit;
        scan.advance();
    }
}

// The value of a plain decimal number at `at`: an optional sign, then digits with at most one
// point, nothing ignored inside and no exponent after it; nothing when the number is not such
// a one, and the full reading is left to decide. With at most 15 digits from the first that is
// not 0 and at most 22 after the point, both the digits as a whole number and the power of ten
// are exact, and one division rounds their quotient as strtod rounds the decimal: the same
// value, to the last bit, in every rounding mode.
std::optional<double> plain_decimal_value(std::string_view text, std::size_t at) {
#if FLT_EVAL_METHOD == 0
    static constexpr double powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = text[at] == '-';
    if (negative || text[at] == '+') ++at;
    // The digits before the point, then the point and the digits after it, when there is one,
    // taken into one whole number as they come; it counts only with at most 15 significant
    // digits, and the unsigned sum wraps harmlessly when there are more.
    const std::size_t whole_start = at;
    std::uint64_t digits = 0;
    const auto take_digits = [text, &digits](std::size_t from) {
        for (; from < text.size() && digit_bytes[static_cast<unsigned char>(text[from])]; ++from) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[from] - '0');
        }
        return from;
    };
    const std::size_t whole_end = take_digits(at);
    const bool point = whole_end < text.size() && text[whole_end] == '.';
    const std::size_t end = point ? take_digits(whole_end + 1) : whole_end;
    const std::size_t after_point = point ? end - whole_end - 1 : 0;
    if (whole_end - whole_start + after_point == 0 || after_point >= std::size(powers_of_ten)) {
        return std::nullopt;
    }
    // The significant digits begin at the first that is not 0.
    std::size_t first = whole_start;
    while (first < end && (text[first] == '0' || first == whole_end)) ++first;
    const std::size_t significant = end - first - (point && first <= whole_end ? 1 : 0);
    if (significant > 15) return std::nullopt;
    // What follows must end the number: not a blank or line end the number may go on after,
    // and no E or D that may begin an exponent.
    at = skip_ignored_inside(text, end);
    if (at < text.size()) {
        const char next = text[at];
        if (is_digit(next) || (next == '.' && !point) || next == 'E' || next == 'e' ||
            next == 'D' || next == 'd') {
            return std::nullopt;
        }
    }
    const double value = static_cast<double>(digits) / powers_of_ten[after_point];
    return negative ? -value : value;
#else
    (void)text;
    (void)at;
    return std::nullopt;
#endif
}

// The value of the number at `at`, read in full: the way every number can be read.
double full_value(std::string_view text, std::size_t at) {
    NumberScanner scan(text, at);
    if (text[at] == '&') {
        scan.advance();
        const char kind = scan.peek();
        if (kind == 'H') {
            scan.advance();
            return radix_value(scan, 16);
        }
        if (kind == 'O') {
            scan.advance();
            return radix_value(scan, 8);
        }
        if (is_digit(kind)) return radix_value(scan, 8);
        return 0;
    }

    // Gather the number in the canonical form strtod reads.
    std::string number;
    if (const char c = scan.peek(); c == '+' || c == '-') {
        number += c;
        scan.advance();
    }
    bool digits = false;
    bool point = false;
    for (;;) {
        const char c = scan.peek();
        if (is_digit(c)) {
            number += c;
            digits = true;
        } else if (c == '.' && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
        scan.advance();
    }
    if (!digits) return 0;
    if (const char c = scan.peek(); c == 'E' || c == 'D') {
        const char next = scan.peek_after_next();
        if (next == '+' || next == '-' || is_digit(next)) {
            scan.advance();
            std::string exponent;
            if (next == '+' || next == '-') {
                exponent += next;
                scan.advance();
            }
            while (is_digit(scan.peek())) {
                exponent += scan.peek();
                scan.advance();
            }
            // An exponent with no digits ("1E+") is an exponent of 0.
            bool has_digit = exponent.find_first_of("0123456789") != std::string::npos;
            if (has_digit) number += "E" + exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

// Where the number of `text` begins: after the blanks, tabs and line feeds before it; npos
// when the text does not begin with one.
std::size_t start_of_number(std::string_view text) {
    const std::size_t at = byte_words::end_of_run<' ', '\t', '\n'>(text, 0);
    if (at >= text.size()) return std::string_view::npos;
    const char first = text[at];
    if (first != '&' && first != '+' && first != '-' && first != '.' && !is_digit(first)) {
        return std::string_view::npos;
    }
    return at;
}

}  // namespace

double numeric_value(std::string_view text) {
    const std::size_t at = start_of_number(text);
    if (at == std::string_view::npos) return 0;
    if (text[at] != '&') {
        if (const std::optional<double> plain = plain_decimal_value(text, at)) return *plain;
    }
    return full_value(text, at);
}

double detail::numeric_value_read_in_full(std::string_view text) {
    const std::size_t at = start_of_number(text);
    return at == std::string_view::npos ? 0 : full_value(text, at);
}

std::int16_t round_to_integer(double value) {
    constexpr std::int16_t lowest = std::numeric_limits<std::int16_t>::min();
    constexpr std::int16_t highest = std::numeric_limits<std::int16_t>::max();
    if (std::isnan(value)) return 0;
    if (value <= lowest) return lowest;
    if (value >= highest) return highest;
    // In this range the whole part and the rest are exact, and an exact half goes to the even
    // neighbour without a call to the maths library (which the program then need not load).
    const auto whole = static_cast<std::int32_t>(value);  // toward zero
    const double rest = value - whole;
    const bool odd = (whole & 1) != 0;
    if (rest > 0.5 || (rest == 0.5 && odd)) return static_cast<std::int16_t>(whole + 1);
    if (rest < -0.5 || (rest == -0.5 && odd)) return static_cast<std::int16_t>(whole - 1);
    return static_cast<std::int16_t>(whole);
}

}  // namespace norvalix

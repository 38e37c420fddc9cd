// The numeric value of arbitrary texts, and rounding to an integer.
//
// Checked for every input, besides the absence of crashes and undefined behaviour:
//  - the value is never NaN;
//  - a text that, after blanks, tabs and line feeds, does not begin with a digit, a sign, a
//    point or an ampersand has the value 0;
//  - blanks, tabs and line feeds put before a text do not change its value;
//  - a letter Z cannot continue a number: the value of a text is that of any text made of
//    it, a Z and anything at all;
//  - blanks, tabs, line feeds and carriage returns after the first character of a number
//    (not one in &H or &O form) do not change its value;
//  - a minus sign before a text that begins with a digit or a point negates its value, a plus
//    sign keeps it;
//  - a text of up to 15 digits is that whole number;
//  - rounding gives the nearest integer, an exact half the even one, clamped to 16 bits, and
//    never decreases as the value grows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "console/console.h"

namespace {

using norvalix::numeric_value;
using norvalix::round_to_integer;

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "fuzz_numeric_value: %s (text of %zu bytes)\n", what, text.size());
    std::abort();
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool skipped_before(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool ignored_inside(char c) { return skipped_before(c) || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void check_rounding(double value) {
    const int rounded = round_to_integer(value);
    constexpr int lowest = std::numeric_limits<std::int16_t>::min();
    constexpr int highest = std::numeric_limits<std::int16_t>::max();
    if (rounded < lowest || rounded > highest) fail("rounding left the 16-bit range", {});
    if (std::isnan(value)) return;
    if (value >= highest) {
        if (rounded != highest) fail("a large value is not clamped to the highest", {});
        return;
    }
    if (value <= lowest) {
        if (rounded != lowest) fail("a small value is not clamped to the lowest", {});
        return;
    }
    const double distance = std::fabs(static_cast<double>(rounded) - value);
    if (distance > 0.5) fail("rounding is not to the nearest integer", {});
    if (distance == 0.5 && rounded % 2 != 0) fail("an exact half is not rounded to even", {});
}

void check_text(std::string_view text) {
    const double value = numeric_value(text);
    if (std::isnan(value)) fail("the value is NaN", text);
    check_rounding(value);

    std::size_t start = 0;
    while (start < text.size() && skipped_before(text[start])) ++start;
    const char first = start < text.size() ? text[start] : '\0';
    const bool may_begin_number =
        is_digit(first) || first == '+' || first == '-' || first == '.' || first == '&';
    if (!may_begin_number && value != 0) fail("a text that begins with no number is not 0", text);

    std::string prefixed = " \t\n";
    prefixed.append(text);
    if (!same(numeric_value(prefixed), value)) fail("leading blanks changed the value", text);

    std::string with_z(text);
    with_z += 'Z';
    if (!same(numeric_value(with_z), value)) fail("a trailing Z changed the value", text);
    with_z += "1E5";
    if (!same(numeric_value(with_z), value)) fail("text after a Z changed the value", text);

    if (first != '&' && start < text.size()) {
        std::string squeezed(text.substr(0, start + 1));
        for (std::size_t i = start + 1; i < text.size(); ++i) {
            if (!ignored_inside(text[i])) squeezed += text[i];
        }
        if (!same(numeric_value(squeezed), value)) fail("blanks inside changed the value", text);
    }

    if (!text.empty() && (is_digit(text[0]) || text[0] == '.')) {
        const std::string minus = "-" + std::string(text);
        if (!same(numeric_value(minus), -value)) fail("a minus sign did not negate", text);
        const std::string plus = "+" + std::string(text);
        if (!same(numeric_value(plus), value)) fail("a plus sign changed the value", text);
    }

    if (!text.empty() && text.size() <= 15) {
        bool all_digits = true;
        double whole = 0;
        for (char c : text) {
            if (!is_digit(c)) {
                all_digits = false;
                break;
            }
            whole = whole * 10 + (c - '0');
        }
        if (all_digits && value != whole) fail("digits alone are not their whole number", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_text(text);

    // The first eight bytes as a double of any kind (infinities and NaNs included), and the
    // order of two such values against the order of their roundings.
    if (size >= 16) {
        double a = 0;
        double b = 0;
        std::memcpy(&a, data, sizeof a);
        std::memcpy(&b, data + 8, sizeof b);
        check_rounding(a);
        check_rounding(b);
        if (!std::isnan(a) && !std::isnan(b) && a <= b && round_to_integer(a) > round_to_integer(b))
            fail("rounding decreased as the value grew", {});
    }
    return 0;
}

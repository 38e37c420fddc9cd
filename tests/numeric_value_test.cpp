// The numeric value of a text and the rounding of it to an integer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/numeric_value.h"

namespace norvalix {
namespace {

struct ValueCase {
    std::string text;
    double value;
};

TEST(NumericValue, IsTheNumberTheTextBeginsWith) {
    using namespace std::string_literals;
    const ValueCase cases[] = {
        // plain numbers and signs
        {"42", 42}, {"-7", -7}, {"+3.25", 3.25}, {".5", 0.5}, {"-.5", -0.5}, {"12.", 12},
        // what comes before the number
        {"   42", 42}, {"\t\n 42", 42}, {"\r42", 0}, {"x42", 0}, {"(42)", 0},
        // blanks and line ends inside the number are ignored
        {"1 2", 12}, {"1\t2\n3\r4", 1234}, {"- 5", -5}, {"3 . 5", 3.5},
        // Runs of blanks longer than a word of eight bytes, ending at every place in one.
        {"          \t\n  42", 42}, {"        7", 7}, {"1       \r\n  2", 12},
        {"1        E2", 100}, {"1 \r\n\t    \r\n x", 1},
        // where the number ends
        {"155) Return to List of Indexes to Plants.", 155}, {"57.41.000", 57.41},
        {"57.41.001 Somename", 57.41}, {"12abc", 12}, {"1,000", 1}, {"--5", 0}, {"+-5", 0},
        {"5-3", 5},
        // exponents, E or D in either case, only before a sign or a digit
        {"1E", 1}, {"1E+2", 100}, {"1e2", 100}, {"2D3", 2000}, {"2d-1", 0.2}, {"1.5E-1", 0.15},
        {"1Ex", 1}, {"1E+", 1}, {"1E+x", 1}, {"1E 2", 100}, {"1E +2", 100}, {"1 E2", 100},
        {"1E2.5", 100}, {"7Dog", 7},
        // hexadecimal and octal
        {"&H1F", 31}, {"&hff", 255}, {"&H", 0}, {"&HG", 0}, {"&O17", 15}, {"&o7", 7},
        {"&17", 15}, {"&9", 0}, {"&", 0}, {"&X1", 0}, {"  &H10 rest", 16},
        // no number at all
        {"", 0}, {"-", 0}, {"+", 0}, {".", 0}, {"-.", 0}, {"abc", 0}, {"   ", 0}, {"E5", 0},
        {"\0" "5"s, 0},
    };
    for (const ValueCase& c : cases) {
        EXPECT_DOUBLE_EQ(numeric_value(c.text), c.value) << '"' << c.text << '"';
    }
}

// Plain decimal numbers are read without strtod; the value must be the full reading's to the
// last bit (and the sign of a zero), at every edge of what the quick reading takes.
TEST(NumericValue, QuickReadingOfPlainNumbersGivesTheValueOfTheFullReading) {
    using namespace std::string_literals;
    const std::string zeros(400, '0');
    std::vector<std::string> texts = {
        // signs and zeros
        "0", "-0", "+0", "-0.0", "-.0", "+.5", "-5", "- 5", "+-5", "-", "0000",
        // points
        "5.", ".5", "5.5.5", "..5", ".", "57.41.000 Entry", "57.41.001", "0.1", "0.3", "2.675",
        // exponents, and letters that only look like one
        "1E5", "1e+5", "1D-3", "1d3", "1E", "1Ex", "1 E5", "1\tD2", "5.E1", "12abc", "7Dog",
        "1E400", "1E-400",
        // hexadecimal and octal
        "&H1F", "&O17", "&17",
        // blanks and line ends before, inside and after the number
        " 5", "\t\n5", "5 ", "5 5", "5\r5", "5\t.5", "5. 5", "5 x", "5\r\n", "\r5", "5\0" "5"s,
        // long runs of digits: exact up to 15 significant ones, then strtod's rounding
        "123456789012345", "1234567890123456", "12345678901234567", "9007199254740993",
        "999999999999999.9", "99999999999999.99", "0.000000000000001234567890123456",
        "000000000000000000000000123", "18446744073709551616", "1" + zeros, "0." + zeros + "1",
        "0." + std::string(21, '0') + "1", "0." + std::string(22, '0') + "1",
        "1." + std::string(21, '0'), "1." + std::string(22, '0'), "0.30000000000000004",
    };
    // And texts made at random of the characters that matter, each a few times over.
    std::mt19937 random(1992);
    const std::string alphabet = "0123456789000999..+-  E e D d x\r\t\n&";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(1, 28);
    for (int i = 0; i < 200'000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const double quick = numeric_value(text);
        const double full = detail::numeric_value_read_in_full(text);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(quick), std::bit_cast<std::uint64_t>(full))
            << '"' << text << "\": " << quick << " against " << full;
    }
}

struct RoundCase {
    double value;
    std::int16_t rounded;
};

TEST(RoundToInteger, RoundsHalvesToEvenAndClampsToSixteenBits) {
    const RoundCase cases[] = {
        {0.5, 0},          {1.5, 2},          {2.5, 2},       {3.5, 4},
        {-0.5, 0},         {-1.5, -2},        {-2.5, -2},     {0.49, 0},
        {0.51, 1},         {2.4999, 2},       {-2.51, -3},    {57.41, 57},
        {32767.4, 32767},  {32767.5, 32767},  {32768, 32767}, {1e10, 32767},
        {-32768.4, -32768}, {-32769, -32768}, {-1e10, -32768},
        {std::numeric_limits<double>::infinity(), 32767},
        {-std::numeric_limits<double>::infinity(), -32768},
        {std::nan(""), 0},
    };
    for (const RoundCase& c : cases) {
        EXPECT_EQ(round_to_integer(c.value), c.rounded) << c.value;
    }
}

}  // namespace
}  // namespace norvalix

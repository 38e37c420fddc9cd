// The numeric value of a text and the rounding of it to an integer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "console/console.h"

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

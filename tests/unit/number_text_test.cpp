// The one reading of decimal numbers from outside: what it takes, and what it refuses as no number
// or as a number out of range.
#include <gtest/gtest.h>

#include <string>

#include "platform/number_text.hpp"

namespace {

using platform::NumberRead;

// A refused row expects length 0 and value 0, so a caller never sees a half-read number. The
// length counts from the start of the text, blanks and sign included: "  -3 V" gives 4.
TEST(NumberText, PrefixTakesOnlyFiniteDecimalsAFloatHolds)
{
    struct Case {
        std::string text;
        NumberRead status;
        std::size_t length;
        double value;
    };
    // An exponent without digits is left as following text, so "7e+" takes one character. Too
    // small reads as 0 and is ok, too large is out of range. The last row is judged by its true
    // size: the 1 stands at the 401st decimal, and with e500 that makes 1e99, more than a float
    // holds.
    const Case cases[] = {
        {"12.5", NumberRead::ok, 4, 12.5},
        {"  -3 V", NumberRead::ok, 4, -3},
        {"+.5", NumberRead::ok, 3, 0.5},
        {"5.", NumberRead::ok, 2, 5},
        {"1e2x", NumberRead::ok, 3, 100},
        {"7e", NumberRead::ok, 1, 7},
        {"7e+", NumberRead::ok, 1, 7},
        {"0x10", NumberRead::ok, 1, 0},
        {"3.4e38", NumberRead::ok, 6, 3.4e38},
        {"1e-400", NumberRead::ok, 6, 0},
        {"0.000e99999", NumberRead::ok, 11, 0},
        {"-0", NumberRead::ok, 2, -0.0},
        {"nan", NumberRead::none, 0, 0},
        {"inf", NumberRead::none, 0, 0},
        {"-inf", NumberRead::none, 0, 0},
        {"+", NumberRead::none, 0, 0},
        {"-", NumberRead::none, 0, 0},
        {".", NumberRead::none, 0, 0},
        {"", NumberRead::none, 0, 0},
        {"e5", NumberRead::none, 0, 0},
        {"1e39", NumberRead::out_of_range, 0, 0},
        {"-3.5e38", NumberRead::out_of_range, 0, 0},
        {"1e99999", NumberRead::out_of_range, 0, 0},
        {"1" + std::string(400, '0'), NumberRead::out_of_range, 0, 0},
        {"0." + std::string(400, '0') + "1e500", NumberRead::out_of_range, 0, 0},
    };
    for (const auto& c : cases) {
        const platform::DecimalPrefix d = platform::decimal_prefix(c.text);
        EXPECT_EQ(d.status, c.status) << c.text;
        EXPECT_EQ(d.length, c.length) << c.text;
        EXPECT_DOUBLE_EQ(d.value, c.value) << c.text;
    }
    EXPECT_EQ(platform::decimal_prefix("1234", 1000).status, NumberRead::out_of_range);  // a caller's own bound
    // The bound itself still belongs to the range.
    EXPECT_EQ(platform::decimal_prefix("1000", 1000).status, NumberRead::ok);
}

TEST(NumberText, WholeTextIsTheNumberWithTrailingBlanks)
{
    struct Case {
        const char* text;
        NumberRead status;
        double value;
    };
    // Only blanks may follow the number: "12.5V" is refused here though decimal_prefix would take
    // its first four characters, and a tab does not count as a blank.
    const Case cases[] = {
        {"+12.345", NumberRead::ok, 12.345}, {"-0.5  ", NumberRead::ok, -0.5}, {" 7", NumberRead::ok, 7},
        {"12.5V", NumberRead::none, -1},     {"0x1p3", NumberRead::none, -1},  {"1e39", NumberRead::out_of_range, -1},
        {"nan", NumberRead::none, -1},       {"+", NumberRead::none, -1},      {"5\t", NumberRead::none, -1},
    };
    for (const auto& c : cases) {
        // No row reads as -1, so finding it afterwards shows that a refused text left the caller's
        // variable alone.
        double v = -1;
        EXPECT_EQ(platform::whole_decimal_number(c.text, v), c.status) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

}  // namespace

/*
 * Table-driven checks of the helpers that turn numbers into fixed-width instrument text and back.
 * Each table pairs inputs with the exact text expected, and a null pointer or an empty string
 * marks a value that must be refused. Shared expectations run through the groups: extra decimals
 * are cut rather than rounded, values that came through a float keep their last digit, and numbers
 * too large for the field are refused instead of losing a leading digit. The last groups cover the
 * logger's hexadecimal limit code in both directions and the model-name check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "link/logger_commands.hpp"
#include "link/strain_gauge_commands.hpp"
#include "link/value_fields.hpp"

namespace {

// Folds the success flag and the buffer into one string, so a single comparison checks both. A
// refusal yields the prefix "refused:" followed by whatever the buffer then holds.
std::string field(double v, int k, int f, bool sign)
{
    // The preset text shows whether a refused call wrote anything: "refused:untouched" matches
    // only if the buffer was left alone.
    char out[12] = "untouched";
    return format_value_field(v, k, f, sign, out) ? std::string(out) : std::string("refused:") + out;
}

}  // namespace

TEST(ValueFields, DigitSplitsTruncateAndRefuseWhatDoesNotFit)
{
    struct Case {
        double v;
        int k, f;
        bool sign;
        const char* want;
    };
    // k and f are the digits wanted before and after the point: 10 with 2 and 3 gives +10.000. The
    // minus sign survives even when the cut leaves only zeros, as with -0.00001.
    const Case cases[] = {
        {10, 2, 3, true, "+10.000"},
        {0, 2, 3, true, "+00.000"},
        {-250.5, 3, 2, true, "-250.50"},
        {500, 3, 2, true, "+500.00"},
        {19999, 5, 0, true, "+19999."},
        {1.23456, 1, 4, true, "+1.2345"},  // truncated, not rounded
        {-0.00001, 1, 4, true, "-0.0000"},
        {12.5, 2, 3, false, "12.500"},
        {100, 2, 3, true, "refused:untouched"},  // the tens digit would be 10
        {9.99999, 1, 4, true, "+9.9999"},
        {-1, 2, 3, false, "refused:untouched"},  // no sign to carry it
        {NAN, 2, 3, true, "refused:untouched"},
        {INFINITY, 5, 0, true, "refused:untouched"},
    };
    for (const auto& c : cases) EXPECT_EQ(field(c.v, c.k, c.f, c.sign), c.want) << c.v;
}

TEST(ValueFields, BinaryFractionsKeepTheirLastDecimal)
{
    // 2.3 is 2.2999999... as a double and 2.29999995 as a float: plain truncation would write 2.2.
    EXPECT_EQ(field(2.3, 1, 1, false), "2.3");
    EXPECT_EQ(field(2.3f, 1, 1, false), "2.3");
    EXPECT_EQ(field(4.35f, 1, 2, true), "+4.35");
    // 0.7f is about 0.69999999, so a plain cut at three decimals would give 00.699.
    EXPECT_EQ(field(0.7f, 2, 3, true), "+00.700");
    EXPECT_EQ(field(2.29, 1, 1, false), "2.2");  // a real lower digit still truncates
}

TEST(LimitField, FixedAndScaledForms)
{
    struct Fixed {
        double value;
        int decimals;
        const char* field;
    };
    // Five digits are shared around the point, so the decimals fix the integer places: 3 leaves
    // two, 5 leaves none and the text starts at the point. Hence 100 with 3 decimals is refused,
    // as are decimal counts outside 0 to 5. Negative zero must come out with a plus.
    const Fixed fixed[] = {
        {15, 3, "+15.000\r"},
        {-100, 2, "-100.00\r"},
        {1.25, 4, "+1.2500\r"},
        {0.1, 3, "+00.100\r"},
        {99.9999, 3, "+99.999\r"},
        {-0.0, 3, "+00.000\r"},
        {12345, 0, "+12345.\r"},
        {0.5, 5, "+.50000\r"},
        {100, 3, ""},
        {-100000, 0, ""},
        {1, 6, ""},
        {1, -1, ""},
        // a value that came through a float keeps its last digit: 2.3f is 2.2999999523...
        {2.3f, 3, "+02.300\r"},
        {4.35f, 2, "+004.35\r"},
        {-0.7f, 5, "-.70000\r"},
        {2.29, 1, "+0002.2\r"},
    };
    for (const Fixed& f : fixed)
        EXPECT_EQ(fixed_limit_field(f.value, f.decimals), f.field) << f.value << " d=" << f.decimals;

    struct Scaled {
        double value;
        const char* field;
    };
    // Here the value picks the split itself: 123.4 needs three integer digits and gets two
    // decimals, while 0.125 spends all five digits after the point. 99999.9 still fits because it
    // is cut to 99999, but 100000 needs a sixth digit.
    const Scaled scaled[] = {
        {123.4, "+123.40\r"},
        {0.125, "+.12500\r"},
        {10000, "+10000.\r"},
        {1, "+1.0000\r"},
        {-5.5, "-5.5000\r"},
        {99999.9, "+99999.\r"},
        {100000, ""},
        {2.3f, "+2.3000\r"},
        {0.7f, "+.70000\r"},
        {123.4f, "+123.40\r"},
        {NAN, ""},
    };
    for (const Scaled& s : scaled) EXPECT_EQ(scaled_limit_field(s.value), s.field) << s.value;
}

TEST(ValueFields, IntegerDigitsByMagnitude)
{
    struct Case {
        double m;
        int k;
    };
    // The count follows the absolute value, is at least 1 even for zero, and is not capped at the
    // five digits a field holds: 100000 reports 6.
    const Case cases[] = {{0, 1},     {9.5, 1},   {10, 2},      {99.99, 2},  {100, 3}, {9999, 4},
                          {10000, 5}, {19999, 5}, {99999.9, 5}, {100000, 6}, {-150, 3}};
    for (const auto& c : cases) EXPECT_EQ(integer_digits_for(c.m), c.k) << c.m;
}

TEST(ValueFields, DecimalTextIsItsLongestLeadingNumber)
{
    struct Case {
        const char* text;
        double v;
        bool found;
    };
    // An exponent without digits is dropped, so "7e" reads as 7, and "0x10" stops at the x and
    // reads as 0, yet counts as found. The words inf and nan are not numbers here, although strtod
    // would accept them.
    const Case cases[] = {
        {"12.5", 12.5, true}, {"  -3", -3, true}, {"+.5", 0.5, true}, {"12.5 V", 12.5, true}, {"1e2", 100, true},
        {"7e", 7, true},      {"abc", 0, false},  {"", 0, false},     {".", 0, false},        {"-", 0, false},
        {"inf", 0, false},    {"nan", 0, false},  {"0x10", 0, true},
    };
    for (const auto& c : cases) {
        // Starting from -99 proves that a failed read stores 0 rather than leaving the old value.
        double v = -99;
        EXPECT_EQ(read_decimal_prefix(c.text, v), c.found) << c.text;
        EXPECT_DOUBLE_EQ(v, c.v) << c.text;
        EXPECT_DOUBLE_EQ(read_decimal_text(c.text), c.v) << c.text;
    }
    EXPECT_DOUBLE_EQ(read_decimal_text(nullptr), 0);
}

TEST(ValueFields, CounterDisplayField)
{
    struct Case {
        double v;
        const char* want;
    };
    // The field has no sign, so negatives are refused. 99999.5 is refused even though cutting it
    // would give 99999, so the upper bound applies to the value before truncation.
    const Case cases[] = {{12.5, "12.500"},    {0, "0.0000"},      {12345, "12345."}, {99999, "99999."},
                          {9.87654, "9.8765"}, {99999.5, nullptr}, {-0.1, nullptr},   {NAN, nullptr}};
    for (const auto& c : cases) {
        char out[10] = {};
        ASSERT_EQ(counter_led_field(c.v, out), c.want != nullptr) << c.v;
        if (c.want) {
            EXPECT_STREQ(out, c.want);
        }
    }
}

TEST(ValueFields, ScaledFieldsTakeTheirDigitsFromTheMagnitude)
{
    struct Case {
        double v, m;
        const char* want;
    };
    // The second number sets the decimal places and the first is printed: 0 with magnitude 100
    // gives +000.00, not +0.0000. The ceiling is 19999 itself, so 19999.5 is refused too.
    const Case cases[] = {
        {0, 100, "+000.00"},       {100, 100, "+100.00"},       {-5, 5, "-5.0000"}, {0, 19999, "+00000."},
        {19999, 19999, "+19999."}, {12.5, 12.5, "+12.500"},     {-3, 3, "-3.0000"}, {0, 20000, nullptr},
        {-20000, 20000, nullptr},  {19999.5, 19999.5, nullptr},
    };
    for (const auto& c : cases) {
        char out[10] = {};
        ASSERT_EQ(scaled_value_field(c.v, c.m, out), c.want != nullptr) << c.v << " " << c.m;
        if (c.want) {
            EXPECT_STREQ(out, c.want);
        }
    }
}

TEST(ValueFields, ModuleLimitSplitsOfTheDisplayModuleRanges)
{
    struct Case {
        int range;
        int k;
        float largest;
    };
    const Case cases[] = {{0x08, 2, 10}, {0x09, 1, 5}, {0x0A, 1, 1}, {0x0B, 3, 500}, {0x0C, 3, 150}, {0x0D, 2, 20}};
    for (const auto& c : cases) {
        int k = 0;
        float largest = 0;
        ASSERT_TRUE(module_limit_split(c.range, k, largest)) << c.range;
        EXPECT_EQ(k, c.k);
        EXPECT_EQ(largest, c.largest);
    }
    int k;
    float largest;
    // These codes sit directly on either side of the accepted span 0x08 to 0x0D. Only the return
    // value is checked.
    EXPECT_FALSE(module_limit_split(0x07, k, largest));
    EXPECT_FALSE(module_limit_split(0x0E, k, largest));
}

TEST(ValueFields, StrainGaugeValueField)
{
    struct Case {
        double v;
        int range;
        int kind;
        const char* want;
    };
    // Output values use two integer digits under both range codes tried, while limits take their
    // split from the range: 0x02 gives three, 0x05 gives one and 0x00 gives two. An unknown range
    // or kind is refused.
    const Case cases[] = {
        {10, 0, kGaugeOutput, "+10.000"},
        {-10, 0x05, kGaugeOutput, "-10.000"},
        {100, 0, kGaugeOutput, nullptr},
        {25, 0x02, kGaugeHighLimit, "+025.00"},
        {1.25, 0x05, kGaugeLowLimit, "+1.2500"},
        {15, 0x00, kGaugeHighLimit, "+15.000"},
        {100, 0x00, kGaugeHighLimit, nullptr},
        {1, 0x30, kGaugeHighLimit, nullptr},
        {1, 0, 4, nullptr},
    };
    for (const auto& c : cases) {
        char out[10] = {};
        ASSERT_EQ(gauge_value_field(c.v, c.range, c.kind, out), c.want != nullptr) << c.v << " kind " << c.kind;
        if (c.want) {
            EXPECT_STREQ(out, c.want);
        }
    }
}

TEST(LoggerLimits, EncodingChoosesTheDecimalsThatFitSixteenBits)
{
    struct Case {
        double v;
        const char* want;
    };
    // The text is a sign, the number of decimals, then the scaled magnitude as four hex digits.
    // 12.5 with four decimals would be 125000, above 65535, so three are used: 12500 is 30D4.
    // Digits beyond the fourth decimal are cut, so 0.00015 becomes 1.
    const Case cases[] = {
        {12.5, "+330D4"},                       // 12500
        {0, "-40000"},                          // zero goes out negative
        {7000, "+01B58"},                       // not below 6553.5: no decimals
        {6553.4, "+1FFFE"},                     // 65534
        {-1.5, "-43A98"},                       // 15000
        {0.00015, "+40001"}, {2.3f, "+459D8"},  // 23000, not 22999
        {65535.9, "+0FFFF"}, {65536, nullptr},  // would wrap to 0
        {-70000, nullptr},   {NAN, nullptr},
    };
    for (const auto& c : cases) {
        char out[8] = {};
        ASSERT_EQ(encode_logger_limit(c.v, out), c.want != nullptr) << c.v;
        if (c.want) {
            EXPECT_STREQ(out, c.want) << c.v;
        }
    }
}

TEST(LoggerLimits, DecodingAndItsRefusals)
{
    struct Case {
        const char* six;
        bool ok;
        float v;
    };
    // Decoding divides back: in -204D2, 04D2 is 1234 and the 2 means two decimals, giving -12.34.
    // A wrong sign character, a non-digit decimal count, lowercase hex and a short string are each
    // refused.
    const Case cases[] = {
        {"+330D4", true, 12.5f}, {"-40000", true, 0.0f}, {"+01B58", true, 7000.0f}, {"-204D2", true, -12.34f},
        {"*330D4", false, 0},    {"+G30D4", false, 0},   {"+330d4", false, 0},      {"+330D", false, 0},
    };
    for (const auto& c : cases) {
        float v = 99;
        ASSERT_EQ(decode_logger_limit(c.six, v), c.ok) << c.six;
        // Unlike the decimal text reader, a refused decode must leave the caller's value as it
        // was, here 99.
        EXPECT_FLOAT_EQ(v, c.ok ? c.v : 99.0f) << c.six;
    }
}

TEST(LoggerLimits, LoggerMemoryFromTheName)
{
    // Both the model number and the M suffix count: 6831M and 6838X each miss one of them.
    EXPECT_EQ(has_logger_memory("6838M"), 1);
    EXPECT_EQ(has_logger_memory("6838"), 0);
    EXPECT_EQ(has_logger_memory("6831M"), 0);
    EXPECT_EQ(has_logger_memory("6838X"), 0);
    EXPECT_EQ(has_logger_memory(""), 0);
}

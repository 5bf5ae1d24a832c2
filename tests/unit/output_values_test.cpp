// Output value texts, reading them back, the stepping table and the typed-value clamp.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "link/output_values.hpp"
#include "model/keycodes.hpp"

namespace {

// The two counts are the digits before and after the point, padded with zeros. Values are rounded
// to the last digit, so 12.3456 gives 12.346 and 19.9995 carries over to 20.000.
TEST(OutputValues, FixedTexts)
{
    struct Case {
        float v;
        int i, d;
        const char* text;
    };
    // Values outside the digits are held at the ends: a negative one becomes zero, 123 in two
    // digits becomes 99.999. 70 is above the output's range but fits two digits, so it passes;
    // keeping to the range is not this function's work.
    const Case cases[] = {
        {4.0f, 2, 3, "04.000"},
        {20.0f, 2, 3, "20.000"},
        {10.0f, 2, 3, "10.000"},
        {19.9995f, 2, 3, "20.000"},
        {0.0004f, 2, 3, "00.000"},
        {12.3456f, 2, 3, "12.346"},
        {20.003f, 2, 3, "20.003"},
        // kept within the digits instead of wrapping a 16-bit count
        {-1.0f, 2, 3, "00.000"},
        {70.0f, 2, 3, "70.000"},
        {123.0f, 2, 3, "99.999"},
        {5.5f, 3, 1, "005.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_fixed_value(c.v, c.i, c.d), c.text) << c.v;
}

TEST(OutputValues, SignedTextsTruncate)
{
    struct Case {
        float v;
        const char* text;
    };
    // Digits past the last are cut off, not rounded, and a float is often a little under the
    // number written. 99.99f is about 99.989998, which is 9998.9998 hundredths and so "+099.98";
    // 0.02f is 1.99999996 hundredths and ends as "+000.01".
    const Case cases[] = {
        {-12.5f, "-012.50"}, {0.0f, "+000.00"},  {100.0f, "+100.00"}, {99.99f, "+099.98"}, {0.02f, "+000.01"},
        {50.0f, "+050.00"},  {-0.5f, "-000.50"}, {1000.0f, ""},  // does not fit three digits: nothing to send
    };
    for (const auto& c : cases) EXPECT_EQ(format_signed_value(c.v, 3, 2), c.text) << c.v;
}

// Values no text can hold: a defined "" (nothing to send), never a float converted out of int range.
TEST(OutputValues, SignedTextsOfValuesBeyondTheDigits)
{
    struct Case {
        float v;
        int i, d;
        const char* text;
    };
    // NaN and the infinities would be undefined behaviour if converted to int, so they must be
    // sorted out before the conversion. 999.99f is the largest kind of value that still fits; it
    // is stored just below 999.99 and the cut gives "+999.98".
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 3, 2, ""},
        {std::numeric_limits<float>::infinity(), 3, 2, ""},
        {-std::numeric_limits<float>::infinity(), 3, 2, ""},
        {1e30f, 3, 2, ""},
        {-1e30f, 3, 2, ""},
        {std::numeric_limits<float>::max(), 3, 2, ""},
        {999.99f, 3, 2, "+999.98"},
        {5.0f, 0, 2, ""},  // no integer digit to hold it: once "+.99"
        {0.5f, 0, 2, "+.50"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_signed_value(c.v, c.i, c.d), c.text) << c.v << " " << c.i;
    // The other texts of such values are defined too: held at their ends.
    EXPECT_EQ(output_value_text(std::numeric_limits<float>::quiet_NaN(), kFormatHex), "000");
    // The unsigned forms answer a huge value with their highest text, where the signed form
    // answers with an empty one.
    EXPECT_EQ(output_value_text(1e30f, kFormatHex), "FFF");
    EXPECT_EQ(output_value_text(-1e30f, kFormatHex), "000");
    EXPECT_EQ(output_value_text(std::numeric_limits<float>::quiet_NaN(), kFormatEngineering), "00.000");
    EXPECT_EQ(output_value_text(std::numeric_limits<float>::infinity(), kFormatEngineering), "99.999");
    // Stepping holds its result too: 4095 is 0xFFF, the top of three hex digits, and NaN ends at 0
    // whatever the key would subtract.
    EXPECT_FLOAT_EQ(step_output_value(1e30f, key::Up, kFormatHex, kRange0to20mA), 4095.0f);
    EXPECT_FLOAT_EQ(step_output_value(std::numeric_limits<float>::quiet_NaN(), key::Down, kFormatHex, kRange0to20mA),
                    0.0f);
}

TEST(OutputValues, HexTexts)
{
    // The digit count is both a padding width and a limit. 0x1000 would need a fourth digit and is
    // held at FFF, while a shorter number is filled with zeros on the left.
    EXPECT_EQ(format_hex_value(0, 3), "000");
    EXPECT_EQ(format_hex_value(0xFEA, 3), "FEA");
    EXPECT_EQ(format_hex_value(0xFFF, 3), "FFF");
    EXPECT_EQ(format_hex_value(0x1000, 3), "FFF");  // never a fourth digit
    EXPECT_EQ(format_hex_value(-5, 3), "000");
    EXPECT_EQ(format_hex_value(0x2A, 4), "002A");
}

TEST(OutputValues, TextByFormat)
{
    // The format picks the writer: engineering gives the rounded fixed text, percent the signed
    // and cut one, hex three digits. A code beyond these, such as 3, gives an empty text.
    EXPECT_EQ(output_value_text(4.0f, kFormatEngineering), "04.000");
    EXPECT_EQ(output_value_text(50.0f, kFormatPercent), "+050.00");
    EXPECT_EQ(output_value_text(2047.0f, kFormatHex), "7FF");
    EXPECT_EQ(output_value_text(1.0f, 3), "");
}

TEST(OutputValues, ReadingATextBack)
{
    struct Case {
        const char* text;
        int format;
        float value;
    };
    // A decimal text is read from its start, so a unit may follow the number. Hex needs three hex
    // digits in either case: "7FF" is 7*256 + 15*16 + 15 = 2047, but "7F" is refused. Refused
    // texts read as 0, so the result alone does not tell them from a real zero.
    const Case cases[] = {
        {"04.000", 0, 4.0f},
        {"+050.00", 1, 50.0f},
        {"-012.50", 1, -12.5f},
        {"12.5 mA", 0, 12.5f},
        {"comm error", 0, 0.0f},
        {"", 1, 0.0f},
        {"7FF", 2, 2047.0f},
        {"fea", 2, 4074.0f},
        {"comm error", 2, 0.0f},
        {"7F", 2, 0.0f},
        {"1G0", 2, 0.0f},
        {"inf", 0, 0.0f},
        {"1e999", 1, 0.0f},
        {"0x10", 0, 0.0f},
        {"1e39", 0, 0.0f},
        {"nan", 1, 0.0f},
        {"+", 0, 0.0f},
        {"10000000000000000000000000000000000000000000", 0, 0.0f},  // beyond a float: no number
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(output_text_value(c.text, c.format), c.value) << c.text;
}

// The stepping table, one row per cell, its strict comparisons at their corners.
TEST(OutputValues, SteppingTable)
{
    // from and to are in the unit of the format: mA or V for 0, percent for 1, a plain count for
    // 2. The what text is the label shown when a row fails.
    struct Case {
        const char* what;
        float from;
        int key, format, range;
        float to;
    };
    // Up and Down make the small step, Left and Right the large one: 0.005 and 0.1 for 0x30 and
    // 0x31, 0.002 and 0.05 for 0x32, 0.02 and 0.5 in percent, 1 and 20 in hex. Ends are tested
    // before the step, so Up from 19.998 passes 20 and gives 20.003, while Up from 20 stays. In
    // hex, Right from 0xFEA is 4074 + 20 = 4094, or 0xFFE.
    const Case cases[] = {
        {"0x30 Down", 10.0f, key::Down, 0, 0x30, 9.995f},
        {"0x30 Down at 0", 0.0f, key::Down, 0, 0x30, 0.0f},
        {"0x30 Up near the top", 19.998f, key::Up, 0, 0x30, 20.003f},
        {"0x30 Up at 20", 20.0f, key::Up, 0, 0x30, 20.0f},
        {"0x30 Left", 10.0f, key::Left, 0, 0x30, 9.9f},
        {"0x30 Left below 0.1", 0.08f, key::Left, 0, 0x30, 0.0f},
        {"0x30 Right", 10.0f, key::Right, 0, 0x30, 10.1f},
        {"0x30 Right at 19.95", 19.95f, key::Right, 0, 0x30, 20.0f},

        {"0x31 Down at 4", 4.0f, key::Down, 0, 0x31, 4.0f},
        {"0x31 Down", 4.01f, key::Down, 0, 0x31, 4.005f},
        {"0x31 Up", 4.0f, key::Up, 0, 0x31, 4.005f},
        {"0x31 Left from 4.05", 4.05f, key::Left, 0, 0x31, 4.0f},
        {"0x31 Left", 10.0f, key::Left, 0, 0x31, 9.9f},
        {"0x31 Right from 19.1", 19.1f, key::Right, 0, 0x31, 20.0f},
        {"0x31 Right from 19.05", 19.05f, key::Right, 0, 0x31, 19.15f},

        {"0x32 Down", 5.0f, key::Down, 0, 0x32, 4.998f},
        {"0x32 Down at 0", 0.0f, key::Down, 0, 0x32, 0.0f},
        {"0x32 Up", 5.0f, key::Up, 0, 0x32, 5.002f},
        {"0x32 Up at 10", 10.0f, key::Up, 0, 0x32, 10.0f},
        {"0x32 Left", 5.0f, key::Left, 0, 0x32, 4.95f},
        {"0x32 Left below 0.05", 0.04f, key::Left, 0, 0x32, 0.0f},
        {"0x32 Right", 5.0f, key::Right, 0, 0x32, 5.05f},
        {"0x32 Right at 9.95", 9.95f, key::Right, 0, 0x32, 10.0f},

        {"% Down", 50.0f, key::Down, 1, 0x30, 49.98f},
        {"% Down 0x31 stops above 4", 4.0f, key::Down, 1, 0x31, 4.0f},
        {"% Left 0x31 goes to 0", 0.4f, key::Left, 1, 0x31, 0.0f},
        {"% Left", 50.0f, key::Left, 1, 0x32, 49.5f},
        {"% Up", 50.0f, key::Up, 1, 0x30, 50.02f},
        {"% Up above 99.99", 99.995f, key::Up, 1, 0x30, 99.995f},
        {"% Right", 50.0f, key::Right, 1, 0x30, 50.5f},
        {"% Right at 99.5", 99.5f, key::Right, 1, 0x30, 100.0f},

        {"hex Down", 0x100, key::Down, 2, 0x30, 0xFF},
        {"hex Down at 0", 0, key::Down, 2, 0x30, 0},
        {"hex Up", 0xFFE, key::Up, 2, 0x30, 0xFFF},
        {"hex Up at FFF", 0xFFF, key::Up, 2, 0x30, 0xFFF},
        {"hex Left", 0x100, key::Left, 2, 0x30, 0xEC},
        {"hex Left at 20", 20, key::Left, 2, 0x30, 0},
        {"hex Right FEA", 0xFEA, key::Right, 2, 0x30, 0xFFE},
        {"hex Right FEB", 0xFEB, key::Right, 2, 0x30, 0xFFF},

        {"other key", 7.0f, key::Tab, 0, 0x30, 7.0f},
    };
    // A key that is no arrow hands the value back unchanged, as the Tab row shows.
    for (const auto& c : cases) EXPECT_FLOAT_EQ(step_output_value(c.from, c.key, c.format, c.range), c.to) << c.what;
}

TEST(OutputValues, SteppedTextsAtTheCorners)
{
    // what the module is sent after the step
    EXPECT_EQ(output_value_text(step_output_value(19.1f, key::Right, 0, 0x31), 0), "20.000");
    // Right on range 0x31 jumps to 20 from 19.1 but still adds 0.1 at 19.05; this pair pins the
    // border between the two.
    EXPECT_EQ(output_value_text(step_output_value(19.05f, key::Right, 0, 0x31), 0), "19.150");
    EXPECT_EQ(output_value_text(step_output_value(4.05f, key::Left, 0, 0x31), 0), "04.000");
    // The text keeps the small overshoot past 20 mA: neither the step nor the format trims it.
    EXPECT_EQ(output_value_text(step_output_value(19.998f, key::Up, 0, 0x30), 0), "20.003");
    EXPECT_EQ(output_value_text(step_output_value(0xFEA, key::Right, 2, 0x30), 2), "FFE");
    // single-precision values against the table's constants: the texts still come out right
    EXPECT_EQ(output_value_text(step_output_value(0.1f, key::Left, 0, 0x30), 0), "00.000");
    // 99.99f is slightly low, so adding 0.02 ends just under 100.01, and cutting to two digits
    // gives 100.00.
    EXPECT_EQ(output_value_text(step_output_value(99.99f, key::Up, 1, 0x30), 1), "+100.00");
    EXPECT_EQ(step_send_timeout(key::Right), 60);
    EXPECT_EQ(step_send_timeout(key::Left), 160);
}

// Typed values are held inside the range, unlike steps, which may pass the top a little. Range
// 0x31 starts at 4, so 2.5 is raised to it, while 0x30 and 0x32 start at 0.
TEST(OutputValues, TypedValueClamp)
{
    EXPECT_FLOAT_EQ(clamp_typed_value(25.0f, 0x30), 20.0f);
    EXPECT_FLOAT_EQ(clamp_typed_value(-1.0f, 0x31), 4.0f);
    EXPECT_FLOAT_EQ(clamp_typed_value(2.5f, 0x31), 4.0f);
    EXPECT_FLOAT_EQ(clamp_typed_value(12.0f, 0x31), 12.0f);
    EXPECT_FLOAT_EQ(clamp_typed_value(11.0f, 0x32), 10.0f);
    EXPECT_FLOAT_EQ(clamp_typed_value(-0.5f, 0x30), 0.0f);
    // Without the clamp the text would be "25.000", since 25 fits the two digits and the format
    // would let it through.
    EXPECT_EQ(format_fixed_value(clamp_typed_value(25.0f, 0x30), 2, 3), "20.000");
}

TEST(OutputValues, RangeAndSlewTexts)
{
    // The range texts are padded with blanks to one width, and an unknown range gives an empty
    // text, not a null pointer.
    EXPECT_STREQ(output_range_text(0x30), "0 to 20 mA ");
    EXPECT_STREQ(output_range_text(0x32), "0 to 10 V  ");
    EXPECT_STREQ(output_range_text(0x40), "");
    // Every slew text of the three ranges has the same 18 characters; a new or changed one must be
    // padded to match.
    for (int range : {0x30, 0x31, 0x32})
        for (int code = 0; code < kSlewCodes; ++code)
            EXPECT_EQ(std::string(slew_rate_text(range, code)).size(), 18u) << range << " " << code;
    EXPECT_STREQ(slew_rate_text(0x31, 0), "immediate changed ");
    EXPECT_STREQ(slew_rate_text(0x32, 0), "immediate changed ");
    EXPECT_STREQ(slew_rate_text(0x30, 1), " 0.125 mA/sec     ");
    EXPECT_STREQ(slew_rate_text(0x31, 11), " 128.0 mA/sec     ");
    EXPECT_STREQ(slew_rate_text(0x32, 1), " 0.0625 V/sec     ");
    EXPECT_STREQ(slew_rate_text(0x32, 5), "    1.0 V/sec     ");
    // The rate doubles with each code from 1 on: 0.0625 V/sec doubled ten times is 64 at code 11,
    // and 0.125 mA/sec becomes 128 in the same way. Code 0 means no ramp, and a code past the last
    // gives an empty text.
    EXPECT_STREQ(slew_rate_text(0x32, 11), "   64.0 V/sec     ");
    EXPECT_STREQ(slew_rate_text(0x32, 12), "");
}

}  // namespace

// Display texts of the configuration codes and the limit value fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/code_tables.hpp"

namespace {

TEST(CodeTables, RangeNamesAndUnits)
{
    struct Case {
        int index;
        const char* name;
        const char* unit;
    };
    // The comparison covers the padding spaces and the high bytes too. A literal is split after a
    // hex escape when a hex digit follows: "\xF8C" would be read as one escape, not as the byte F8
    // and the letter C. Indexes that name no range, such as 0x07, 0x15 and -1, give the invalid
    // text and an empty unit.
    const Case cases[] = {
        {0x00, "+/-15mV             ", "mV"},
        {0x06, "+/-20mA             ", "mA"},
        {0x07, "INVALID MODULE      ", ""},
        {0x0A, "+/-1V               ", "V"},
        {0x0E, "T/C Type J          ",
         "\xF8"
         "C"},
        {0x15, "INVALID MODULE      ", ""},
        {0x28, "Ni 120\xEA -80 to 100  ",
         "\xF8"
         "C"},
        {0x2A,
         "Cu 10\xEA@25\xF8"
         "C 0 to 120",
         "\xF8"
         "C"},
        {0x2C,
         "T1 -50\xF8"
         "C to 150\xF8"
         "C",
         "\xF8"
         "C"},
        {0x32, "0 to 10 V output    ", "V"},
        {0x40, "Digital I/O         ", ""},
        {0x44, "16 Digital Output   ", ""},
        {0x45, "16 Digital Input    ", ""},  // the 6871's sub-type 5: a 16-input module as the 6873
        {0x51, "Frequency Input     ", "Hz"},
        {0x52, "Rpm       Input     ", ""},
        {0x53, "7800 module         ", ""},
        {0x54, "INVALID MODULE      ", ""},
        {-1, "INVALID MODULE      ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(range_name(c.index), c.name) << c.index;
        EXPECT_STREQ(range_unit(c.index), c.unit) << c.index;
    }
    // every name fills 20 cells so that a shorter one overwrites a longer one; 0x2C alone has 17
    for (int i = 0; i < kRangeIndexes; ++i) EXPECT_EQ(std::strlen(range_name(i)), i == 0x2C ? 17u : 20u) << i;
}

TEST(CodeTables, BaudFormatAndChecksumTexts)
{
    const char* texts[] = {"1200  ", "2400  ", "4800  ", "9600  ", "19200 ", "38400 ", "57600 ", "115200"};
    const long rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    // Codes 0x03 to 0x0A map to entries 0 to 7, so both arrays must stay in code order: code 0x06
    // takes entry 3, the text 9600 and the rate 9600. The rate is then turned back into its code.
    for (int code = 0x03; code <= 0x0A; ++code) {
        EXPECT_STREQ(baud_text(code), texts[code - 3]);
        EXPECT_EQ(baud_rate_of_code(code), rates[code - 3]);
        EXPECT_EQ(baud_code_of_rate(rates[code - 3]), code);
    }
    // Code 0x02 works one way only: it gives 600, but has no text, and 600 does not lead back to
    // it.
    EXPECT_EQ(baud_rate_of_code(0x02), 600);
    EXPECT_EQ(baud_rate_of_code(0x0B), -1);
    EXPECT_STREQ(baud_text(0x02), "");
    EXPECT_EQ(baud_code_of_rate(600), -1);  // never offered
    EXPECT_EQ(baud_code_of_rate(14400), -1);

    EXPECT_STREQ(data_format_text(0), "Engineering unit");
    EXPECT_STREQ(data_format_text(1), "% of FSR        ");
    EXPECT_STREQ(data_format_text(2), "Twos complement ");
    EXPECT_STREQ(data_format_text(3), "Ohms (\xEA)        ");
    EXPECT_STREQ(data_format_text(0x42), "Twos complement ");  // only bits 0-1 count
    EXPECT_STREQ(checksum_text(0), "Disable");
    EXPECT_STREQ(checksum_text(1), "Enable ");
}

TEST(CodeTables, AlarmDecimals)
{
    // One entry for each range code from 0 to 0x14; the loop's bound must match this length of 21.
    // A 0, as for range 0x07, is a valid number of decimals, so ranges without an entry give -1
    // instead.
    const int d[] = {3, 3, 2, 2, 4, 4, 3, 0, 3, 4, 4, 2, 2, 3, 2, 1, 2, 1, 1, 1, 1};
    for (int r = 0; r <= 0x14; ++r) EXPECT_EQ(alarm_decimals(r), d[r]) << r;
    EXPECT_EQ(alarm_decimals(0x15), -1);
    EXPECT_EQ(alarm_decimals(-1), -1);
}

}  // namespace

// The field codecs: each valid code at its list index and back, and how each screen reads a 6831
// range code outside the field.
#include <gtest/gtest.h>

#include <string>

#include "model/codecs/all.hpp"

namespace {

struct FieldCase {
    const char* name;
    const FieldCodec* field;
    int first_code, last_code;
    std::size_t count;
    const char* first_text;
};

TEST(FieldCodecTest, EveryCodeSitsAtItsIndexAndBack)
{
    const FieldCase cases[] = {
        {"baud", &codec::kBaud, 0x03, 0x0A, 8, "1200  "},
        {"format", &codec::kFormat, 0, 3, 4, "Engineering unit"},
        {"6831", &codec::kRange6831, 0x00, 0x14, 14, "+/-15mV      "},
        {"6832", &codec::kRange6832, 0x08, 0x0D, 6, "+/-10V  "},
        {"6836", &codec::kRange6836, 0x00, 0x06, 5, "+/-15mV      "},
        {"rtd", &codec::kRangeRtd, 0x20, 0x2C, 13,
         "Pt.00385 +/-100\xF8"
         "C   "},
        {"output", &codec::kOutputRange, 0x30, 0x32, 3, "0 to 20 mA "},
        {"counter", &codec::kCounterKind, 0x50, 0x51, 2, "Counter        "},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldCodec& f = *c.field;
        EXPECT_EQ(f.codes.size(), c.count);
        EXPECT_EQ(f.texts.size(), c.count);
        EXPECT_EQ(f.lowest(), c.first_code);
        EXPECT_EQ(f.highest(), c.last_code);
        EXPECT_STREQ(f.text_of(c.first_code), c.first_text);
        for (int i = 0; i < int(c.count); ++i) EXPECT_EQ(f.index_of(f.code_at(i)), i);
        EXPECT_EQ(f.code_at(int(c.count)), -1);
        EXPECT_EQ(f.code_at(-1), -1);
        EXPECT_STREQ(f.text_of(c.last_code + 1), "");
    }
}

TEST(FieldCodecTest, The6831ThermocouplesFollowItsCurrentRange)
{
    EXPECT_EQ(codec::kRange6831.index_of(0x06), 6);
    EXPECT_EQ(codec::kRange6831.index_of(0x0E), 7);
    EXPECT_EQ(codec::kRange6831.code_at(13), 0x14);
    EXPECT_EQ(codec::kRange6836.index_of(0x06), 4);
    EXPECT_EQ(codec::kRange6836.code_at(4), 0x06);
}

// The codes between the 6831's current range and its thermocouples are no 6831 range: the list, the
// setting page, the panel and the confirmation each read them their own way.
TEST(FieldCodecTest, A6831CodeOutsideTheFieldOnEachScreen)
{
    struct Case {
        int code;
        int list_start;
        const char* page_text;
        const char* panel_text;
    };
    const Case cases[] = {
        {0x07, 7, "", "T/C Type J   "},
        {0x08, 1, "+/-10V  ", "T/C Type K   "},
        {0x0A, 3, "+/-1V   ", "T/C Type E   "},
        {0x0D, 6, "+/-20mA ", "T/C Type B   "},
        {0x15, 14, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_FALSE(codec::kRange6831.valid(c.code));
        EXPECT_EQ(codec::range_6831_list_start(c.code), c.list_start);
        EXPECT_STREQ(codec::input_range_text(c.code), c.page_text);
        EXPECT_STREQ(codec::range_6831_panel_text(c.code), c.panel_text);
    }
    EXPECT_STREQ(codec::input_range_text(0x0F), "T/C Type K   ");
    EXPECT_STREQ(codec::range_6831_panel_text(0x0F), "T/C Type K   ");
}

TEST(FieldCodecTest, AlarmModesByRecordAndByName)
{
    EXPECT_EQ(codec::alarm_mode_of_record(0, 1), 0);
    EXPECT_EQ(codec::alarm_mode_of_record(1, 0), 1);
    EXPECT_EQ(codec::alarm_mode_of_record(1, 1), 2);
    const char* names[] = {"off", "momentary", "latching"};
    for (int m = 0; m < 3; ++m) {
        EXPECT_STREQ(codec::alarm_mode_name(m), names[m]);
        EXPECT_EQ(codec::alarm_mode_of(names[m]), m);
    }
    EXPECT_STREQ(codec::alarm_mode_name(3), "off");
    EXPECT_EQ(codec::alarm_mode_of("Latching"), -1);
    EXPECT_STREQ(codec::kAlarmMode.text_of(2), "Latch    ");
}

TEST(FieldCodecTest, ChecksumTextsOfPanelAndConfirmation)
{
    EXPECT_STREQ(codec::checksum_text(1), "Enable ");
    EXPECT_STREQ(codec::checksum_text(0), "Disable");
    EXPECT_STREQ(codec::checksum_text(2), "Disable");
    EXPECT_STREQ(codec::checksum_confirmation_text(1), "Enable");
    EXPECT_STREQ(codec::checksum_confirmation_text(0), "Disable");
}

}  // namespace

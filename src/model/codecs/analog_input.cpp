/*
 * Pairs the range codes of the analog input modules with their screen texts. Each codec joins a
 * code array and a text array by position, so an item added to one must be added at the same place
 * in the other. The functions below the codecs cover the places where a screen needs an index or a
 * text for a code that may lie outside a codec.
 */
#include "model/codecs/analog_input.hpp"

const char* const k6831Ranges[14] = {
    "+/-15mV      ", "+/-50mV      ", "+/-100mV     ", "+/-500mV     ", "+/-1V        ",
    "+/-2.5V      ", "+/-20mA      ", "T/C Type J   ", "T/C Type K   ", "T/C Type T   ",
    "T/C Type E   ", "T/C Type R   ", "T/C Type S   ", "T/C Type B   ",
};
const char* const k6832Ranges[6] = {"+/-10V  ", "+/-5V   ", "+/-1V   ", "+/-500mV", "+/-150mV", "+/-20mA "};
const char* const k6836Ranges[5] = {"+/-15mV      ", "+/-50mV      ", "+/-100mV     ", "+/-500mV     ",
                                    "+/-20mA      "};
const char* const kOutputRanges[3] = {"0 to 20 mA ", "4 to 20 mA ", "0 to 10 V  "};
// The literals are split after \xF8, the degree sign of code page 437, because a C directly behind
// it would be read as one more hexadecimal digit of the escape.
const char* const kRtdRanges[13] = {
    "Pt.00385 +/-100\xF8"
    "C   ",
    "Pt.00385 0 to 100\xF8"
    "C ",
    "Pt.00385 0 to 200\xF8"
    "C ",
    "Pt.00385 0 to 600\xF8"
    "C ",
    "Pt.00391 +/-100\xF8"
    "C   ",
    "Pt.00391 0 to 100\xF8"
    "C ",
    "Pt.00391 0 to 200\xF8"
    "C ",
    "Pt.00391 0 to 600\xF8"
    "C ",
    "Ni -80 to 100\xF8"
    "C 120\xEA",
    "Ni 0 to 100\xF8"
    "C   100\xEA",
    "Cu 25\xF8"
    "C 0 to 120\xF8"
    "C  ",
    "Cu 0\xF8"
    "C 0 to 120\xF8"
    "C   ",
    "T1 -50\xF8"
    "C to 150\xF8"
    "C",
};

namespace codec {
namespace {

// The codes jump from 0x06 to 0x0E while the list runs on from item 6 to item 7; this gap is the 7
// subtracted below.
constexpr int k6831Codes[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14};
constexpr int k6832Codes[] = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D};
constexpr int k6836Codes[] = {0x00, 0x01, 0x02, 0x03, 0x06};
constexpr int kRtdCodes[] = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C};
constexpr int k6836DisplayCodes[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

}  // namespace

constinit const FieldCodec kRange6831{"range", k6831Codes, k6831Ranges};
constinit const FieldCodec kRange6832{"range", k6832Codes, k6832Ranges};
constinit const FieldCodec kRange6836{"range", k6836Codes, k6836Ranges};
constinit const FieldCodec kRangeRtd{"range", kRtdCodes, kRtdRanges};
constinit const FieldCodec kRange6836Display{"range", k6836DisplayCodes, TextList(k6831Ranges).first(7)};

int range_6831_list_start(int range_code)
{
    const int i = kRange6831.index_of(range_code);
    if (i >= 0) return i;
    return range_code <= 7 ? range_code : range_code - 7;
}

int range_6836_list_start(int range_code)
{
    const int i = kRange6836.index_of(range_code);
    return i >= 0 ? i : range_code;
}

const char* range_6831_panel_text(int range_code)
{
    // 0x0E gives item 7, "T/C Type J". From 0x15 on the index is past the 14 texts and text_at
    // answers "".
    return text_at(TextList(k6831Ranges), range_code < 0x0E ? range_code : range_code - 7);
}

const char* input_range_text(int range_code)
{
    // The two code sets share no code, so the order of the two lookups does not affect the result.
    if (kRange6831.valid(range_code)) return kRange6831.text_of(range_code);
    return kRange6832.text_of(range_code);
}

}  // namespace codec

/*
 * Defines the text tables of the setup screens and two lookups that give "" instead of reading
 * outside a table. The tables are found by position, so the order of their items is part of their
 * meaning and must match the codes or indexes used with them. The header has to be included here:
 * without its extern declarations these const arrays would be local to this file.
 */
#include "setup/common/setup_texts.hpp"

// Padded to one width, so that a shorter text wipes a longer one drawn before it. Item 0 is
// BaudCode 3, which puts "9600" at code 6.
const char* const kBaudTexts[8] = {"1200  ", "2400  ", "4800  ", "9600  ", "19200 ", "38400 ", "57600 ", "115200"};
const char* const kFormatTexts[4] = {"Engineering unit", "% of FSR        ", "Twos complement ", "Ohms (\xEA)        "};
const char* const kChecksumTexts[2] = {"Disable", "Enable "};
const char* const kAlarmModeTexts[3] = {"Disable  ", "Momentary", "Latch    "};
const char* const kYesNoTexts[2] = {"Yes", "No "};
// Two runs of range codes joined without the gap: items 0 to 6 are codes 0x00 to 0x06, items 7 to
// 13 are 0x0E to 0x14.
const char* const k6831Ranges[14] = {
    "+/-15mV      ", "+/-50mV      ", "+/-100mV     ", "+/-500mV     ", "+/-1V        ",
    "+/-2.5V      ", "+/-20mA      ", "T/C Type J   ", "T/C Type K   ", "T/C Type T   ",
    "T/C Type E   ", "T/C Type R   ", "T/C Type S   ", "T/C Type B   ",
};
const char* const k6832Ranges[6] = {"+/-10V  ", "+/-5V   ", "+/-1V   ", "+/-500mV", "+/-150mV", "+/-20mA "};
// The first four items stand where they do in the 6831 table, but "+/-20mA" is item 4 here and
// item 6 there, so an index into this list is not always the range code.
const char* const k6836Ranges[5] = {"+/-15mV      ", "+/-50mV      ", "+/-100mV     ", "+/-500mV     ",
                                    "+/-20mA      "};
const char* const kOutputRanges[3] = {"0 to 20 mA ", "4 to 20 mA ", "0 to 10 V  "};
// The literals are split after \xF8, the degree sign, because a hexadecimal escape takes in all
// the hexadecimal digits that follow: an unsplit C would become part of it.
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
const char* const kCounterKinds[2] = {"Counter        ", "Frequency input"};
// From item 1 on each rate is twice the one before, 0.125 up to 128; item 0 means no ramp.
const char* const kCurrentSlewRates[12] = {
    "immediate changed ", " 0.125 mA/sec     ", " 0.250 mA/sec     ", " 0.500 mA/sec     ",
    "   1.0 mA/sec     ", "   2.0 mA/sec     ", "   4.0 mA/sec     ", "   8.0 mA/sec     ",
    "  16.0 mA/sec     ", "  32.0 mA/sec     ", "  64.0 mA/sec     ", " 128.0 mA/sec     ",
};
const char* const kVoltageSlewRates[12] = {
    "immediate changed ", " 0.0625 V/sec     ", " 0.1250 V/sec     ", " 0.2500 V/sec     ",
    " 0.5000 V/sec     ", "    1.0 V/sec     ", "    2.0 V/sec     ", "    4.0 V/sec     ",
    "    8.0 V/sec     ", "   16.0 V/sec     ", "   32.0 V/sec     ", "   64.0 V/sec     ",
};
const char* const kIntegrationTexts[2] = {"50 ms(60Hz)", "60 ms(50Hz)"};
const char* const kGateTimeTexts[2] = {"0.1 sec ", "1 sec   "};
const char* const kGateLevelTexts[3] = {"Low     ", "High    ", "None    "};
const char* const kEnableTexts[2] = {"Disable", "Enable "};
const char* const kDisplayFormatTexts[4] = {"Engineering unit", "% of FSR        ", "Twos complement ",
                                            "Linear mapping  "};

const char* text_at(TextList list, int index)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : "";
}

const char* input_range_text(int range_code)
{
    if (range_code >= 0x00 && range_code <= 0x06) return k6831Ranges[range_code];
    // Code 0x0E becomes item 7, "T/C Type J", and 0x14 item 13, the last.
    if (range_code >= 0x0E && range_code <= 0x14) return k6831Ranges[range_code - 7];
    if (range_code >= 0x08 && range_code <= 0x0D) return k6832Ranges[range_code - 8];
    return "";
}

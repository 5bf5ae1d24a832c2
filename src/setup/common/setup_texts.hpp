#pragma once
// The texts of the setup screens' pick lists and panels, trailing blanks included (code page 437).
#include <span>

using TextList = std::span<const char* const>;

extern const char* const kBaudTexts[8];       // BaudCode 3..10
extern const char* const kFormatTexts[4];     // the four data formats
extern const char* const kChecksumTexts[2];   // "Disable", "Enable "
extern const char* const kAlarmModeTexts[3];  // "Disable  ", "Momentary", "Latch    "
extern const char* const kYesNoTexts[2];      // "Yes", "No "
extern const char* const k6831Ranges[14];
extern const char* const k6832Ranges[6];
extern const char* const k6836Ranges[5];    // the pick list; the display uses the 6831 texts
extern const char* const kOutputRanges[3];  // RangeCode 0x30..0x32
extern const char* const kRtdRanges[13];    // RangeCode 0x20..0x2C
extern const char* const kCounterKinds[2];  // RangeCode 0x50, 0x51
extern const char* const kCurrentSlewRates[12];
extern const char* const kVoltageSlewRates[12];
extern const char* const kIntegrationTexts[2];
extern const char* const kGateTimeTexts[2];  // the counter module's lists
extern const char* const kGateLevelTexts[3];
extern const char* const kEnableTexts[2];         // "Disable", "Enable "
extern const char* const kDisplayFormatTexts[4];  // the 6834D's formats, 3 its linear mapping

// The item of a list at an index; "" for an index outside it, so a code the module never should have
// cannot read past a table.
const char* text_at(TextList list, int index);

// The range texts of the setup screens by RangeCode: the 6831 table for 0x00..0x06 and 0x0E..0x14
// (less 7 from 0x0E on), the 6832 table for 0x08..0x0D (less 8); "" for any other code.
const char* input_range_text(int range_code);

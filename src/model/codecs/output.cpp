/*
 * Holds the range and slew-rate texts of the analog outputs, and picks the slew-rate list that
 * fits a range.
 */
#include "model/codecs/output.hpp"

const char* const kOutputRanges[3] = {"0 to 20 mA ", "4 to 20 mA ", "0 to 10 V  "};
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

namespace codec {
namespace {
constexpr int kOutputCodes[] = {0x30, 0x31, 0x32};
}

constinit const FieldCodec kOutputRange{"range", kOutputCodes, kOutputRanges};

TextList slew_texts(int range_code)
{
    // Both lists have 12 items, but one index means different rates: item 1 is 0.125 mA/sec or
    // 0.0625 V/sec. A code outside the field gets the current list.
    return range_code == 0x32 ? TextList(kVoltageSlewRates) : TextList(kCurrentSlewRates);
}

}  // namespace codec

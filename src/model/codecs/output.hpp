#pragma once
// The output ranges and slew rates of the analog output modules (6841, 6844, a 7844 card's channels).
#include "model/codecs/field_codec.hpp"

extern const char* const kOutputRanges[3];  // RangeCode 0x30..0x32
extern const char* const kCurrentSlewRates[12];
extern const char* const kVoltageSlewRates[12];

namespace codec {

extern const FieldCodec kOutputRange;  // 0x30..0x32
// The slew-rate texts of a range: volts per second on 0 to 10 V (0x32), else milliamperes.
TextList slew_texts(int range_code);

}  // namespace codec

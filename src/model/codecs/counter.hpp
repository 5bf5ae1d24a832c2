#pragma once
// The counter module's lists: its input kind, gate time and gate level.
#include "model/codecs/field_codec.hpp"

extern const char* const kCounterKinds[2];  // RangeCode 0x50, 0x51
extern const char* const kGateTimeTexts[2];
extern const char* const kGateLevelTexts[3];

namespace codec {
extern const FieldCodec kCounterKind;  // 0x50 counter, 0x51 frequency
}

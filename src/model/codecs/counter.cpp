/*
 * Holds the counter module's screen texts and ties the two input kinds, in list order, to codes
 * 0x50 and 0x51.
 */
#include "model/codecs/counter.hpp"

const char* const kCounterKinds[2] = {"Counter        ", "Frequency input"};
const char* const kGateTimeTexts[2] = {"0.1 sec ", "1 sec   "};
const char* const kGateLevelTexts[3] = {"Low     ", "High    ", "None    "};

namespace codec {
namespace {
constexpr int kCounterKindCodes[] = {0x50, 0x51};
}
constinit const FieldCodec kCounterKind{"range", kCounterKindCodes, kCounterKinds};
}  // namespace codec

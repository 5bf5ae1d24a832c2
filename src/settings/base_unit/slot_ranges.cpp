#include "settings/base_unit/slot_ranges.hpp"

#include "link/base_unit_commands.hpp"
#include "model/codecs/analog_input.hpp"

namespace {
// The card has no copper or T1 sensors: the first ten RTD ranges.
constexpr std::size_t kCard7833Ranges = 10;

const FieldCodec* slot_range_field(std::uint8_t type)
{
    static const FieldCodec range_7833 = codec::kRangeRtd.first(kCard7833Ranges);
    switch (type) {
    case kCard7837: return &codec::kRange6832;
    case kCard7838: return &codec::kRange6831;
    case kCard7833: return &range_7833;
    }
    return nullptr;
}
}  // namespace

TextList slot_range_list(std::uint8_t type)
{
    const FieldCodec* field = slot_range_field(type);
    return field ? field->texts : TextList{};
}

int slot_range_index(std::uint8_t type, int code)
{
    const FieldCodec* field = slot_range_field(type);
    return field ? field->index_of(code) : -1;
}

int slot_range_code(std::uint8_t type, int index)
{
    const FieldCodec* field = slot_range_field(type);
    return field ? field->code_at(index) : 0;
}

const char* slot_range_name(std::uint8_t type, int range_code)
{
    return text_at(slot_range_list(type), slot_range_index(type, range_code));
}

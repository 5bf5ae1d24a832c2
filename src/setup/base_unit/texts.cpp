#include "setup/base_unit/texts.hpp"

#include "link/base_unit_commands.hpp"

const char* slot_title_format(std::uint8_t type)
{
    switch (type) {
    case kCard7837: return "Slot %1d TAVO-7837";
    case kCard7838: return "Slot %1d TAVO-7838";
    case kCard7833: return "Slot %1d TAVO-7833";
    case kCard7844: return "Slot %1d TAVO-7844";
    case kCard7870: return "Slot %1d TAVO-7870";
    case kCard7872: return "Slot %1d TAVO-7872";
    case kCard7871: return "Slot %1d TAVO-7871";
    case kCard7878: return "Slot %1d TAVO-7878";
    case kCard7876: return "Slot %1d TAVO-7876";
    case kCard7879: return "Slot %1d TAVO-7879";
    }
    return "Slot %1d         ";
}

TextList slot_range_list(std::uint8_t type)
{
    switch (type) {
    case kCard7837: return TextList(k6832Ranges);
    case kCard7838: return TextList(k6831Ranges);
    case kCard7833: return TextList(kRtdRanges, 10);  // the card has no copper or T1 sensors
    }
    return TextList{};
}

int slot_range_index(std::uint8_t type, int code)
{
    int index = -1;
    switch (type) {
    case kCard7837: index = code - 0x08; break;
    case kCard7838: index = code <= 0x06 ? code : code >= 0x0E ? code - 7 : -1; break;
    case kCard7833: index = code - 0x20; break;
    }
    return index >= 0 && index < int(slot_range_list(type).size()) ? index : -1;
}

int slot_range_code(std::uint8_t type, int index)
{
    switch (type) {
    case kCard7837: return index + 0x08;
    case kCard7838: return index >= 7 ? index + 7 : index;
    case kCard7833: return index + 0x20;
    }
    return 0;
}

const char* slot_range_name(std::uint8_t type, int range_code)
{
    return text_at(slot_range_list(type), slot_range_index(type, range_code));
}

const char* output_range_name(int range_byte) { return text_at(TextList(kOutputRanges), range_byte - '0'); }

const char* output_range_unit(int range_byte)
{
    if (range_byte == '0' || range_byte == '1') return "mA";
    if (range_byte == '2') return "V";
    return "";
}

TextList slew_rate_list(int range_byte)
{
    return range_byte == '2' ? TextList(kVoltageSlewRates) : TextList(kCurrentSlewRates);
}

/*
 * Turns a slot's type byte and an output channel's range byte into the texts the setup screens
 * show. These are plain lookups without state, and unknown bytes get a fallback too.
 */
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

// '0' is 0x30, so the sum is the byte itself: '2' looks up code 0x32.
const char* output_range_name(int range_byte) { return codec::kOutputRange.text_of(0x30 + range_byte - '0'); }

const char* output_range_unit(int range_byte)
{
    if (range_byte == '0' || range_byte == '1') return "mA";
    if (range_byte == '2') return "V";
    return "";
}

TextList slew_rate_list(int range_byte) { return codec::slew_texts(range_byte == '2' ? 0x32 : 0x30); }

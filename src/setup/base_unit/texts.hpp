#pragma once
// What the base unit's setup screens show of a slot: where its pane sits, its title, and the names of
// its ranges, formats and output units.
#include <cstdint>

#include "model/codecs/all.hpp"
#include "settings/base_unit/slot_ranges.hpp"

// Slot s has its pane at (x0, y0): columns x0..x0 + 39, rows y0..y0 + 9, two panes a row.
struct SlotPane {
    int x0;
    int y0;
};
constexpr SlotPane slot_pane(int slot) { return SlotPane{slot % 2 == 0 ? 1 : 41, slot / 2 == 0 ? 4 : 14}; }

// "Slot %1d TAVO-78xx" by slot type byte, "Slot %1d         " for an empty slot or an unknown card.
const char* slot_title_format(std::uint8_t type);

// An output channel's range byte '0', '1', '2': its name ("0 to 20 mA " ...), unit ("mA", "V") and
// slew-rate list (the voltage list for '2'). Other bytes: "", "" and the current list.
const char* output_range_name(int range_byte);
const char* output_range_unit(int range_byte);
TextList slew_rate_list(int range_byte);

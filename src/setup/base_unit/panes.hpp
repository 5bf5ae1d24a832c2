#pragma once
// The four slot panes of the base unit's setup screen: what each card shows and its live data.
#include <cstdint>

struct ModuleRecord;

// Masks a digital card's pane keeps between passes; a failed mask read leaves them as they were.
struct SlotMasks {
    std::uint16_t lock = 0;
    std::uint16_t direction = 0;  // 7870: bit set = the bit is an input
};

// What one read of a digital card gave: the masks and the three data bytes in reply order.
struct DigitalView {
    SlotMasks masks;
    std::uint8_t bytes[3] = {};
};

// The pane of slot s as the record describes its card: frame, title and static content.
void draw_slot_pane(int slot, const ModuleRecord& record);
// The title of slot s, light green on red while the slot is being chosen.
void draw_slot_title(int slot, const ModuleRecord& record, bool chosen);

// Where channel c of a 7844 shows its output in the pane of `slot` (the output page types it there
// too), and the wait of the read that fetches it.
int output_x(int slot);
int output_y(int slot, int channel);
constexpr int kOutputReadTimeout = 10;
// The output of channel c of the 7844 in `slot`, read and written at its place in the pane, white on
// light grey when it is the current channel. The value read goes into the output-value cache.
// False with "comm error" when it could not be read.
bool show_output_value(int address, int slot, int channel, bool current);

// One pass of the slot's live data.
void refresh_slot(int address, int slot, const ModuleRecord& record, SlotMasks& masks);

// The data of a digital card, `highlight` (a bit or relay, -1 none) white on red.
void draw_digital_values(int slot, std::uint8_t type, const DigitalView& view, int highlight);
// "comm error   " where the card's data would be.
void draw_digital_failure(int slot);

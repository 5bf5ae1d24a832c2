#pragma once
// The counter module's panels and texts: the configuration panel, the filter panel and the value texts.
#include "model/codecs/all.hpp"
#include "model/module_table.hpp"

extern const char* const kInputSignalTexts[2];  // "TTL input  ", "Photo input"
extern const char* const kCounterModeTexts[3];  // RangeCode 0x50..0x52
extern const char* const kDisplaySourceTexts[3];

const char* counter_mode_text(int range_code);
// The gate level (counter mode) or the frequency gate (frequency mode); "" in rpm mode.
const char* counter_gate_text(const ModuleRecord& r);

// Address, mode, gate, baud rate and checksum, rows 11 to 15 from column 4.
void show_counter_configuration_panel(int address, const ModuleRecord& r);
// The trigger levels (TTL input), and in counter mode the minimum widths and the filter state, at
// (x, y) downwards with the values at column x + 32.
void show_counter_filter_panel(const ModuleRecord& r, int x, int y, bool counter_mode);

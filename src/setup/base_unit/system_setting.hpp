#pragma once
// The base unit's own line of its setup screen (address, baud rate, checksum) and the "System
// setting" tab that changes its baud rate and checksum.

// Row 3: the labels and the working copy's values; `current` 0 the baud rate, 1 the checksum
// highlighted, -1 neither.
void draw_system_line(int address, int current = -1);

// The item loop over the baud rate and the checksum, then the confirmed write to the unit at
// `address` and its read-back. The module table takes the working copy only once the unit answered.
void base_system_setting(int address);

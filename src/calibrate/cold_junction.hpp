#pragma once
// The cold-junction sensor of a thermocouple input: a screen that keeps showing its temperature, and
// the offset calibration, for a single module and for a 7838 card in a base unit's slot (slot -1: the
// single module).

void read_cjc_screen(int address, int slot = -1);
void cjc_calibration(int address, int slot = -1);

// Reads of the temperature after an acknowledged offset, before the failure pop-up.
constexpr int kCjcReadBackTries = 100;
// The offset the user typed, held within -99.9 .. 99.9 degC; a text that is no number gives 0.
float cjc_offset_of(const char* text);

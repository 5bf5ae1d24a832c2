#pragma once
// The two steps every EEPROM write of the counter and logger pages shares: the Y/N question, and the
// "please wait" box while the module stores the setting.
#include "link/repeat.hpp"
#include "shell/toolkit.hpp"

// Writes the question in yellow on blue at (x, y) and reads keys until y, Y, n or N; every other key
// rings. True for yes.
bool ask_eeprom_write(int x, int y, const char* question = "Write setting to EEPROM of the module (Y/N)?");

// "Now ... is processing" and "Please wait a moment.... " in a yellow-on-blue box, flushed at once
// (the waits that follow do not look at the screen).
void open_processing_box(ScreenBox& box, const BoxLook& look, int x, int y1, int y2, const char* line1);

// The configuration read-back after a setting was stored: the module is silent while it writes its
// EEPROM. Bounded: 25 reads 288 ms apart (about 7 s at TimeoutCount 2), Esc between reads.
// Sent to 00 for a module in its INIT* state. True once it answered; on exhaustion the report is
// `fail_line1` / "Press any key to continue" at (20, 15).
bool configuration_read_back(int address, bool at_00, const char* fail_line1 = "Module does not answer");

constexpr const char* kPressAnyKey = "Press any key to continue";

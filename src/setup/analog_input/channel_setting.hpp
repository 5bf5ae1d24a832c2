#pragma once
// "Channel setting" of the eight-channel input modules: which channels the module reads.

// Edits `mask` (bit n = channel n) for the module at `address` and sends it on Enter; Esc, or a mask
// the module did not take, leaves `mask` as it was.
void edit_channel_setting(int address, int& mask);

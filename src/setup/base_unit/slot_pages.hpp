#pragma once
// The pages of one slot of the base unit at SelectedAddress, reached from its setup program's tabs and
// slot menu. Each edits SetupWorkingCopy and writes only after the user confirmed it.

// "I/O type": range, data format and integration time of an input card; a 7844 channel's range and
// slew rate.
void slot_module_setting(int address, int slot);
// "Channel setting": the channel enables of an input card.
void slot_channel_enable_page(int address, int slot);
// "Alarm": the high or low alarms of an input card's channels.
void slot_alarm_settings(int address, int slot);

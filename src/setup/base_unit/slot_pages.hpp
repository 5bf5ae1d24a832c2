#pragma once
// The pages of one slot of the session's base unit, reached from its setup program's tabs and slot
// menu. Each edits the session's working copy and writes only after the user confirmed it.
#include "shell/setup_skeleton.hpp"

// "I/O type": range, data format and integration time of an input card; a 7844 channel's range and
// slew rate.
void slot_module_setting(SetupSession& session, int slot);
// "Channel setting": the channel enables of an input card.
void slot_channel_enable_page(SetupSession& session, int slot);
// "Alarm": the high or low alarms of an input card's channels of the unit at `address`.
void slot_alarm_settings(int address, int slot);

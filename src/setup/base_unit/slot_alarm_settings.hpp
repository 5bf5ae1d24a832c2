#pragma once
// The table of the slot alarm settings (slot_alarm_settings in base_slot_pages.hpp).
#include <string>

#include "settings/base_unit/slot_alarm_read.hpp"

// A channel's line of the table on one side: 70 characters, written from column 4.
std::string channel_alarm_row(int channel, int side, const ChannelAlarm& alarm);

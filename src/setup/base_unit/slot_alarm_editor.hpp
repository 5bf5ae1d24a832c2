#pragma once
// The editor of one channel's alarm of a base unit's input card, one side at a time.
#include "settings/base_unit/slot_alarm_read.hpp"
#include "settings/base_unit/slot_alarm_write.hpp"

// The editor's box and its six items over `alarm` as read just before; after Esc, the EEPROM question
// and, on yes, the write. `alarm` keeps what the user chose.
void edit_channel_alarm(int address, int slot, int channel, int side, ChannelAlarm& alarm);

#pragma once
// One channel's alarm of a base unit's input card: its editor on one side, and the write to the unit.
#include "setup/slot_alarm_read.hpp"

// The editor's box and its six items over `alarm` as read just before; after Esc, the EEPROM question
// and, on yes, the write. `alarm` keeps what the user chose.
void edit_channel_alarm(int address, int slot, int channel, int side, ChannelAlarm& alarm);

enum class AlarmWrite { Complete, Stopped };

// Mode (none for a disabled state), enable, limit and output of the side, then the clear of both
// latches when asked; each with TimeoutCount 100, followed by the unit's busy time and its name read
// until it answers. A refused command shows its own message and the next ones still go out. Stopped:
// the unit never answered its name read within wait_for_slot_unit's bound (reported) or Esc was
// pressed; the rest is not sent.
AlarmWrite write_channel_alarm(int address, int slot, int channel, int side, const ChannelAlarm& alarm,
                               bool clear_latch);

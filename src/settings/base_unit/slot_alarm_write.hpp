#pragma once
// One side of a base-unit input channel's alarm written to the unit, without a screen: the alarm
// editor and a restore of a backup both write through it.
#include <functional>

#include "settings/base_unit/slot_alarm_read.hpp"

enum class AlarmWrite { Complete, Stopped };

// Told of a command the unit refused (the editor shows a message box); empty: nobody is told.
using AlarmFailure = std::function<void(const char* failure)>;

// Mode (none for a disabled state), enable, limit and output of the side, then the clear of both
// latches when asked; each with TimeoutCount 100, followed by the unit's busy time and its name read
// until it answers. A refused command is told to `report` and the next ones still go out. Stopped:
// the unit never answered its name read within wait_for_slot_unit's bound (reported) or Esc was
// pressed; the rest is not sent.
AlarmWrite write_channel_alarm(int address, int slot, int channel, int side, const ChannelAlarm& alarm,
                               bool clear_latch, const AlarmFailure& report);

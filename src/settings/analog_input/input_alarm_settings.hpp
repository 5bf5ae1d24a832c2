#pragma once
// The single-channel input alarm (mode, high and low limit) as one record: its read, its write, what
// differs between two records and the limits' valid values.
#include <optional>
#include <string>

#include "settings/common/setting_value.hpp"

struct InputAlarmSettings {
    std::optional<int> mode;  // 0 off, 1 momentary, 2 latching
    std::optional<Number> high_limit, low_limit;
};

InputAlarmSettings read_input_alarm_settings(int address);

// The changes at "alarm.mode", "alarm.high_limit", "alarm.low_limit".
void input_alarm_changes(SettingChanges& out, const InputAlarmSettings& wanted, const InputAlarmSettings& now);

// Each field that changed, as the alarm page sends it (the command, its busy time, the read-back);
// false when one was not taken.
bool write_input_alarm_settings(int address, const InputAlarmSettings& wanted, const ChangedAt& changed);

// Whether a limit fits the limit field of the range, in the scaled field when the display scales.
bool input_alarm_limit_fits(double v, int range_code, bool scaled);
std::string input_alarm_limit_field(int range_code);

#pragma once
// The 6836's alarm as one record: its read, its write, what differs between two records and the
// limits' valid values.
#include <optional>
#include <string>

#include "settings/common/setting_value.hpp"

struct GaugeSettings {
    std::optional<int> alarm_mode;  // 0 off, 1 momentary, 2 latching
    std::optional<Number> high_limit, low_limit;
    std::optional<Number> output;  // a reading of the moment: recorded, never written back
};

GaugeSettings read_gauge_settings(int address);

// The changes at "gauge.<field>".
void gauge_changes(SettingChanges& out, const GaugeSettings& wanted, const GaugeSettings& now);

// The mode and both limits as the alarm page writes them, each the wanted one else the module's, from
// `from`; false when a field is known to neither or a command was not taken.
bool write_gauge_settings(int address, int from, int range_code, const GaugeSettings& wanted, const GaugeSettings& now);

// The limits of a range code: what fits the limit field, and the field's name in a refusal.
bool gauge_limit_fits(int range_code, bool high, double v);
std::string gauge_limit_field(int range_code);

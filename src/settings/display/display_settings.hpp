#pragma once
// The 6834D's linear scaling as one record: its read, its write, what differs between two records and
// the fields' valid values.
#include <optional>
#include <string>

#include "settings/common/setting_value.hpp"

struct DisplaySettings {
    std::optional<bool> scaling;
    std::optional<Number> input_low, input_high;  // the module input limits
    std::optional<Number> scale_low, scale_high;  // what they are shown as
};

DisplaySettings read_display_settings(int address);

// The changes at "display.<field>".
void display_changes(SettingChanges& out, const DisplaySettings& wanted, const DisplaySettings& now);

// The whole scaling as the scaling page writes it, each field the wanted one else the module's, from
// `from` (00 for a module in its INIT* state); false when a field is known to neither or a step failed.
bool write_display_settings(int address, int from, const DisplaySettings& wanted, const DisplaySettings& now);

// The module input limits of a range code: what fits, and the field's name in a refusal.
bool display_input_limit_fits(int range_code, double v);
std::string display_input_limit_field(int range_code);
// The scaling range's field.
bool display_scale_fits(double v);
inline constexpr const char* kDisplayScaleField = "the scaling range (-19999..19999)";

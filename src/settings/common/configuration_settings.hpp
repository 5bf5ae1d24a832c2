#pragma once
// A module's configuration (input range, line rate, data format with its checksum bit) as one record:
// its read, its write, what differs between two records and the fields' valid values.
#include <optional>

#include "settings/common/setting_value.hpp"

struct ConfigurationSettings {
    std::optional<long long> range;  // absent on the base unit, which has none
    std::optional<long long> baud, format;
};

inline constexpr WholeRange kConfigurationRange{0, 0xFF};
inline constexpr WholeRange kConfigurationFormat{0, 0xFF};
WholeRange configuration_baud_range();

// The configuration of the module at `address` (its record filled by the search), asked at its wire
// address; absent when the read failed.
std::optional<ConfigurationSettings> read_configuration_settings(int address);

// The changes at "configuration.range", ".format" (without the checksum bit), ".checksum" and ".baud"
// (those two only in INIT* state); nothing for a record without a range.
void configuration_changes(SettingChanges& out, const ConfigurationSettings& wanted, const ConfigurationSettings& now);

// The configuration command with the wanted range; in INIT* state (`init`) with the wanted line rate and
// format, else the module's line rate and the wanted format with the module's checksum bit. What was
// written, for the module table; absent when a field is known to neither or the module did not take it.
std::optional<ConfigurationSettings> write_configuration_settings(int address, const ConfigurationSettings& wanted,
                                                                  const ConfigurationSettings& now, bool init);

#pragma once
// The fields of a settings record to and from a backup's JSON: a null or absent member is an absent
// field, an absent field is written as null.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "batch/restore.hpp"
#include "settings/analog_input/input_alarm_settings.hpp"
#include "settings/base_unit/slot_settings.hpp"
#include "settings/common/configuration_settings.hpp"
#include "settings/common/setting_value.hpp"
#include "settings/counter/counter_settings.hpp"
#include "settings/display/display_settings.hpp"
#include "settings/logger/logger_settings.hpp"
#include "settings/output/output_settings.hpp"
#include "settings/strain_gauge/gauge_settings.hpp"

// The member at key, the entry at i; null when there is none.
const nlohmann::ordered_json& json_at(const nlohmann::ordered_json& j, const char* key);
const nlohmann::ordered_json& json_item(const nlohmann::ordered_json& j, std::size_t i);

nlohmann::ordered_json json_of(const SettingValue& v);
template <class T>
nlohmann::ordered_json json_of(const std::optional<T>& v)
{
    return json_of(setting_value(v));
}

std::optional<Number> number_in(const nlohmann::ordered_json& j, const char* key);
std::optional<bool> boolean_in(const nlohmann::ordered_json& j, const char* key);
std::optional<std::string> text_in(const nlohmann::ordered_json& j, const char* key);
// An alarm mode by its name; absent for a text that names none.
std::optional<int> mode_in(const nlohmann::ordered_json& j, const char* key);
template <class T>
std::optional<T> whole_in(const nlohmann::ordered_json& j, const char* key)
{
    if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
    return j[key].get<T>();
}

// The changes as the restore prints them.
void add_differences(std::vector<Difference>& out, const SettingChanges& changes);
// The changes at or below `place`, as the writes ask for them.
ChangedAt changed_at(const std::vector<Difference>& diffs, bool init = false);

// Each family's block of a module's backup from its record (the backup), and the record of a module's
// block (`module`: a module of a backup, or what read_module_settings gave); a block the module does not
// hold gives a record with every field absent.
nlohmann::ordered_json configuration_json(const std::optional<ConfigurationSettings>& c);
ConfigurationSettings configuration_of(const nlohmann::ordered_json& module);
nlohmann::ordered_json input_alarm_json(const InputAlarmSettings& a);
InputAlarmSettings input_alarm_of(const nlohmann::ordered_json& module);
nlohmann::ordered_json display_json(const DisplaySettings& d);
DisplaySettings display_of(const nlohmann::ordered_json& module);
nlohmann::ordered_json gauge_json(const GaugeSettings& g);
GaugeSettings gauge_of(const nlohmann::ordered_json& module);
// A logger whose configuration was not read has "config": null in place of its five fields.
nlohmann::ordered_json logger_json(const LoggerSettings& l);
LoggerSettings logger_of(const nlohmann::ordered_json& module);
// `display`: a 6890D's block, with led and alarm_mode in place of alarm_enable.
nlohmann::ordered_json counter_json(const CounterSettings& c, bool display);
CounterSettings counter_of(const nlohmann::ordered_json& module);
// An output value as its text (null when not read); the 6844's channels.
nlohmann::ordered_json output_text_json(const std::optional<std::string>& text);
nlohmann::ordered_json output_channels_json(const OutputChannelsSettings& channels);
OutputChannelsSettings output_channels_of(const nlohmann::ordered_json& module);
nlohmann::ordered_json slots_json(const BaseUnitSettings& slots);
BaseUnitSettings slots_of(const nlohmann::ordered_json& module);

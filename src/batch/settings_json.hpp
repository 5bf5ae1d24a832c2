#pragma once
// The fields of a settings record to and from a backup's JSON: a null or absent member is an absent
// field, an absent field is written as null.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "batch/restore.hpp"
#include "settings/common/setting_value.hpp"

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

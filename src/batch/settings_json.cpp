#include "batch/settings_json.hpp"

#include "batch/restore_family.hpp"
#include "model/codecs/common.hpp"

using nlohmann::ordered_json;

namespace {

std::string value_text(const ordered_json& v)
{
    return v.is_null() ? "missing" : v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

ordered_json json_of(const SettingValue& v)
{
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* n = std::get_if<long long>(&v)) return std::int64_t(*n);
    if (const auto* x = std::get_if<Number>(&v))
        return x->whole ? ordered_json(std::int64_t(x->value)) : ordered_json(x->value);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return nullptr;
}

std::optional<Number> number_in(const ordered_json& j, const char* key)
{
    const ordered_json& v = json_at(j, key);
    if (!v.is_number()) return std::nullopt;
    return Number{v.get<double>(), v.is_number_integer()};
}

std::optional<bool> boolean_in(const ordered_json& j, const char* key)
{
    const ordered_json& v = json_at(j, key);
    return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt;
}

std::optional<std::string> text_in(const ordered_json& j, const char* key)
{
    const ordered_json& v = json_at(j, key);
    return v.is_string() ? std::optional<std::string>(v.get<std::string>()) : std::nullopt;
}

std::optional<int> mode_in(const ordered_json& j, const char* key)
{
    const ordered_json& v = json_at(j, key);
    const int mode = v.is_string() ? codec::alarm_mode_of(v.get<std::string>()) : -1;
    return mode >= 0 ? std::optional<int>(mode) : std::nullopt;
}

void add_differences(std::vector<Difference>& out, const SettingChanges& changes)
{
    for (const SettingChange& c : changes)
        out.push_back({c.place, value_text(json_of(c.module_value)), value_text(json_of(c.wanted_value)), c.init_only,
                       c.refused});
}

ChangedAt changed_at(const std::vector<Difference>& diffs, bool init)
{
    return [&diffs, init](const std::string& place) { return differs_at(diffs, place, init); };
}

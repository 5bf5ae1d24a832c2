#include "batch/restore_family.hpp"

#include <cstdio>

#include "batch/module_settings.hpp"
#include "batch/restore_counter.hpp"
#include "batch/restore_output_channels.hpp"
#include "batch/settings_json.hpp"
#include "model/module_table.hpp"
#include "settings/base_unit/slot_settings.hpp"
#include "settings/display/display_settings.hpp"
#include "settings/logger/logger_settings.hpp"
#include "settings/strain_gauge/gauge_settings.hpp"

using nlohmann::ordered_json;

namespace {

std::string value_text(const ordered_json& v)
{
    return v.is_null() ? "missing" : v.is_string() ? v.get<std::string>() : v.dump();
}

std::optional<SlotAlarmSideSettings> slot_side_of(const ordered_json& j)
{
    if (!j.is_object()) return std::nullopt;
    return SlotAlarmSideSettings{mode_in(j, "mode"), number_in(j, "limit")};
}

BaseUnitSettings slots_of(const ordered_json& module)
{
    BaseUnitSettings slots;
    const ordered_json& list = json_at(module, "slots");
    for (std::size_t s = 0; list.is_array() && s < list.size(); ++s) {
        const ordered_json& j = list[s];
        SlotSettings slot{whole_in<long long>(j, "type"),
                          whole_in<long long>(j, "range"),
                          whole_in<long long>(j, "format"),
                          whole_in<long long>(j, "channel_enable"),
                          {},
                          {}};
        const ordered_json& alarms = json_at(j, "alarms");
        for (std::size_t ch = 0; alarms.is_array() && ch < alarms.size(); ++ch)
            if (alarms[ch].is_object())
                slot.alarms.push_back(SlotAlarmSettings{slot_side_of(json_at(alarms[ch], "high")),
                                                        slot_side_of(json_at(alarms[ch], "low"))});
            else slot.alarms.push_back(std::nullopt);
        const ordered_json& channels = json_at(j, "channels");
        for (std::size_t ch = 0; channels.is_array() && ch < channels.size(); ++ch)
            if (channels[ch].is_object())
                slot.channels.push_back(SlotOutputSettings{whole_in<long long>(channels[ch], "range"),
                                                           whole_in<long long>(channels[ch], "config")});
            else slot.channels.push_back(std::nullopt);
        slots.push_back(slot);
    }
    return slots;
}

DisplaySettings display_of(const ordered_json& module)
{
    const ordered_json& d = json_at(module, "display");
    return {boolean_in(d, "scaling"), number_in(d, "input_low"), number_in(d, "input_high"), number_in(d, "scale_low"),
            number_in(d, "scale_high")};
}

GaugeSettings gauge_of(const ordered_json& module)
{
    const ordered_json& g = json_at(module, "gauge");
    return {mode_in(g, "alarm_mode"), number_in(g, "high_limit"), number_in(g, "low_limit"), number_in(g, "output")};
}

LoggerSettings logger_of(const ordered_json& module)
{
    const ordered_json& l = json_at(module, "logger");
    LoggerSettings r{whole_in<long long>(l, "interval"),     whole_in<long long>(l, "standalone"),
                     whole_in<long long>(l, "storage_mode"), whole_in<long long>(l, "channel_mask"),
                     whole_in<long long>(l, "record_mode"),  {}};
    const ordered_json& alarms = json_at(l, "alarms");
    for (std::size_t ch = 0; alarms.is_array() && ch < alarms.size(); ++ch)
        if (alarms[ch].is_object())
            r.alarms.push_back(LoggerAlarmSettings{number_in(alarms[ch], "high"), number_in(alarms[ch], "low")});
        else r.alarms.push_back(std::nullopt);
    return r;
}

}  // namespace

const ordered_json& json_at(const ordered_json& j, const char* key)
{
    static const ordered_json none;
    return j.is_object() && j.contains(key) ? j[key] : none;
}

const ordered_json& json_item(const ordered_json& j, std::size_t i)
{
    static const ordered_json none;
    return j.is_array() && i < j.size() ? j[i] : none;
}

bool differs_at(const std::vector<Difference>& diffs, const std::string& prefix, bool init)
{
    for (const Difference& d : diffs)
        if (d.refused.empty() && (init || !d.init_only) && d.place.rfind(prefix, 0) == 0) return true;
    return false;
}

const ordered_json& wanted(const ordered_json& file, const ordered_json& now, const char* key)
{
    const ordered_json& f = json_at(file, key);
    return f.is_null() ? json_at(now, key) : f;
}

bool all_present(std::initializer_list<const ordered_json*> values)
{
    for (const ordered_json* v : values)
        if (v->is_null()) return false;
    return true;
}

void compare_value(std::vector<Difference>& out, const std::string& place, const ordered_json& file,
                   const ordered_json& now, bool init_only)
{
    if (file.is_null() || file == now) return;
    // A limit of 7 and one of 7.0 are the same limit.
    if (file.is_number() && now.is_number() && file.get<double>() == now.get<double>()) return;
    out.push_back({place, value_text(now), value_text(file), init_only, {}});
}

void family_differences(std::vector<Difference>& out, const ordered_json& file, const ordered_json& now)
{
    if (json_at(file, "display").is_object()) {
        SettingChanges changes;
        display_changes(changes, display_of(file), display_of(now));
        add_differences(out, changes);
    }
    if (json_at(file, "gauge").is_object()) {
        SettingChanges changes;
        gauge_changes(changes, gauge_of(file), gauge_of(now));
        add_differences(out, changes);
    }
    if (json_at(file, "logger").is_object()) {
        SettingChanges changes;
        logger_changes(changes, logger_of(file), logger_of(now));
        add_differences(out, changes);
    }
    if (json_at(file, "slots").is_array()) {
        SettingChanges changes;
        base_unit_changes(changes, slots_of(file), slots_of(now));
        add_differences(out, changes);
    }
    counter_differences(out, file, now);
    output_channel_differences(out, file, now);
}

bool write_family(int address, const ordered_json& file, const ordered_json& now, const std::vector<Difference>& diffs)
{
    const int wire = wire_address(module_record(address), address);
    bool ok = true;
    if (differs_at(diffs, "display."))
        ok = write_display_settings(address, wire, display_of(file), display_of(now)) && ok;
    if (differs_at(diffs, "gauge."))
        ok =
            write_gauge_settings(address, wire, module_record(address).range_code, gauge_of(file), gauge_of(now)) && ok;
    if (differs_at(diffs, "logger."))
        ok = write_logger_settings(address, logger_of(file), logger_of(now), changed_at(diffs)) && ok;
    if (differs_at(diffs, "slots["))
        ok = write_base_unit_settings(address, wire, slots_of(file), slots_of(now), changed_at(diffs)) && ok;
    if (differs_at(diffs, "counter.")) ok = write_counter(address, wire, file, now, diffs) && ok;
    if (differs_at(diffs, "output.channels", wire == 0)) ok = write_output_channels(address, file, now, diffs) && ok;
    return ok;
}

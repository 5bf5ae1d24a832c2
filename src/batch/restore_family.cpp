#include "batch/restore_family.hpp"

#include <cstdio>

#include "batch/module_settings.hpp"
#include "batch/restore_counter.hpp"
#include "batch/restore_output_channels.hpp"
#include "batch/settings_json.hpp"
#include "link/base_unit_commands.hpp"
#include "model/module_table.hpp"
#include "settings/base_unit/slot_alarm_read.hpp"
#include "settings/base_unit/slot_alarm_write.hpp"
#include "settings/base_unit/slot_writes.hpp"
#include "settings/display/display_settings.hpp"
#include "settings/logger/logger_settings.hpp"
#include "settings/strain_gauge/gauge_settings.hpp"

using nlohmann::ordered_json;

namespace {

std::string value_text(const ordered_json& v)
{
    return v.is_null() ? "missing" : v.is_string() ? v.get<std::string>() : v.dump();
}

void compare_keys(std::vector<Difference>& out, const std::string& place, const ordered_json& file,
                  const ordered_json& now, std::initializer_list<const char*> keys)
{
    if (!file.is_object()) return;
    for (const char* key : keys) compare_value(out, place + "." + key, json_at(file, key), json_at(now, key));
}

std::string slot_place(std::size_t s) { return "slots[" + std::to_string(s) + "]"; }

void slot_differences(std::vector<Difference>& out, const ordered_json& file, const ordered_json& now)
{
    const ordered_json& fs = json_at(file, "slots");
    const ordered_json& ns = json_at(now, "slots");
    if (!fs.is_array()) return;
    for (std::size_t s = 0; s < fs.size(); ++s) {
        const ordered_json& f = fs[s];
        const ordered_json& n = json_item(ns, s);
        const std::string place = slot_place(s);
        const ordered_json& ft = json_at(f, "type");
        const ordered_json& nt = json_at(n, "type");
        if (ft.is_null() || nt.is_null()) continue;  // nothing to tell the cards apart by
        if (ft != nt) {
            out.push_back({place + ".type", value_text(nt), value_text(ft), false,
                           "the slot holds another card than the file's; nothing written to it"});
            continue;
        }
        compare_keys(out, place, f, n, {"range", "format", "channel_enable"});
        const ordered_json& fa = json_at(f, "alarms");
        for (std::size_t ch = 0; fa.is_array() && ch < fa.size(); ++ch)
            for (const char* side : {"high", "low"})
                compare_keys(out, place + ".alarms[" + std::to_string(ch) + "]." + side, json_at(fa[ch], side),
                             json_at(json_item(json_at(n, "alarms"), ch), side), {"mode", "limit"});
        const ordered_json& fc = json_at(f, "channels");
        for (std::size_t ch = 0; fc.is_array() && ch < fc.size(); ++ch)
            compare_keys(out, place + ".channels[" + std::to_string(ch) + "]", fc[ch],
                         json_item(json_at(n, "channels"), ch), {"range", "config"});
    }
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

bool write_slot_alarm_side(int address, int slot, int channel, int side, const ordered_json& file,
                           const ordered_json& now)
{
    const ordered_json &mode = wanted(file, now, "mode"), &limit = wanted(file, now, "limit");
    if (!all_present({&mode, &limit})) return false;
    ChannelAlarm alarm;
    // The output the alarm drives is no part of the backup: it goes back as the unit has it.
    if (read_channel_alarm(address, slot, channel, alarm) != 1) return false;
    alarm.state[side] = codec::alarm_mode_of(mode.get<std::string>());
    char text[32];
    std::snprintf(text, sizeof text, "%+.4f", limit.get<double>());
    alarm.limit[side] = text;
    return write_channel_alarm(address, slot, channel, side, alarm, false, {}) == AlarmWrite::Complete;
}

bool write_slot(int address, int wire, std::size_t s, const ordered_json& file, const ordered_json& now,
                const std::vector<Difference>& diffs)
{
    const std::string place = slot_place(s);
    const int slot = int(s);
    bool ok = true;
    if (differs_at(diffs, place + ".range") || differs_at(diffs, place + ".format")) {
        const ordered_json &range = wanted(file, now, "range"), &format = wanted(file, now, "format");
        if (!all_present({&range, &format})) return false;
        ok = send_slot_setting(address, slot, 0, false, range.get<int>(), format.get<int>(), nullptr) ==
             SlotSend::accepted;
    }
    if (differs_at(diffs, place + ".channel_enable"))
        ok = send_slot_channel_enable(address, slot, json_at(file, "channel_enable").get<int>(), wire) ==
                 SlotSend::accepted &&
             ok;
    const ordered_json& fa = json_at(file, "alarms");
    for (std::size_t ch = 0; fa.is_array() && ch < fa.size(); ++ch)
        for (int side : {kHighSide, kLowSide}) {
            const char* name = side == kHighSide ? "high" : "low";
            if (!differs_at(diffs, place + ".alarms[" + std::to_string(ch) + "]." + name)) continue;
            ok = write_slot_alarm_side(address, slot, int(ch), side, json_at(fa[ch], name),
                                       json_at(json_item(json_at(now, "alarms"), ch), name)) &&
                 ok;
        }
    const ordered_json& fc = json_at(file, "channels");
    for (std::size_t ch = 0; fc.is_array() && ch < fc.size(); ++ch) {
        if (!differs_at(diffs, place + ".channels[" + std::to_string(ch) + "]")) continue;
        const ordered_json& nc = json_item(json_at(now, "channels"), ch);
        const ordered_json &range = wanted(fc[ch], nc, "range"), &config = wanted(fc[ch], nc, "config");
        if (!all_present({&range, &config})) {
            ok = false;
            continue;
        }
        ok = send_slot_setting(address, slot, int(ch), true, range.get<int>(), config.get<int>(), nullptr) ==
                 SlotSend::accepted &&
             ok;
    }
    return ok;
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
    slot_differences(out, file, now);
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
    const ordered_json& fs = json_at(file, "slots");
    for (std::size_t s = 0; fs.is_array() && s < fs.size(); ++s)
        if (differs_at(diffs, slot_place(s) + "."))
            ok = write_slot(address, wire, s, fs[s], json_item(json_at(now, "slots"), s), diffs) && ok;
    if (differs_at(diffs, "counter.")) ok = write_counter(address, wire, file, now, diffs) && ok;
    if (differs_at(diffs, "output.channels", wire == 0)) ok = write_output_channels(address, file, now, diffs) && ok;
    return ok;
}

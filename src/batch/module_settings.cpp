#include "batch/module_settings.hpp"

#include <cstring>
#include <string>

#include "batch/module_json.hpp"
#include "batch/restore_counter.hpp"
#include "batch/restore_output_channels.hpp"
#include "batch/settings_json.hpp"
#include "link/base_unit_commands.hpp"
#include "link/general_commands.hpp"
#include "link/link_state.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "settings/base_unit/slot_settings.hpp"
#include "settings/common/configuration_settings.hpp"
#include "settings/display/display_settings.hpp"
#include "settings/logger/logger_settings.hpp"
#include "settings/strain_gauge/gauge_settings.hpp"

using nlohmann::ordered_json;

namespace {

// The wait of every read here: the longest a probe of the search allows a family read.
constexpr int kReadTimeout = 8;

ordered_json input_alarm(int address)
{
    const InputAlarmSettings a = read_input_alarm_settings(address);
    return {{"mode", a.mode ? ordered_json(codec::alarm_mode_name(*a.mode)) : ordered_json(nullptr)},
            {"high_limit", json_of(a.high_limit)},
            {"low_limit", json_of(a.low_limit)}};
}

ordered_json display_block(int address)
{
    const DisplaySettings d = read_display_settings(address);
    return {{"scaling", json_of(d.scaling)},
            {"input_low", json_of(d.input_low)},
            {"input_high", json_of(d.input_high)},
            {"scale_low", json_of(d.scale_low)},
            {"scale_high", json_of(d.scale_high)}};
}

ordered_json gauge_block(int address)
{
    const GaugeSettings g = read_gauge_settings(address);
    const auto mode = g.alarm_mode ? ordered_json(codec::alarm_mode_name(*g.alarm_mode)) : ordered_json(nullptr);
    return {{"alarm_mode", mode},
            {"high_limit", json_of(g.high_limit)},
            {"low_limit", json_of(g.low_limit)},
            {"output", json_of(g.output)}};
}

ordered_json logger_block(int address)
{
    const LoggerSettings r = read_logger_settings(address);
    ordered_json l;
    if (r.interval) {
        l["interval"] = json_of(r.interval);
        l["standalone"] = json_of(r.standalone);
        l["storage_mode"] = json_of(r.storage_mode);
        l["channel_mask"] = json_of(r.channel_mask);
        l["record_mode"] = json_of(r.record_mode);
    } else {
        l["config"] = nullptr;
    }
    l["alarms"] = ordered_json::array();
    for (const auto& a : r.alarms)
        if (a) l["alarms"].push_back({{"high", json_of(a->high)}, {"low", json_of(a->low)}});
        else l["alarms"].push_back(nullptr);
    return l;
}

ordered_json slot_alarm_side(const std::optional<SlotAlarmSideSettings>& side)
{
    const SlotAlarmSideSettings v = side.value_or(SlotAlarmSideSettings{});
    return {{"mode", v.mode ? ordered_json(codec::alarm_mode_name(*v.mode)) : ordered_json(nullptr)},
            {"limit", json_of(v.limit)}};
}

ordered_json base_slots(int address)
{
    ordered_json slots = ordered_json::array();
    const BaseUnitSettings read = read_base_unit_settings(address);
    for (std::size_t s = 0; s < read.size(); ++s) {
        const SlotSettings& r = read[s];
        ordered_json slot;
        slot["slot"] = s;
        slot["type"] = json_of(r.type);
        const std::uint8_t t = r.type ? std::uint8_t(*r.type) : 0;
        if (r.type && is_input_card(t)) {
            slot["range"] = json_of(r.range);
            slot["format"] = json_of(r.format);
            slot["channel_enable"] = json_of(r.channel_enable);
            ordered_json alarms = ordered_json::array();
            for (const auto& a : r.alarms) {
                const SlotAlarmSettings v = a.value_or(SlotAlarmSettings{});
                alarms.push_back({{"high", slot_alarm_side(v.high)}, {"low", slot_alarm_side(v.low)}});
            }
            slot["alarms"] = alarms;
        } else if (r.type && t == kCard7844) {
            ordered_json channels = ordered_json::array();
            for (const auto& c : r.channels)
                if (c) channels.push_back({{"range", json_of(c->range)}, {"config", json_of(c->config)}});
                else channels.push_back(nullptr);
            slot["channels"] = channels;
        }
        slots.push_back(slot);
    }
    return slots;
}

}  // namespace

ordered_json read_module_settings(int address)
{
    const ModuleRecord& r = module_record(address);
    // A module in its INIT* state talks without checksum, whatever its setting.
    const ScopedChecksum flag(module_checksum(address));
    const ScopedTimeout wait(kReadTimeout);
    const int m = r.model_code;
    ordered_json j;
    j["address"] = address;
    j["name"] = json_text(std::string_view(r.name, strnlen(r.name, sizeof r.name)));
    j["init"] = r.answers_at_00 == 1;
    std::string version;
    j["firmware"] = read_firmware_version(address, version) == 1 ? ordered_json(json_text(trimmed_reply(version)))
                                                                 : ordered_json(nullptr);

    if (m != model::M6844) {
        const auto c = read_configuration_settings(address);
        j["configuration"] = !c         ? ordered_json(nullptr)
                             : c->range ? ordered_json{{"range", *c->range}, {"baud", *c->baud}, {"format", *c->format}}
                                        : ordered_json{{"baud", *c->baud}, {"format", *c->format}};
    }
    if (has_input_alarm(m)) j["alarm"] = input_alarm(address);
    if (has_channel_enable(m)) j["channel_enable"] = json_of(read_channel_enable_settings(address));
    if (m == model::M6834D) j["display"] = display_block(address);
    if (m == model::M6836) j["gauge"] = gauge_block(address);
    if (m == model::M6890) {
        const bool display = r.led_config != -1;
        j["counter"] = counter_json(read_counter_settings(address, display), display);
    }
    if (m == model::M6838 && r.has_logger == 1) j["logger"] = logger_block(address);
    if (m == model::M6841) j["output"] = {{"value", output_text_json(read_output_value_settings(address))}};
    if (m == model::M6844) j["output"] = {{"channels", output_channels_json(read_output_channel_settings(address))}};
    if (m == model::M7800) j["slots"] = base_slots(address);
    return j;
}

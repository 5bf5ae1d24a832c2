#include "batch/module_json.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/base_unit_commands.hpp"
#include "link/code_tables.hpp"
#include "network/scan_mode.hpp"

namespace {

using nlohmann::json;

std::string trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A float's shortest text read as a double: 0.1f shows as 0.1, not 0.10000000149011612.
double number(float f)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

json pair_of(const float v[2]) { return json::array({number(v[0]), number(v[1])}); }
json pair_of(const std::uint32_t v[2]) { return json::array({v[0], v[1]}); }

json output_channels(const std::uint8_t range[4], const std::uint8_t config[4])
{
    json channels = json::array();
    for (int c = 0; c < 4; ++c) channels.push_back({{"range_code", range[c]}, {"config", config[c]}});
    return channels;
}

// The slot type byte as the card's model, null for an empty or unknown slot.
json card_of(std::uint8_t type)
{
    switch (type) {
    case kCard7833:
    case kCard7837:
    case kCard7838:
    case kCard7844:
    case kCard7870:
    case kCard7871:
    case kCard7872:
    case kCard7876:
    case kCard7878:
    case kCard7879: {
        char text[8];
        std::snprintf(text, sizeof text, "78%02X", type);
        return text;
    }
    default: return nullptr;
    }
}

json slots_of(const ModuleRecord& r)
{
    json slots = json::array();
    for (int s = 0; s < 4; ++s) {
        json slot = {{"slot", s},
                     {"type", r.slot_type[s]},
                     {"card", card_of(r.slot_type[s])},
                     {"range_code", r.slot_range[s]},
                     {"format", r.slot_format[s]},
                     {"channel_mask", r.slot_channel_mask[s]}};
        if (r.slot_type[s] == kCard7844) slot["channels"] = output_channels(r.ao_range[s], r.ao_config[s]);
        slots.push_back(slot);
    }
    return slots;
}

json alarm_of(const ModuleRecord& r)
{
    return {{"enabled", r.alarm_enabled != 0}, {"latch", r.alarm_latch != 0}, {"di", r.di_status}, {"do", r.do_status}};
}

}  // namespace

json module_json(const ModuleRecord& r)
{
    const int m = r.model_code;
    const int index = r.range_code + r.io_subtype;
    json j = {
        {"name", std::string(r.name, strnlen(r.name, sizeof r.name))},
        {"model_code", m},
        {"range_code", r.range_code},
        {"range", trimmed(cp437_to_utf8(range_name(index)))},
        {"unit", cp437_to_utf8(range_unit(index))},
        {"baud_code", r.baud_code},
        {"baud", baud_rate_of_code(r.baud_code)},
        {"data_format", r.data_format},
        {"format", trimmed(cp437_to_utf8(data_format_text(r.data_format)))},
        {"checksum", r.checksum != 0},
        {"init", r.answers_at_00 != 0},
        {"integration_time", r.integration_time},
        {"slew_code", r.slew_code},
        {"io_subtype", r.io_subtype},
    };
    const bool counter_mode = m == model::M6890 && r.range_code == 0x50;
    if (m == model::M6831 || m == model::M6832 || m == model::M6834D || m == model::M6836) {
        j["alarm"] = alarm_of(r);
        j["alarm"]["high"] = number(r.high_alarm);
        j["alarm"]["low"] = number(r.low_alarm);
    }
    if (counter_mode) {
        j["alarm"] = alarm_of(r);
        j["alarm"]["limits"] = pair_of(r.alarm_limit);
    }
    if (m == model::M6834D) {
        j["scaling_on"] = r.scaling_on;
        j["scaling_limits"] = {number(r.scaling_limits[0]), number(r.scaling_limits[1]), number(r.scaling_limits[2]),
                               number(r.scaling_limits[3])};
    }
    if (m == model::M6836) j["output_value"] = number(r.scaling_limits[3]);
    if (m == model::M6838) j["has_logger"] = r.has_logger != 0;
    if (m == model::M6890) {
        json c = {{"min_width", pair_of(r.min_width)},
                  {"trigger_level", pair_of(r.trigger_level)},
                  {"max_count", pair_of(r.max_count)},
                  {"led_config", r.led_config},
                  {"input_signal", r.input_signal}};
        if (counter_mode) {
            c["running"] = json::array({r.counter_running[0], r.counter_running[1]});
            c["gate_level"] = r.gate_level;
            c["filter_on"] = r.filter_on;
        } else {
            c["frequency_gate"] = r.frequency_gate;
        }
        j["counter"] = c;
    }
    if (m == model::M6844) j["channels"] = output_channels(r.ao_range[0], r.ao_config[0]);
    if (m == model::M7800) j["slots"] = slots_of(r);
    return j;
}

/*
 * Turns one filled module record into a JSON object without sending anything to the module.
 * module_json writes the keys common to all models, then adds blocks chosen by the model code, and
 * for a 6890 by the range code too. The helpers before it build the nested pieces and keep no
 * state between calls. The module's name goes through json_text, while range, unit and format
 * texts are converted from code page 437.
 */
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
    // to_chars writes no terminator, so one is added for strtod; the shortest form of a float
    // leaves ample room in 32 bytes. Infinity and NaN pass through, and the JSON library writes
    // them as null.
    const auto end = std::to_chars(text, text + sizeof text, f).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

json pair_of(const float v[2]) { return json::array({number(v[0]), number(v[1])}); }
json pair_of(const std::uint32_t v[2]) { return json::array({v[0], v[1]}); }

json output_channels(const std::uint8_t range[4], const std::uint8_t config[4])
{
    json channels = json::array();
    // The position in the array is the channel number; no key repeats it.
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
        // The byte's two hex digits end the name: 0x44 gives "7844". Only the listed types get
        // here, so an unknown byte never turns into an invented model.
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

// The limits are left to the caller, since their form differs: high and low for the analog models,
// a pair of counts for a 6890.
json alarm_of(const ModuleRecord& r)
{
    return {{"enabled", r.alarm_enabled != 0}, {"latch", r.alarm_latch != 0}, {"di", r.di_status}, {"do", r.do_status}};
}

// The length of the UTF-8 sequence at the start of s; 0 when it is none (a stray byte, an overlong
// form, a surrogate), as the JSON library judges it.
std::size_t utf8_length(std::string_view s)
{
    // Reads s[0], so s must not be empty; the loop in json_text sees to that.
    const auto c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return 1;
    std::size_t len = 0;
    std::uint32_t cp = 0;
    // C0 and C1 could only start overlong forms, and F5 upward would pass U+10FFFF, so neither is
    // accepted as a lead byte.
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07u;
    else return 0;
    if (s.size() < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = cp << 6 | (b & 0x3Fu);
    }
    // The lead byte alone does not rule these out: E0 80 80 is overlong, and ED A0 80 gives the
    // surrogate U+D800.
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return len;
}

}  // namespace

// The JSON library by default throws when it dumps a string that is not UTF-8, so outside text
// must pass through here first.
std::string json_text(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = utf8_length(bytes);
        if (n > 0) {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
            continue;
        }
        const auto b = static_cast<unsigned char>(bytes[0]);
        // Here b is at least 0x80, so two bytes always hold it: E9 becomes C3 A9, which is U+00E9.
        // Only this byte is dropped, and the next one is judged afresh.
        out += char(0xC0 | b >> 6);
        out += char(0x80 | (b & 0x3F));
        bytes.remove_prefix(1);
    }
    return out;
}

json module_json(const ModuleRecord& r)
{
    const int m = r.model_code;
    // The texts are looked up by this sum, while both parts are also written raw below.
    const int index = r.range_code + r.io_subtype;
    json j = {
        {"name", json_text(std::string_view(r.name, strnlen(r.name, sizeof r.name)))},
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
        // The block is assigned whole before the limits are added; the other order would wipe
        // them.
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
    // The same field is the fourth scaling limit of a 6834D, so its meaning depends on the model.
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
    // A 6844 keeps its channels in row 0 of the arrays that a 7800 indexes by slot.
    if (m == model::M6844) j["channels"] = output_channels(r.ao_range[0], r.ao_config[0]);
    if (m == model::M7800) j["slots"] = slots_of(r);
    return j;
}

/*
 * Converts each settings structure to its JSON block and back, and turns setting changes into the
 * texts and the place test a restore works with. The writing side gives null for a value that was
 * not read; the reading side takes a null, a missing key or a wrong kind as an empty optional, so
 * one bad field does not stop the rest. Lookups go through json_at and json_item, which give a
 * null value instead of failing, so they can be nested without checks between them.
 */
#include "batch/settings_json.hpp"

#include "batch/module_json.hpp"
#include "batch/restore_family.hpp"
#include "link/base_unit_commands.hpp"
#include "model/codecs/common.hpp"

using nlohmann::ordered_json;

namespace {

std::string value_text(const ordered_json& v)
{
    // A string is taken as it is because dump() would put quotes around it; the string "abc" shows
    // as abc, the number 5 as 5 and null as missing.
    return v.is_null() ? "missing" : v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

// Tries the kinds a setting can hold one after the other; a value that holds none of them becomes
// null.
ordered_json json_of(const SettingValue& v)
{
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* n = std::get_if<long long>(&v)) return std::int64_t(*n);
    // A whole Number is written as an integer: 5 comes out as 5, not 5.0, while 2.5 stays a
    // fraction.
    if (const auto* x = std::get_if<Number>(&v))
        return x->whole ? ordered_json(std::int64_t(x->value)) : ordered_json(x->value);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return nullptr;
}

std::optional<Number> number_in(const ordered_json& j, const char* key)
{
    const ordered_json& v = json_at(j, key);
    if (!v.is_number()) return std::nullopt;
    // The second field remembers how the number was written: 10 is whole, 10.0 is not. json_of
    // uses it to write the same form again.
    return Number{v.get<double>(), v.is_number_integer()};
}

// Only a JSON true or false counts; 1 or "true" gives an empty result, without conversion.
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
    // A value that is not a string gets -1, the same path as a name the codec answers with a
    // negative number, so both end as an empty optional.
    const int mode = v.is_string() ? codec::alarm_mode_of(v.get<std::string>()) : -1;
    return mode >= 0 ? std::optional<int>(mode) : std::nullopt;
}

void add_differences(std::vector<Difference>& out, const SettingChanges& changes)
{
    // The module's present value comes first and the wanted one second, both as text; a value that
    // json_of makes null reads "missing".
    for (const SettingChange& c : changes)
        out.push_back({c.place, value_text(json_of(c.module_value)), value_text(json_of(c.wanted_value)), c.init_only,
                       c.refused});
}

ChangedAt changed_at(const std::vector<Difference>& diffs, bool init)
{
    // The list is captured by reference and init by value, so the returned function must not be
    // used after diffs is gone.
    return [&diffs, init](const std::string& place) { return differs_at(diffs, place, init); };
}

const ordered_json& json_at(const ordered_json& j, const char* key)
{
    // The result is a reference, so the null fallback has to outlive the call, hence static. The
    // contains test must come first, as [] on a const object must not be given a missing key.
    static const ordered_json none;
    return j.is_object() && j.contains(key) ? j[key] : none;
}

const ordered_json& json_item(const ordered_json& j, std::size_t i)
{
    static const ordered_json none;
    // An index equal to the size is already outside: in a list of 2, item 1 is found and item 2
    // gives null.
    return j.is_array() && i < j.size() ? j[i] : none;
}

ordered_json configuration_json(const std::optional<ConfigurationSettings>& c)
{
    if (!c) return nullptr;
    // With no range the key is left out altogether, while an empty baud or format keeps its key;
    // no settings at all make the whole block null.
    if (!c->range) return {{"baud", json_of(c->baud)}, {"format", json_of(c->format)}};
    return {{"range", json_of(c->range)}, {"baud", json_of(c->baud)}, {"format", json_of(c->format)}};
}

ConfigurationSettings configuration_of(const ordered_json& module)
{
    const ordered_json& c = json_at(module, "configuration");
    // The values fill the structure by position, so their order has to follow the order of its
    // fields.
    return {whole_in<long long>(c, "range"), whole_in<long long>(c, "baud"), whole_in<long long>(c, "format")};
}

InputAlarmSettings input_alarm_of(const ordered_json& module)
{
    const ordered_json& a = json_at(module, "alarm");
    return {mode_in(a, "mode"), number_in(a, "high_limit"), number_in(a, "low_limit")};
}

ordered_json input_alarm_json(const InputAlarmSettings& a)
{
    // Both branches are made ordered_json because a name and nullptr share no common type. An
    // empty mode is written as null, which mode_in reads back as empty.
    return {{"mode", a.mode ? ordered_json(codec::alarm_mode_name(*a.mode)) : ordered_json(nullptr)},
            {"high_limit", json_of(a.high_limit)},
            {"low_limit", json_of(a.low_limit)}};
}

ordered_json display_json(const DisplaySettings& d)
{
    return {{"scaling", json_of(d.scaling)},
            {"input_low", json_of(d.input_low)},
            {"input_high", json_of(d.input_high)},
            {"scale_low", json_of(d.scale_low)},
            {"scale_high", json_of(d.scale_high)}};
}

ordered_json gauge_json(const GaugeSettings& g)
{
    const auto mode = g.alarm_mode ? ordered_json(codec::alarm_mode_name(*g.alarm_mode)) : ordered_json(nullptr);
    return {{"alarm_mode", mode},
            {"high_limit", json_of(g.high_limit)},
            {"low_limit", json_of(g.low_limit)},
            {"output", json_of(g.output)}};
}

ordered_json logger_json(const LoggerSettings& r)
{
    ordered_json l;
    // The interval stands for the whole configuration: without it none of the five values is
    // written and "config" is null instead. logger_of then finds the five keys missing.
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
    // A null holds the place of an unread channel, so the index remains the channel number: with
    // only channel 1 read the list is null, then its limits.
    for (const auto& a : r.alarms)
        if (a) l["alarms"].push_back({{"high", json_of(a->high)}, {"low", json_of(a->low)}});
        else l["alarms"].push_back(nullptr);
    return l;
}

namespace {

// A side that was not read is written as an object with a null mode and limit. slot_side_of
// therefore reads it back as a side that is present but has two empty fields.
ordered_json slot_alarm_side(const std::optional<SlotAlarmSideSettings>& side)
{
    const SlotAlarmSideSettings v = side.value_or(SlotAlarmSideSettings{});
    return {{"mode", v.mode ? ordered_json(codec::alarm_mode_name(*v.mode)) : ordered_json(nullptr)},
            {"limit", json_of(v.limit)}};
}

}  // namespace

ordered_json slots_json(const BaseUnitSettings& read)
{
    ordered_json slots = ordered_json::array();
    for (std::size_t s = 0; s < read.size(); ++s) {
        const SlotSettings& r = read[s];
        ordered_json slot;
        // The slot number is the position in the list; slots_of goes by position too and does not
        // read this key back.
        slot["slot"] = s;
        slot["type"] = json_of(r.type);
        const std::uint8_t t = r.type ? std::uint8_t(*r.type) : 0;
        // The type decides which keys follow: an input card gets range, format, enable and alarms,
        // a kCard7844 its channels. Any other slot, or one whose type was not read, keeps just its
        // number and type.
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
            // Unlike the alarms above, an unread channel is a plain null here, which slots_of
            // turns into an unset channel again.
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

ordered_json counter_json(const CounterSettings& c, bool display)
{
    ordered_json j;
    // The first push_back turns the still null "counters" entry into an array.
    for (const OneCounterSettings& one : c.counters)
        j["counters"].push_back({{"running", json_of(one.running)},
                                 {"max_count", json_of(one.max_count)},
                                 {"preset", json_of(one.preset)},
                                 {"alarm_limit", json_of(one.alarm_limit)}});
    j["trigger_high"] = json_of(c.trigger_high);
    j["min_width_high"] = json_of(c.min_width_high);
    j["trigger_low"] = json_of(c.trigger_low);
    j["min_width_low"] = json_of(c.min_width_low);
    j["gate_level"] = json_of(c.gate_level);
    j["filter"] = json_of(c.filter);
    j["input_signal"] = json_of(c.input_signal);
    // The two kinds of counter differ in their keys: with a display there are "led" and
    // "alarm_mode", without one "alarm_enable". counter_of asks for all three and leaves the
    // absent ones empty.
    if (display) j["led"] = json_of(c.led);
    if (display)
        j["alarm_mode"] = c.alarm_mode ? ordered_json(codec::alarm_mode_name(*c.alarm_mode)) : ordered_json(nullptr);
    else j["alarm_enable"] = json_of(c.alarm_enable);
    return j;
}

ordered_json output_text_json(const std::optional<std::string>& text)
{
    // The text comes from outside the program, so json_text prepares it for JSON, which has to be
    // UTF-8.
    return text ? ordered_json(json_text(*text)) : ordered_json(nullptr);
}

ordered_json output_channels_json(const OutputChannelsSettings& channels)
{
    ordered_json j = ordered_json::array();
    for (const auto& c : channels) {
        // An unread channel becomes an object with four nulls, so reading it back gives a channel
        // that is set but has empty fields.
        const OutputChannelSettings one = c.value_or(OutputChannelSettings{});
        j.push_back({{"range", json_of(one.range)},
                     {"baud", json_of(one.baud)},
                     {"config", json_of(one.config)},
                     {"value", output_text_json(one.value)}});
    }
    return j;
}

namespace {

std::optional<SlotAlarmSideSettings> slot_side_of(const ordered_json& j)
{
    // Anything but an object, a missing side included, gives no side at all.
    if (!j.is_object()) return std::nullopt;
    return SlotAlarmSideSettings{mode_in(j, "mode"), number_in(j, "limit")};
}

}  // namespace

BaseUnitSettings slots_of(const ordered_json& module)
{
    BaseUnitSettings slots;
    const ordered_json& list = json_at(module, "slots");
    // The array test belongs in the condition because size() also counts the members of an object,
    // which cannot be indexed by number.
    for (std::size_t s = 0; list.is_array() && s < list.size(); ++s) {
        const ordered_json& j = list[s];
        // Every key is looked up whatever the card type; those the type does not have simply stay
        // empty. The two empty lists are filled below.
        SlotSettings slot{whole_in<long long>(j, "type"),
                          whole_in<long long>(j, "range"),
                          whole_in<long long>(j, "format"),
                          whole_in<long long>(j, "channel_enable"),
                          {},
                          {}};
        const ordered_json& alarms = json_at(j, "alarms");
        // Each entry adds exactly one element, set or unset, so a null in the middle does not move
        // later alarms to a lower channel.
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
    // Filled by position: all four limits have the same type, so a swapped pair would compile and
    // restore the wrong limit.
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
    // An entry that is not an object is kept as an unset channel, the counterpart of the null
    // logger_json writes.
    for (std::size_t ch = 0; alarms.is_array() && ch < alarms.size(); ++ch)
        if (alarms[ch].is_object())
            r.alarms.push_back(LoggerAlarmSettings{number_in(alarms[ch], "high"), number_in(alarms[ch], "low")});
        else r.alarms.push_back(std::nullopt);
    return r;
}

CounterSettings counter_of(const ordered_json& module)
{
    const ordered_json& k = json_at(module, "counter");
    CounterSettings c;
    for (std::size_t n = 0; n < kCounters; ++n) {
        // The count is fixed by kCounters: a shorter list gives null items and so empty fields,
        // and entries beyond the count are ignored.
        const ordered_json& one = json_item(json_at(k, "counters"), n);
        c.counters[n] = {whole_in<long long>(one, "running"), whole_in<long long>(one, "max_count"),
                         number_in(one, "preset"), number_in(one, "alarm_limit")};
    }
    // Trigger levels are read as numbers that may have a fraction, the widths and the codes below
    // as whole numbers.
    c.trigger_high = number_in(k, "trigger_high");
    c.trigger_low = number_in(k, "trigger_low");
    c.min_width_high = whole_in<long long>(k, "min_width_high");
    c.min_width_low = whole_in<long long>(k, "min_width_low");
    c.gate_level = whole_in<long long>(k, "gate_level");
    c.filter = whole_in<long long>(k, "filter");
    c.input_signal = whole_in<long long>(k, "input_signal");
    c.led = whole_in<long long>(k, "led");
    c.alarm_mode = mode_in(k, "alarm_mode");
    c.alarm_enable = whole_in<long long>(k, "alarm_enable");
    return c;
}

OutputChannelsSettings output_channels_of(const ordered_json& module)
{
    const ordered_json& channels = json_at(json_at(module, "output"), "channels");
    OutputChannelsSettings r;
    // The result has a fixed number of channels, so a short or missing list leaves the remaining
    // ones unset and surplus entries are not read.
    for (std::size_t c = 0; c < kOutputChannels; ++c) {
        const ordered_json& one = json_item(channels, c);
        if (one.is_object())
            r[c] = OutputChannelSettings{whole_in<long long>(one, "range"), whole_in<long long>(one, "baud"),
                                         whole_in<long long>(one, "config"), text_in(one, "value")};
    }
    return r;
}

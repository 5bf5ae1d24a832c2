/*
 * Converts a module's counter settings between backup JSON and the CounterSettings record, and
 * hands the records to the counter settings functions that compare and write them. Reading and
 * building use the same keys, so a key renamed in one direction must be renamed in the other. The
 * comparison appends Difference entries, and the write takes that list to select what is sent, so
 * comparing comes first.
 */
#include "batch/restore_counter.hpp"

#include "batch/restore_family.hpp"
#include "batch/settings_json.hpp"
#include "model/codecs/common.hpp"
#include "settings/counter/counter_settings.hpp"

using nlohmann::ordered_json;

namespace {

bool has_display(const ordered_json& file) { return json_at(file, "name") == "6890D"; }

// A range that is not an integer, null included, gives -1, which goes to counter_changes as the
// mode.
int mode_of(const ordered_json& file)
{
    const ordered_json& r = json_at(json_at(file, "configuration"), "range");
    return r.is_number_integer() ? r.get<int>() : -1;
}

CounterSettings counter_of(const ordered_json& module)
{
    const ordered_json& k = json_at(module, "counter");
    CounterSettings c;
    // Runs over kCounters rather than the list's own length, so the record is filled index by
    // index even from a shorter list.
    for (std::size_t n = 0; n < kCounters; ++n) {
        const ordered_json& one = json_item(json_at(k, "counters"), n);
        c.counters[n] = {whole_in<long long>(one, "running"), whole_in<long long>(one, "max_count"),
                         number_in(one, "preset"), number_in(one, "alarm_limit")};
    }
    c.trigger_high = number_in(k, "trigger_high");
    c.trigger_low = number_in(k, "trigger_low");
    c.min_width_high = whole_in<long long>(k, "min_width_high");
    c.min_width_low = whole_in<long long>(k, "min_width_low");
    c.gate_level = whole_in<long long>(k, "gate_level");
    c.filter = whole_in<long long>(k, "filter");
    c.input_signal = whole_in<long long>(k, "input_signal");
    c.led = whole_in<long long>(k, "led");
    // Both alarm keys are read whatever the model, though counter_json writes only one of them:
    // alarm_mode with a display, alarm_enable without.
    c.alarm_mode = mode_in(k, "alarm_mode");
    c.alarm_enable = whole_in<long long>(k, "alarm_enable");
    return c;
}

}  // namespace

// ordered_json keeps insertion order, so the order of these statements is the order of the keys in
// the backup.
ordered_json counter_json(const CounterSettings& c, bool display)
{
    ordered_json j;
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
    if (display) j["led"] = json_of(c.led);
    // The mode is stored by name; an unset one becomes null, which keeps the key present.
    if (display)
        j["alarm_mode"] = c.alarm_mode ? ordered_json(codec::alarm_mode_name(*c.alarm_mode)) : ordered_json(nullptr);
    else j["alarm_enable"] = json_of(c.alarm_enable);
    return j;
}

void counter_differences(std::vector<Difference>& out, const ordered_json& file, const ordered_json& now)
{
    if (!json_at(file, "counter").is_object()) return;
    SettingChanges changes;
    // Model and mode both come from the file, not from now, so the file decides which settings are
    // compared.
    counter_changes(changes, counter_of(file), counter_of(now), has_display(file), mode_of(file));
    add_differences(out, changes);
}

bool write_counter(int address, int from, const ordered_json& file, const ordered_json& now,
                   const std::vector<Difference>& diffs)
{
    return write_counter_settings(address, from, counter_of(file), counter_of(now), has_display(file),
                                  changed_at(diffs));
}

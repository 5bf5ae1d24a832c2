#include "batch/restore_counter.hpp"

#include <string>

#include "batch/module_settings.hpp"
#include "batch/restore_family.hpp"
#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "settings/common/setting_step.hpp"
#include "settings/counter/counter_writes.hpp"

using nlohmann::ordered_json;

namespace {

bool has_display(const ordered_json& file) { return json_at(file, "name") == "6890D"; }

int mode_of(const ordered_json& file)
{
    const ordered_json& r = json_at(json_at(file, "configuration"), "range");
    return r.is_number_integer() ? r.get<int>() : -1;
}

std::string counter_place(int n) { return "counter.counters[" + std::to_string(n) + "]"; }

bool one_setting(int from, const std::function<int()>& command)
{
    return run_setting_step(command, 0, from, nullptr) == SettingStep::done;
}

std::uint32_t count_value(const ordered_json& v) { return std::uint32_t(v.get<double>()); }

}  // namespace

void counter_differences(std::vector<Difference>& out, const ordered_json& file, const ordered_json& now)
{
    const ordered_json& f = json_at(file, "counter");
    if (!f.is_object()) return;
    const ordered_json& n = json_at(now, "counter");
    const auto compare = [&](const char* key) {
        compare_value(out, std::string("counter.") + key, json_at(f, key), json_at(n, key));
    };
    const int mode = mode_of(file);
    compare("input_signal");
    if (has_display(file) && mode != kRpmMode) compare("led");
    if (mode != kCounterMode) return;
    // The trigger levels are the TTL input's: with the photo input no page writes them.
    if (wanted(f, n, "input_signal") == 0) {
        compare("trigger_high");
        compare("trigger_low");
    }
    compare("min_width_high");
    compare("min_width_low");
    compare("filter");
    compare("gate_level");
    for (int c = 0; c < 2; ++c) {
        const ordered_json& fc = json_item(json_at(f, "counters"), std::size_t(c));
        const ordered_json& nc = json_item(json_at(n, "counters"), std::size_t(c));
        // The 6890D's forms have no preset: there it is a reading, recorded only.
        for (const char* key : {"running", "max_count", "alarm_limit", "preset"})
            if (std::string(key) != "preset" || !has_display(file))
                compare_value(out, counter_place(c) + "." + key, json_at(fc, key), json_at(nc, key));
    }
    compare(has_display(file) ? "alarm_mode" : "alarm_enable");
}

bool write_counter(int address, int from, const ordered_json& file, const ordered_json& now,
                   const std::vector<Difference>& diffs)
{
    const ordered_json& f = json_at(file, "counter");
    const ordered_json& n = json_at(now, "counter");
    const bool display = has_display(file);
    bool ok = true;
    // The input first: the filter page sends the trigger levels only for the TTL input.
    if (differs_at(diffs, "counter.input_signal")) {
        const int signal = f["input_signal"].get<int>();
        ok = one_setting(from, [&] { return set_input_signal(address, signal); });
    }
    if (differs_at(diffs, "counter.trigger_") || differs_at(diffs, "counter.min_width_") ||
        differs_at(diffs, "counter.filter")) {
        const ordered_json &th = wanted(f, n, "trigger_high"), &tl = wanted(f, n, "trigger_low"),
                           &wh = wanted(f, n, "min_width_high"), &wl = wanted(f, n, "min_width_low"),
                           &fl = wanted(f, n, "filter");
        if (!all_present({&th, &tl, &wh, &wl, &fl})) return false;
        const CounterFilter filter{differs_at(diffs, "counter.trigger_"),
                                   th.get<float>(),
                                   tl.get<float>(),
                                   wh.get<long>(),
                                   wl.get<long>(),
                                   fl.get<int>()};
        const char* failure = nullptr;
        ok = write_counter_filter(address, from, filter, nullptr, failure) == FilterWrite::done && ok;
    }
    if (differs_at(diffs, "counter.gate_level")) {
        const int gate = f["gate_level"].get<int>();
        ok = one_setting(from, [&] { return set_gate_level(address, gate); }) && ok;
    }
    // Each counter's settings in its form's order, then the alarm enables.
    std::vector<CounterStep> steps;
    for (int c = 0; c < 2; ++c) {
        const std::string place = counter_place(c);
        const ordered_json& fc = json_item(json_at(f, "counters"), std::size_t(c));
        if (differs_at(diffs, place + ".running"))
            steps.push_back(counter_run_step(address, c, fc["running"].get<int>(), ""));
        if (differs_at(diffs, place + ".max_count"))
            steps.push_back(counter_max_step(address, c, fc["max_count"].get<std::uint32_t>(), !(display && c == 1)));
        if (differs_at(diffs, place + ".alarm_limit"))
            steps.push_back(counter_limit_step(address, c, count_value(fc["alarm_limit"]), ""));
        if (differs_at(diffs, place + ".preset"))
            steps.push_back(counter_preset_step(address, c, count_value(fc["preset"]), ""));
    }
    if (differs_at(diffs, "counter.alarm_mode"))
        steps.push_back(counter_alarm_mode_step(address, codec::alarm_mode_of(f["alarm_mode"].get<std::string>())));
    if (differs_at(diffs, "counter.alarm_enable")) {
        const int flags = f["alarm_enable"].get<int>();
        const ordered_json& had = json_at(n, "alarm_enable");
        for (int c = 0; c < 2; ++c)
            if (had.is_null() || ((had.get<int>() ^ flags) >> c & 1))
                steps.push_back(counter_alarm_state_step(address, c, flags));
    }
    if (!steps.empty()) ok = run_counter_steps(steps, from, nullptr, {}) && ok;
    if (differs_at(diffs, "counter.led")) {
        const int source = f["led"].get<int>();
        ok = one_setting(from, [&] { return set_display_mode(address, source); }) && ok;
    }
    return ok;
}

#include "settings/analog_input/input_alarm_settings.hpp"

#include <cstdio>

#include "link/alarm_commands.hpp"
#include "link/code_tables.hpp"
#include "link/link_state.hpp"
#include "link/value_fields.hpp"
#include "model/codecs/common.hpp"
#include "model/module_table.hpp"
#include "settings/common/setting_step.hpp"

namespace {

// The busy times the alarm page gives the same commands.
constexpr int kAlarmModeUnits = 100;
constexpr int kAlarmLimitUnits = 200;

}  // namespace

InputAlarmSettings read_input_alarm_settings(int address)
{
    InputAlarmSettings a;
    int di = 0, dout = 0, on = 0, latch = 0;
    if (read_alarm_and_dio(address, di, dout, on, latch) == 1) a.mode = codec::alarm_mode_of_record(on, latch);
    std::string text;
    a.high_limit = decimal_reply(read_alarm_limit(address, text, LimitSide::high), text);
    a.low_limit = decimal_reply(read_alarm_limit(address, text, LimitSide::low), text);
    return a;
}

void input_alarm_changes(SettingChanges& out, const InputAlarmSettings& wanted, const InputAlarmSettings& now)
{
    compare_mode(out, "alarm.mode", wanted.mode, now.mode);
    compare_setting(out, "alarm.high_limit", wanted.high_limit, now.high_limit);
    compare_setting(out, "alarm.low_limit", wanted.low_limit, now.low_limit);
}

bool write_input_alarm_settings(int address, const InputAlarmSettings& wanted, const ChangedAt& changed)
{
    const ModuleRecord& r = module_record(address);
    const int wire = wire_address(r, address);
    bool ok = true;
    if (changed("alarm.mode") && wanted.mode) {
        const int mode = *wanted.mode;
        ok = run_setting_step([&] { return set_alarm_mode(address, mode); }, kAlarmModeUnits, wire, nullptr) ==
             SettingStep::done;
    }
    for (const bool high : {true, false}) {
        const std::optional<Number>& limit = high ? wanted.high_limit : wanted.low_limit;
        if (!changed(high ? "alarm.high_limit" : "alarm.low_limit") || !limit) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%f", limit->value);
        const SettingStep s = run_setting_step(
            [&] { return set_alarm_limit(address, text, r.range_code, high ? LimitSide::high : LimitSide::low); },
            kAlarmLimitUnits, wire, nullptr);
        ok = ok && s == SettingStep::done;
    }
    return ok;
}

bool input_alarm_limit_fits(double v, int range_code, bool scaled)
{
    if (scaled) return !scaled_limit_field(v).empty();
    const int d = alarm_decimals(range_code);
    return d >= 0 && !fixed_limit_field(v, d).empty();
}

std::string input_alarm_limit_field(int range_code) { return "the limit field of range " + std::to_string(range_code); }

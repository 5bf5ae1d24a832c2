#include "settings/strain_gauge/gauge_settings.hpp"

#include "link/strain_gauge_commands.hpp"
#include "model/codecs/common.hpp"
#include "settings/strain_gauge/gauge_alarm_write.hpp"

GaugeSettings read_gauge_settings(int address)
{
    GaugeSettings g;
    int dout = 0, on = 0, latch = 0;
    if (gauge_read_status(address, dout, on, latch) == 1) g.alarm_mode = codec::alarm_mode_of_record(on, latch);
    std::string text;
    g.high_limit = decimal_reply(gauge_read_alarm_limit(address, text, 1), text);
    g.low_limit = decimal_reply(gauge_read_alarm_limit(address, text, 0), text);
    g.output = decimal_reply(gauge_read_output(address, text), text);
    return g;
}

void gauge_changes(SettingChanges& out, const GaugeSettings& wanted, const GaugeSettings& now)
{
    compare_mode(out, "gauge.alarm_mode", wanted.alarm_mode, now.alarm_mode);
    compare_setting(out, "gauge.high_limit", wanted.high_limit, now.high_limit);
    compare_setting(out, "gauge.low_limit", wanted.low_limit, now.low_limit);
}

bool write_gauge_settings(int address, int from, int range_code, const GaugeSettings& wanted, const GaugeSettings& now)
{
    const auto mode = wanted_or_now(wanted.alarm_mode, now.alarm_mode);
    const auto high = wanted_or_now(wanted.high_limit, now.high_limit);
    const auto low = wanted_or_now(wanted.low_limit, now.low_limit);
    if (!mode || !high || !low) return false;
    const GaugeAlarm alarm{*mode != 0, *mode == 2, float(high->value), float(low->value), range_code, false};
    return write_gauge_alarm(address, from, alarm, {});
}

bool gauge_limit_fits(int range_code, bool high, double v)
{
    char out[16];
    return gauge_value_field(v, range_code, high ? kGaugeHighLimit : kGaugeLowLimit, out);
}

std::string gauge_limit_field(int range_code) { return "the limit field of range " + std::to_string(range_code); }

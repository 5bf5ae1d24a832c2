#include "settings/logger/logger_settings.hpp"

#include <string>

#include "link/logger_commands.hpp"
#include "settings/logger/logger_store.hpp"

namespace {

std::string alarm_place(std::size_t ch) { return "logger.alarms[" + std::to_string(ch) + "]"; }

const std::optional<LoggerAlarmSettings>& alarm_at(const LoggerSettings& l, std::size_t ch)
{
    static const std::optional<LoggerAlarmSettings> none;
    return ch < l.alarms.size() ? l.alarms[ch] : none;
}

}  // namespace

bool logger_limit_fits(double v)
{
    char out[8];
    return encode_logger_limit(v, out);
}

LoggerSettings read_logger_settings(int address)
{
    LoggerSettings l;
    LoggerConfig config;
    if (logger_read_config(address, config) == 1) {
        l.interval = config.interval;
        l.standalone = config.standalone;
        l.storage_mode = config.storage_mode;
        l.channel_mask = config.channel_mask;
        l.record_mode = config.record_mode;
    }
    for (int ch = 0; ch < kLoggerChannels; ++ch) {
        float high = 0, low = 0;
        if (logger_read_alarm(address, ch, high, low) == 1)
            l.alarms.push_back(LoggerAlarmSettings{tidy_number(high), tidy_number(low)});
        else l.alarms.push_back(std::nullopt);
    }
    return l;
}

void logger_changes(SettingChanges& out, const LoggerSettings& wanted, const LoggerSettings& now)
{
    compare_setting(out, "logger.interval", wanted.interval, now.interval);
    compare_setting(out, "logger.standalone", wanted.standalone, now.standalone);
    compare_setting(out, "logger.storage_mode", wanted.storage_mode, now.storage_mode);
    compare_setting(out, "logger.channel_mask", wanted.channel_mask, now.channel_mask);
    compare_setting(out, "logger.record_mode", wanted.record_mode, now.record_mode);
    for (std::size_t ch = 0; ch < wanted.alarms.size(); ++ch) {
        const auto& w = wanted.alarms[ch];
        if (!w) continue;
        const LoggerAlarmSettings n = alarm_at(now, ch).value_or(LoggerAlarmSettings{});
        compare_setting(out, alarm_place(ch) + ".high", w->high, n.high);
        compare_setting(out, alarm_place(ch) + ".low", w->low, n.low);
    }
}

bool write_logger_settings(int address, const LoggerSettings& wanted, const LoggerSettings& now,
                           const ChangedAt& changed)
{
    bool ok = true;
    bool config = false;
    for (const char* key : {"interval", "standalone", "storage_mode", "channel_mask", "record_mode"})
        config = config || changed(std::string("logger.") + key);
    if (config) {
        const auto iv = wanted_or_now(wanted.interval, now.interval);
        const auto sa = wanted_or_now(wanted.standalone, now.standalone);
        const auto st = wanted_or_now(wanted.storage_mode, now.storage_mode);
        const auto mask = wanted_or_now(wanted.channel_mask, now.channel_mask);
        const auto rm = wanted_or_now(wanted.record_mode, now.record_mode);
        if (!iv || !sa || !st || !mask || !rm) return false;
        LoggerConfig c;
        c.interval = std::uint16_t(*iv);
        c.standalone = int(*sa);
        c.storage_mode = int(*st);
        c.channel_mask = std::uint8_t(*mask);
        c.record_mode = int(*rm);
        ok = store_logger_config(address, c);
    }
    for (std::size_t ch = 0; ch < wanted.alarms.size(); ++ch) {
        if (!changed(alarm_place(ch))) continue;
        const LoggerAlarmSettings w = wanted.alarms[ch].value_or(LoggerAlarmSettings{});
        const LoggerAlarmSettings n = alarm_at(now, ch).value_or(LoggerAlarmSettings{});
        const auto high = wanted_or_now(w.high, n.high), low = wanted_or_now(w.low, n.low);
        if (!high || !low) {
            ok = false;
            continue;
        }
        ok = store_logger_alarm(address, int(ch), float(high->value), float(low->value)) && ok;
    }
    return ok;
}

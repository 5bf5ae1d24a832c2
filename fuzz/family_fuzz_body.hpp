#pragma once
// One fuzz case for the counter, display, strain-gauge and data-logger reply parsers: the input's first
// byte picks the settings, the rest is the reply the far end gives to every command.
#include <cmath>
#include <string>

#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "link/logger_commands.hpp"
#include "link/strain_gauge_commands.hpp"
#include "replay_case.hpp"

namespace familyfuzz {

using linkfuzz::require;
using linkfuzz::status_ok;

// What one case's counter reads made of the reply, for exact checks of hand-made ones. A read that
// fails leaves its sentinel.
constexpr std::uint32_t kUnreadCount = 0xDEADBEEF;
struct Seen {
    int value_ok = 0, trigger_ok = 0, limit_ok = 0, state_ok = 0;
    std::uint32_t value = kUnreadCount;
    float volts = -1;
    std::string limit = "unread";
    int di = -1, dout = -1, state = -1;
};
inline Seen& seen()
{
    static Seen s;
    return s;
}

inline int run_one(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t flags = linkfuzz::begin_case(data, size);
    const ScopedChecksum checksum(linkfuzz::checksum_of_case(flags));
    ModuleRecord& record = module_record(0x0A);
    record.answers_at_00 = (flags >> 3) & 1;
    record.range_code = std::int16_t(0x08 + ((flags >> 4) & 7));
    if (!open_line_8n1(0, 9600)) return 0;
    const int a = 0x0A;

    // Counter: every digit read gives a digit, every count fits its field.
    std::uint32_t u = 0;
    int d = -1, s = -1, f = -1;
    std::string text;
    Seen& got = seen();
    got = Seen{};
    got.value_ok = read_counter_value(a, flags & 1, got.value);
    require(got.value_ok == 1 || (got.value_ok == 0 && got.value == kUnreadCount));
    status_ok();
    if (read_counter_running(a, 0, d) == 1) require(d == 0 || d == 1);
    got.trigger_ok = read_trigger_level(a, kHighLevel, got.volts);
    require(got.trigger_ok == 1 ? got.volts >= 0 && got.volts <= 9.91f : got.volts == -1);
    if (read_min_width(a, kLowLevel, u) == 1) require(u <= 99999);
    if (read_gate_level(a, d) == 1) require(d >= 0 && d <= 9);
    if (read_led_config(a, d) == 1) require(d >= 0 && d <= 9);
    got.limit_ok = read_alarm_limit_0(a, got.limit);
    require(got.limit_ok == 1 ? got.limit.size() >= 1 && got.limit.size() <= 10 : got.limit == "unread");
    got.state_ok = read_counter_alarm_and_dio(a, got.di, got.dout, got.state);
    if (got.state_ok == 1) {
        require(got.di >= 0 && got.di <= 255 && got.dout >= 0 && got.dout <= 255 && got.state >= 0 && got.state <= 9);
    } else {
        require(got.di == -1 && got.dout == -1 && got.state == -1);
    }
    set_trigger_levels(a, 2.4f, 0.8f);
    status_ok();
    counter_read_record(a, record, flags);
    require(record.led_config >= -1 && record.led_config <= 9);

    // Display module: the reads give 1, 0 or -1; their values are numbers.
    float low = 0, high = 0;
    const int r = read_scaling_range(a, low, high);
    require(r == 1 || r == 0 || r == -1);
    if (r == 1) require(std::isfinite(low) && std::isfinite(high));
    if (read_scaling_enable(a, d) == 1) require(d == 0 || d == 1);
    const int m = set_module_limits(a, -1, 1);
    require(m == 1 || m == 0 || m == -1);
    display_read_record(a, record);
    require(Link.TimeoutCount == kStartTimeoutCount);

    // Strain gauge.
    float value = 0;
    const int g = gauge_read_input(a, value, (flags >> 4) & 3);
    require(g == 1 || g == -1 || g == -2 || g == -3);
    if (gauge_read_output(a, text) == 1) require(text.size() == 7);
    if (gauge_read_status(a, d, s, f) == 1) require(d <= 255 && (s == 0 || s == 1) && (f == 0 || f == 1));
    gauge_set_value(a, "1.5", record.range_code & 7, kGaugeHighLimit);
    require(Link.TimeoutCount == kStartTimeoutCount);
    gauge_read_record(a, record);
    require(std::isfinite(record.high_alarm) && std::isfinite(record.low_alarm) &&
            std::isfinite(record.scaling_limits[3]));
    status_ok();

    // Data logger: records decode to a channel, a finite value and a time.
    LoggerConfig config;
    if (logger_read_config(a, config) == 1) require(config.standalone <= 9 && config.storage_mode <= 9);
    if (logger_read_alarm(a, flags & 7, low, high) == 1) require(std::isfinite(low) && std::isfinite(high));
    std::uint16_t n = 0;
    logger_read_count_n(a, n);
    LoggerRecord rec;
    if (logger_read_record(a, n, rec) == 1) require(rec.channel >= 0 && rec.channel <= 15 && std::isfinite(rec.value));
    const int ready = logger_read_ready(a);
    require(ready == 0 || ready == 1);
    status_ok();

    reset_link_state();
    return 0;
}

}  // namespace familyfuzz

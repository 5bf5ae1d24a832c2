#pragma once
// One fuzz case for the line driver, the transaction and the reply parsers: the input's first byte
// picks the settings, the rest is what the far end sends back, byte after byte, to each command.
#include <cstring>
#include <string>

#include "link/alarm_commands.hpp"
#include "link/general_commands.hpp"
#include "replay_case.hpp"

namespace linkfuzz {

// What one case read, for exact checks of hand-made replies. A read that fails leaves its sentinel.
constexpr int kUnread = -7;
struct Seen {
    int config_ok = 0, alarm_ok = 0, count_ok = 0, mask_ok = 0;
    ModuleConfiguration config{kUnread, kUnread, kUnread, kUnread};
    int di = kUnread, dout = kUnread, on = kUnread, latch = kUnread, mask = kUnread;
    long count = kUnread;
};
inline Seen& seen()
{
    static Seen s;
    return s;
}

inline bool byte_field(int v) { return v >= 0 && v <= 0xFF; }

inline void check_buffer(const char* buf)
{
    require(std::strlen(buf) <= 80);
    status_ok();
}

inline int run_one(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t flags = begin_case(data, size);
    const ScopedChecksum checksum(checksum_of_case(flags));
    module_record(0x0A).scaling_on = (flags >> 2) & 1;
    module_record(0x0A).answers_at_00 = (flags >> 3) & 1;
    const int format = (flags >> 4) & 3;
    if (!open_line_8n1(0, 9600)) return 0;

    char buf[kCommandBuffer] = "$0A2\r";
    transact(buf);
    check_buffer(buf);

    char line[kCommandBuffer];
    if (send_command("$0AF\r")) {
        receive_line(line);
        require(std::strlen(line) <= 80);
    }

    Seen& got = seen();
    got = Seen{};
    ModuleConfiguration& cfg = got.config;
    std::string text;
    double value = 0;
    int &mask = got.mask, &di = got.di, &dout = got.dout, &on = got.on, &latch = got.latch;
    long& count = got.count;
    bool flag = false;
    std::uint8_t dio[3] = {};
    // A read that succeeds gives every field within its byte; one that fails changes nothing.
    got.config_ok = read_configuration(0x0A, cfg);
    if (got.config_ok == 1) {
        require(byte_field(cfg.address) && byte_field(cfg.range_code) && byte_field(cfg.baud_code) &&
                byte_field(cfg.format));
    } else {
        require(got.config_ok == 0 && cfg.address == kUnread && cfg.range_code == kUnread && cfg.baud_code == kUnread &&
                cfg.format == kUnread);
    }
    set_configuration(0x0A, 0x0B, 0x08, 0x06, 0x00);
    read_module_name(0x0A);
    require(std::strlen(module_record(0x0A).name) <= 5);
    read_firmware_version(0x0A, text);
    require(text.size() <= 80);
    const int r = read_analog_input(0x0A, format, value);
    require(r == 1 || r == -1 || r == -2 || r == -3);
    read_channel_input(0x0A, format, value, flags & 7);
    got.mask_ok = read_channel_enable(0x0A, mask);
    require(got.mask_ok == 1 ? byte_field(mask) : got.mask_ok == 0 && mask == kUnread);
    read_digital_io(0x0A, dio);
    write_digital_output(0x0A, 0x01, 0x02);
    got.alarm_ok = read_alarm_and_dio(0x0A, di, dout, on, latch);
    if (got.alarm_ok == 1) {
        require(byte_field(di) && byte_field(dout) && (on == 0 || on == 1) && (latch == 0 || latch <= on));
    } else {
        require(got.alarm_ok == 0 && di == kUnread && dout == kUnread && on == kUnread && latch == kUnread);
    }
    set_alarm_limit(0x0A, "12.5", flags & 0x1F, LimitSide::high);
    require(Link.TimeoutCount == kStartTimeoutCount);
    read_alarm_limit(0x0A, text, LimitSide::low);
    got.count_ok = read_event_counter(0x0A, count);
    require(got.count_ok == 1 ? count >= 0 && count <= 99999 : got.count_ok == 0 && count == kUnread);
    read_burnout_status(0x0A, flag);
    send_checked_command("$0A1");
    check_buffer(buf);

    reset_link_state();
    return 0;
}

}  // namespace linkfuzz

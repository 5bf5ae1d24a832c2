// Input slots of the base unit: readings, configuration, channel enables, calibration, cold junction.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/base_unit_commands.hpp"
#include "link/base_unit_detail.hpp"
#include "link/reading_parse.hpp"
#include "link/transaction.hpp"

using namespace base_detail;

int slot_read_input(int address, int slot, int channel, double& value, int format)
{
    if (!valid_digit(slot) || !valid_digit(channel)) return -1;
    return read_reading(address, channel_body(slot, channel, ""), format, value);
}

int slot_read_config(int address, int slot, std::uint8_t& range, std::uint8_t& format)
{
    if (!valid_digit(slot)) return 0;
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', slot_body(slot, "B"), buf, 7)) return 0;
    std::uint8_t a = 0, r = 0, f = 0;
    if (!pair_at(buf, 1, a)) return 0;
    if (!pair_at(buf, 3, r)) return 0;
    range = r;
    if (!pair_at(buf, 5, f)) return 0;
    format = f;
    return 1;
}

int slot_set_config(int address, int slot, int range, int format)
{
    if (!valid_digit(slot)) return 0;
    return acknowledged(address, slot_body(slot, "A" + pair_text(range) + pair_text(format)));
}

int slot_read_channel_enable(int address, int slot, std::uint8_t& mask)
{
    if (!valid_digit(slot)) return 0;
    return read8(address, slot_body(slot, "6"), mask);
}

int slot_set_channel_enable(int address, int slot, int mask)
{
    if (!valid_digit(slot)) return 0;
    return acknowledged(address, slot_body(slot, "5" + pair_text(mask)));
}

int slot_calibrate_zero(int address, int slot)
{
    if (!valid_digit(slot)) return 0;
    return acknowledged(address, slot_body(slot, "1"));
}

int slot_calibrate_span(int address, int slot)
{
    if (!valid_digit(slot)) return 0;
    return acknowledged(address, slot_body(slot, "0"));
}

int slot_read_cjc(int address, int slot, double& temperature)
{
    if (!valid_digit(slot)) return -1;
    char buf[kCommandBuffer];
    if (!cmd::run(address, '$', slot_body(slot, "3"), buf)) return -1;
    if (!cmd::starts_with(buf, '>')) return -1;
    double t = 0;
    if (!whole_decimal(buf + 1, t)) {
        note_wrong_form();
        return -1;  // a temperature that is not a number must not pass for one
    }
    temperature = t;
    return 1;
}

int slot_set_cjc_offset(int address, int slot, char sign, int count)
{
    if (!valid_digit(slot)) return 0;
    const int c = count & 0xFFFF;
    std::string body = "9";
    body.push_back(sign);
    body += pair_text(c >> 8) + pair_text(c & 0xFF);
    return acknowledged(address, slot_body(slot, body));
}

/*
 * Builds the strain-gauge commands, runs them through the cmd helpers and turns the replies into
 * values. The outcome travels in the shared Link.CommStatus, which the next command overwrites, so
 * a caller must read it first. Functions that check their arguments set it to CommOk beforehand,
 * so that a refused argument returns 0 without showing an earlier command's failure.
 */
#include "link/strain_gauge_commands.hpp"

#include <cstring>

#include "link/alarm_commands.hpp"
#include "link/code_tables.hpp"
#include "link/command_helpers.hpp"
#include "link/general_commands.hpp"
#include "link/line.hpp"
#include "link/value_fields.hpp"
#include "model/module_table.hpp"

namespace {

// "!" and a valid address pair, any length.
int loose_ack(int address, const char* body)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', body, buf);
    cmd::check_ack(buf, -3);
    return cmd::result();
}

bool upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A value text into a record field; a text that is no finite float leaves the field.
void store_number(const std::string& text, float& field)
{
    double v;
    if (read_decimal_prefix(text.c_str(), v)) field = float(v);
}

}  // namespace

int gauge_read_input(int address, float& value, int data_format)
{
    double v = 0;
    const int r = read_analog_input(address, data_format, v);
    // Under range, over range and a bad reply come back as negative codes, and value then keeps
    // what the caller had.
    if (r == 1) value = float(v);
    return r;
}

int gauge_calibrate_span(int address) { return cmd::acknowledged(address, '$', "0"); }
int gauge_calibrate_zero(int address) { return cmd::acknowledged(address, '$', "1"); }

int gauge_trim_output(int address, const char* text)
{
    Link.CommStatus = CommOk;
    // The length is tested before the digits are looked at. Lower-case digits do not pass, so "ff"
    // is refused.
    if (!text || std::strlen(text) != 2 || !upper_hex(text[0]) || !upper_hex(text[1])) return 0;
    const char body[4] = {'E', text[0], text[1], '\0'};
    return loose_ack(address, body);
}

int gauge_calibrate_output(int address, int point)
{
    Link.CommStatus = CommOk;
    static constexpr const char* kPoints[] = {"A", "B", "S"};
    // This also guards the index into kPoints, whose order must follow GaugeOutputPoint.
    if (point < kGaugeOutputZero || point > kGaugeOutputStore) return 0;
    const ScopedTimeout calibration_wait(100);
    return loose_ack(address, kPoints[point]);
}

int gauge_read_output(int address, std::string& text)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', "6", buf);
    // Ten characters are "!", the address pair and the seven of the value, so the copy from buf +
    // 3 stays inside the reply.
    cmd::check_ack(buf, 10);
    if (Link.CommStatus != CommOk) return 0;
    double v;
    if (!read_decimal_prefix(buf + 3, v)) {
        Link.CommStatus = CommBadReply;  // an output value that is no number
        return 0;
    }
    text.assign(buf + 3, 7);
    return 1;
}

int gauge_read_alarm_limit(int address, std::string& text, int high)
{
    return read_alarm_limit(address, text, high ? LimitSide::high : LimitSide::low);
}

bool gauge_value_field(double value, int range_code, int kind, char* out)
{
    int d;
    if (kind == kGaugeOutput) d = 3;
    else if (kind == kGaugeHighLimit || kind == kGaugeLowLimit) d = alarm_decimals(range_code);
    else return false;
    if (d < 0) return false;
    // Integer digits and decimals total 5, which with sign and point fill the seven characters: 3
    // decimals leave 2 integer digits.
    return format_value_field(value, 5 - d, d, true, out);
}

int gauge_set_value(int address, const char* value_text, int range_code, int kind)
{
    Link.CommStatus = CommOk;
    char field[10];
    double v = 0;
    // gauge_value_field refuses an unknown kind, so it must run before kind indexes kCommands,
    // whose slot 0 is only a filler.
    if (!value_text || !read_decimal_prefix(value_text, v) || !gauge_value_field(v, range_code, kind, field)) return 0;
    static constexpr const char* kCommands[] = {"", "7", "HI", "LO"};
    const std::string body = std::string(kCommands[kind]) + field;
    char buf[kCommandBuffer];
    {
        const ScopedTimeout write_wait(5);
        cmd::run(address, kind == kGaugeOutput ? '$' : '@', body, buf);
    }
    cmd::check_ack(buf, 3);
    return cmd::result();
}

int gauge_set_alarm_mode(int address, int enabled, int latching)
{
    // Latching counts only when the alarm is enabled.
    return set_alarm_mode(address, enabled ? (latching ? kAlarmLatching : kAlarmMomentary) : kAlarmOff);
}

int gauge_clear_latched_alarm(int address) { return clear_latched_alarm(address); }

int gauge_set_digital_output(int address, int value, int group)
{
    Link.CommStatus = CommOk;
    if (value < 0 || value > 3 || group < 0 || group > 1) return 0;
    // Group 1 with value 2 sends "DO12": DO3 on, DO2 off.
    const char body[5] = {'D', 'O', char('0' + group), char('0' + value), '\0'};
    return cmd::acknowledged(address, '@', body);
}

int gauge_read_status(int address, int& do_out, int& alarm_on, int& latch)
{
    char buf[kCommandBuffer];
    cmd::run(address, '@', "DI", buf);
    cmd::check_ack(buf, 8);
    if (Link.CommStatus != CommOk) return 0;
    // In the reply "!0120500" the status is 2, so the alarm is on and latching, and the pair "05"
    // means DO0 and DO2 are on. The outputs are written only after both fields pass.
    const char s = buf[3];
    if (s != '0' && s != '1' && s != '2') {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    std::uint8_t out;
    if (!cmd::pair_at(buf, 4, out)) return 0;
    do_out = out;
    alarm_on = s != '0';
    latch = s == '2';
    return 1;
}

void gauge_read_record(int address, ModuleRecord& record)
{
    int dout, on, latch;
    // The three locals have no value until the read succeeds, so they are used only inside this
    // branch. The timeout object lives as long as the if statement and is gone before the next one
    // is made.
    if (const ScopedTimeout status_wait(8); gauge_read_status(address, dout, on, latch)) {
        record.do_status = std::int16_t(dout);
        record.alarm_enabled = std::int16_t(on);
        record.alarm_latch = std::int16_t(latch);
    }
    std::string text;
    const ScopedTimeout reads_wait(4);
    // Each read stands alone: one that fails leaves its field as it was and the rest still run.
    if (gauge_read_alarm_limit(address, text, 1)) store_number(text, record.high_alarm);
    if (gauge_read_alarm_limit(address, text, 0)) store_number(text, record.low_alarm);
    if (gauge_read_output(address, text)) store_number(text, record.scaling_limits[3]);
}

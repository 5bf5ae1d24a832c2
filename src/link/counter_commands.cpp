/*
 * Turns each counter operation into a short command body, has the cmd helpers send it and decodes
 * the reply by fixed positions. Local helpers carry the recurring shapes, an eight-digit hex value
 * or a single digit, read or written. Link.CommStatus is the shared failure flag: reply checks set
 * it, parsers stop on it, and outputs are assigned only after the last test. Settings with a high
 * and a low half are two commands, with a step between them. counter_read_record strings the
 * single reads together to fill a module record.
 */
#include "link/counter_commands.hpp"

#include <cstdio>
#include <cstring>

#include "link/command_helpers.hpp"
#include "link/general_commands.hpp"
#include "link/value_fields.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"

namespace {

// Tested before a body is built, because the number becomes one digit or selects a command; a
// refused number returns 0 with nothing sent.
bool counter_ok(int counter) { return counter == 0 || counter == 1; }
// Any value other than kHighLevel counts as low; no level is refused.
char level_letter(int level) { return level == kHighLevel ? 'H' : 'L'; }

// "!AA" followed by eight hex digits, 11 characters.
int read_hex32_reply(int address, char start, const char* body, std::uint32_t& value)
{
    char buf[kCommandBuffer];
    cmd::run(address, start, body, buf);
    cmd::check_ack(buf, 11);
    if (Link.CommStatus != CommOk) return 0;
    std::uint32_t v = 0;
    // The digits are judged only here, so CommStatus is tested again before the caller's value
    // changes. In "!0100000100" the eight digits start at index 3 and give 256.
    parse_hex32(buf + 3, v);
    if (Link.CommStatus != CommOk) return 0;
    value = v;
    return 1;
}

int read_hex32_text(int address, char start, const char* body, std::string& text)
{
    // Read only after read_hex32_reply succeeded, which is when it has been set. Hex digits
    // 00000100 come out as the text "256".
    std::uint32_t v;
    if (!read_hex32_reply(address, start, body, v)) return 0;
    text = std::to_string(v);
    return 1;
}

int send_hex32(int address, char start, const char* prefix, std::uint32_t value)
{
    // The ninth character stays zero and terminates the eight digits. Prefix "30" with 256 gives
    // the body "3000000100".
    char hex[9] = {};
    hex32_text(value, hex);
    char body[24];
    std::snprintf(body, sizeof body, "%s%.8s", prefix, hex);
    return cmd::acknowledged(address, start, body);
}

// "!AA" followed by one decimal digit, 4 characters.
int read_digit(int address, const char* body, int& digit)
{
    char buf[kCommandBuffer];
    cmd::run(address, '$', body, buf);
    cmd::check_ack(buf, 4);
    int d;
    // digit_at refuses to parse once check_ack has set CommStatus, so a reply of the wrong length
    // ends here too.
    if (!cmd::digit_at(buf, 3, d)) return 0;
    digit = d;
    return 1;
}

int send_digit(int address, const char* prefix, int digit)
{
    // The command has room for one digit, so anything wider is refused with nothing sent.
    if (digit < 0 || digit > 9) return 0;
    char body[8];
    std::snprintf(body, sizeof body, "%s%d", prefix, digit);
    return cmd::acknowledged(address, '$', body);
}

// Two digits: the whole volts and the first decimal, by truncation.
bool trigger_digits(float volts, char* two)
{
    char field[10];
    if (!format_value_field(volts, 1, 1, false, field)) return false;
    // The field is digit, point, digit, so index 1 is skipped: 3.5 V gives "35". The caller
    // provides three characters.
    two[0] = field[0];
    two[1] = field[2];
    two[2] = '\0';
    return true;
}

// A module answering at 00 is read back there, like every other command to it.
bool configuration_read_back(int address)
{
    const int at = wire_address(module_record(address), address);
    // Stops at the first complete configuration. Its contents are not compared; what counts is
    // that the module answers again.
    for (int i = 0; i < kTriggerReadbackTries; ++i) {
        ModuleConfiguration c;
        if (read_configuration(at, c) == 1) return true;
    }
    return false;
}

}  // namespace

int read_counter_value(int address, int counter, std::uint32_t& value)
{
    if (!counter_ok(counter)) return 0;
    char buf[kCommandBuffer];
    const char body[2] = {char('0' + counter), '\0'};
    cmd::run(address, '#', body, buf);
    // Tested before the form, so that a failed exchange keeps its own code instead of being
    // overwritten with CommBadReply.
    if (Link.CommStatus != CommOk) return 0;
    // This reply has no address pair: ">" and eight hex digits make 9 characters, which is why
    // check_ack is not used and the digits start at index 1.
    if (buf[0] != '>' || std::strlen(buf) != 9) {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    std::uint32_t v = 0;
    parse_hex32(buf + 1, v);
    if (Link.CommStatus != CommOk) return 0;
    value = v;
    return 1;
}

int read_counter_running(int address, int counter, int& state)
{
    if (!counter_ok(counter)) return 0;
    char body[4];
    std::snprintf(body, sizeof body, "5%d", counter);
    int d;
    if (!read_digit(address, body, d)) return 0;
    // digit_at lets 0 to 9 through, but a run state is 0 or 1; a larger digit counts as a
    // malformed reply and state stays untouched.
    if (d > 1) {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    state = d;
    return 1;
}

int set_counter_running(int address, int counter, int state)
{
    if (!counter_ok(counter)) return 0;
    char body[4];
    // Any nonzero state is sent as '1'. Counter 1 gives "511", which with its terminator fills
    // body exactly.
    std::snprintf(body, sizeof body, "5%d%c", counter, state ? '1' : '0');
    return cmd::acknowledged(address, '$', body);
}

int clear_counter(int address, int counter)
{
    if (!counter_ok(counter)) return 0;
    char body[4];
    std::snprintf(body, sizeof body, "6%d", counter);
    return cmd::acknowledged(address, '$', body);
}

int read_max_count(int address, int counter, std::uint32_t& value)
{
    if (!counter_ok(counter)) return 0;
    char body[4];
    std::snprintf(body, sizeof body, "3%d", counter);
    return read_hex32_reply(address, '$', body, value);
}

int set_max_count(int address, int counter, std::uint32_t value)
{
    if (!counter_ok(counter)) return 0;
    char prefix[4];
    // The counter digit belongs to the prefix; send_hex32 appends the eight digits of the value
    // directly behind it.
    std::snprintf(prefix, sizeof prefix, "3%d", counter);
    return send_hex32(address, '$', prefix, value);
}

int read_alarm_limit_0(int address, std::string& text) { return read_hex32_text(address, '@', "RP", text); }
int read_alarm_limit_1(int address, std::string& text) { return read_hex32_text(address, '@', "RA", text); }

int set_counter_alarm_limit(int address, std::uint32_t value, int counter)
{
    if (!counter_ok(counter)) return 0;
    // These commands carry no counter digit; the first letter selects the counter instead.
    return send_hex32(address, '@', counter == 0 ? "PA" : "SA", value);
}

int read_preset_value(int address, int counter, std::string& text)
{
    if (!counter_ok(counter)) return 0;
    return read_hex32_text(address, '@', counter == 0 ? "G0" : "G1", text);
}

int set_preset_value(int address, std::uint32_t value, int counter)
{
    if (!counter_ok(counter)) return 0;
    return send_hex32(address, '@', counter == 0 ? "P0" : "P1", value);
}

int set_counter_alarm_state(int address, int counter, int flags)
{
    if (!counter_ok(counter)) return 0;
    char body[4];
    // Only this counter's bit is looked at. With flags 2, counter 1 sends "EA1" and counter 0
    // sends "DA0", so setting both takes two calls.
    std::snprintf(body, sizeof body, "%cA%d", ((flags >> counter) & 1) ? 'E' : 'D', counter);
    return cmd::acknowledged(address, '@', body);
}

int read_counter_alarm_and_dio(int address, int& second_byte, int& first_byte, int& state)
{
    char buf[kCommandBuffer];
    cmd::run(address, '@', "DI", buf);
    cmd::check_ack(buf, 8);
    int s;
    std::uint8_t first, second;
    // All three parts are decoded before an output is written. "!0121F03" gives state 2, first
    // 0x1F and second 0x03; note that the parameters list the second byte before the first.
    if (!cmd::digit_at(buf, 3, s) || !cmd::pair_at(buf, 4, first) || !cmd::pair_at(buf, 6, second)) return 0;
    state = s;
    first_byte = first;
    second_byte = second;
    return 1;
}

int read_trigger_level(int address, int level, float& volts)
{
    char buf[kCommandBuffer];
    const char body[3] = {'1', level_letter(level), '\0'};
    cmd::run(address, '$', body, buf);
    cmd::check_ack(buf, 5);
    int whole, tenth;
    if (!cmd::digit_at(buf, 3, whole) || !cmd::digit_at(buf, 4, tenth)) return 0;
    // The point is implied between the two digits: "!0124" is 2.4 V.
    volts = float(whole) + float(tenth) / 10.0f;
    return 1;
}

int set_trigger_levels(int address, float high_volts, float low_volts)
{
    char high[3], low[3];
    // Both levels are formatted before anything is sent, so an unusable low level cannot leave the
    // high one changed alone.
    if (!trigger_digits(high_volts, high) || !trigger_digits(low_volts, low)) {
        // Clears what an earlier command may have left, so a refused argument does not look like a
        // failed exchange.
        Link.CommStatus = CommOk;
        return 0;  // not a level of 0.0 to 9.9 V: nothing sent
    }
    char body[8];
    std::snprintf(body, sizeof body, "1H%s", high);
    // Kept in a local because the commands that follow reset CommStatus. A refused high level does
    // not stop the low one from being sent.
    const int high_ok = cmd::acknowledged(address, '$', body);
    // The low level waits until the module answers again. When no try succeeds the result is 0,
    // although the high level may already have taken effect.
    if (!configuration_read_back(address)) return 0;
    std::snprintf(body, sizeof body, "1L%s", low);
    const int low_ok = cmd::acknowledged(address, '$', body);
    return high_ok && low_ok ? 1 : 0;
}

int read_min_width(int address, int level, std::uint32_t& microseconds)
{
    char buf[kCommandBuffer];
    const char body[3] = {'0', level_letter(level), '\0'};
    cmd::run(address, '$', body, buf);
    cmd::check_ack(buf, 8);
    std::uint32_t v = 0;
    // Five decimal digits, highest first: "!0100250" gives 250. The largest possible value, 99999,
    // fits easily, and a non-digit returns before the output is touched.
    for (int i = 3; i < 8; ++i) {
        int d;
        if (!cmd::digit_at(buf, i, d)) return 0;
        v = v * 10 + std::uint32_t(d);
    }
    microseconds = v;
    return 1;
}

int set_min_widths(int address, long high_us, long low_us)
{
    Link.CommStatus = CommOk;
    if (high_us < 2 || high_us > 65535 || low_us < 2 || low_us > 65535) return 0;
    char body[12];
    // Padding to five digits keeps the field width fixed: 250 becomes "0H00250". The range test
    // above guarantees that five digits are enough.
    std::snprintf(body, sizeof body, "0H%05ld", high_us);
    const int high_ok = cmd::acknowledged(address, '$', body);
    // Separates the two commands by a pause; unlike set_trigger_levels, no configuration is read
    // back here.
    delay_units(1000);
    std::snprintf(body, sizeof body, "0L%05ld", low_us);
    const int low_ok = cmd::acknowledged(address, '$', body);
    return high_ok && low_ok ? 1 : 0;
}

// In these pairs one body serves both directions: alone it asks for the digit, with a digit
// appended it sets it.
int read_gate_level(int address, int& digit) { return read_digit(address, "A", digit); }
int set_gate_level(int address, int digit) { return send_digit(address, "A", digit); }
int read_filter_state(int address, int& digit) { return read_digit(address, "4", digit); }
int set_filter_state(int address, int digit) { return send_digit(address, "4", digit); }
int read_input_signal(int address, int& digit) { return read_digit(address, "B", digit); }
int set_input_signal(int address, int digit) { return send_digit(address, "B", digit); }
// Its writing counterpart, "8" with a digit, is set_display_mode among the display commands.
int read_led_config(int address, int& digit) { return read_digit(address, "8", digit); }

bool counter_led_field(double value, char* out7)
{
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!(value >= 0 && value <= 99999)) return false;
    const int k = integer_digits_for(value);
    if (k > 5) return false;
    // Fraction digits fill up what the integer part leaves of five: 12.5 has two integer digits
    // and becomes "12.500".
    return format_value_field(value, k, 5 - k, false, out7);
}

int set_led_value(int address, const char* value_text)
{
    Link.CommStatus = CommOk;
    char field[10];
    double v = 0;
    // The order matters: null is refused before the text is parsed, and v and field are used only
    // once the step before has filled them.
    if (!value_text || !read_decimal_prefix(value_text, v) || !counter_led_field(v, field)) return 0;
    char body[12];
    std::snprintf(body, sizeof body, "9%s", field);
    return cmd::acknowledged(address, '$', body);
}

void counter_read_record(int address, ModuleRecord& record, std::uint8_t format_byte)
{
    std::uint32_t u;
    float f;
    int d;
    // Each read stands alone: a failed one leaves its field as it was and the next is still tried.
    if (read_min_width(address, kHighLevel, u)) record.min_width[0] = u;
    if (read_min_width(address, kLowLevel, u)) record.min_width[1] = u;
    if (read_trigger_level(address, kHighLevel, f)) record.trigger_level[0] = f;
    if (read_trigger_level(address, kLowLevel, f)) record.trigger_level[1] = f;
    if (read_max_count(address, 0, u)) record.max_count[0] = u;
    if (read_max_count(address, 1, u)) record.max_count[1] = u;
    // The exception to that rule: a failure is recorded as -1, replacing any earlier value.
    record.led_config = read_led_config(address, d) ? std::int16_t(d) : std::int16_t(-1);
    if (read_input_signal(address, d)) record.input_signal = std::int16_t(d);
    // range_code must already be in the record. The reads below are sent only in counter mode.
    if (record.range_code == 0x50) {
        if (read_counter_running(address, 0, d)) record.counter_running[0] = std::int16_t(d);
        if (read_counter_running(address, 1, d)) record.counter_running[1] = std::int16_t(d);
        if (read_gate_level(address, d)) record.gate_level = std::int16_t(d);
        if (read_filter_state(address, d)) record.filter_on = std::int16_t(d);
    } else {
        // Bit 2 of the format byte, so 0x04 gives 1; no command is sent for it.
        record.frequency_gate = std::int16_t((format_byte >> 2) & 1);
    }
}

void counter_read_alarm_limits(int address, ModuleRecord& record)
{
    std::uint32_t u;
    // Uses the numeric reader directly, since read_alarm_limit_0 and read_alarm_limit_1 deliver
    // decimal text.
    if (read_hex32_reply(address, '@', "RP", u)) record.alarm_limit[0] = u;
    if (read_hex32_reply(address, '@', "RA", u)) record.alarm_limit[1] = u;
}

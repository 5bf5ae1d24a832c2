/*
 * Builds the '@' commands for alarms, digital I/O state and the event counter, and turns their
 * replies into values. Commands that need only an acknowledgement share one helper, while the
 * reads ask for an exact reply length and then check the characters. Results are copied out after
 * the last check, so a failed read leaves the caller's variables as they were.
 */
#include "link/alarm_commands.hpp"

#include "link/code_tables.hpp"
#include "link/command_helpers.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "link/value_fields.hpp"
#include "model/module_table.hpp"

namespace {

constexpr int kLimitTimeout = 5;

int acknowledged(int address, const char* body)
{
    char buf[kCommandBuffer];
    return cmd::run_checked(address, '@', body, buf, 3) ? 1 : 0;
}

}  // namespace

int read_alarm_and_dio(int address, int& di, int& dout, int& alarm_on, int& latch)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '@', "DI", buf, 8)) return 0;
    std::uint8_t outputs = 0, inputs = 0;
    const char s = buf[3];
    if (!reply_address_valid(buf) || (s != '0' && s != '1' && s != '2') || !hex_pair_value(buf + 4, outputs) ||
        !hex_pair_value(buf + 6, inputs)) {
        Link.CommStatus = CommBadReply;
        return 0;
    }
    // A reply of "!0120103" has S '2', outputs 01 and inputs 03: alarm_on 1, latch 1, dout 1, di
    // 3.
    alarm_on = s != '0';
    latch = s == '2';
    dout = outputs;
    di = inputs;
    return 1;
}

int set_alarm_mode(int address, int mode)
{
    switch (mode) {
    case kAlarmLatching: return acknowledged(address, "EAL");
    case kAlarmMomentary: return acknowledged(address, "EAM");
    // kAlarmOff lands here, and so does any value outside the enum.
    default: return acknowledged(address, "DA");
    }
}

int set_alarm_limit(int address, const char* value_text, int range_code, LimitSide side)
{
    // Set before the early returns, so a refused value does not leave an earlier command's failure
    // in CommStatus.
    Link.CommStatus = CommOk;
    double value = 0;
    if (!value_text || !read_decimal_prefix(value_text, value)) return 0;  // no number: nothing is sent
    std::string field;
    if (module_record(address).scaling_on == 1) {
        field = scaled_limit_field(value);
    } else {
        const int d = alarm_decimals(range_code);
        if (d >= 0) field = fixed_limit_field(value, d);
    }
    if (field.empty()) return 0;  // does not fit, or a range without alarm limits: nothing is sent

    // The empty test must stay ahead of this: pop_back on an empty string is undefined.
    field.pop_back();  // the command's own CR ends it
    char buf[kCommandBuffer];
    const ScopedTimeout limit_wait(kLimitTimeout);
    return cmd::run_checked(address, '@', (side == LimitSide::high ? "HI" : "LO") + field, buf, 3) ? 1 : 0;
}

int read_alarm_limit(int address, std::string& text, LimitSide side)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '@', side == LimitSide::high ? "RH" : "RL", buf, 10)) return 0;
    double value;
    if (!read_decimal_prefix(buf + 3, value)) {
        Link.CommStatus = CommBadReply;  // "+nan   " or "1e39" is no limit
        return 0;
    }
    text.assign(buf + 3, 7);
    return 1;
}

int clear_latched_alarm(int address) { return acknowledged(address, "CA"); }

int read_event_counter(int address, long& count)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '@', "RE", buf, 8)) return 0;
    long v = 0;
    for (int i = 3; i < 8; ++i) {
        if (buf[i] < '0' || buf[i] > '9') {
            Link.CommStatus = CommBadReply;  // a count that is not a number is no count
            return 0;
        }
        // "!0100042" ends as 42; five digits reach 99999 at most, which a long holds.
        v = v * 10 + (buf[i] - '0');
    }
    count = v;
    return 1;
}

int clear_event_counter(int address) { return acknowledged(address, "CE"); }

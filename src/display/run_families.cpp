// The data columns of one run display row, by the module's family: the first test that holds wins.
#include <cstdint>
#include <cstdio>
#include <string>

#include "display/run_display.hpp"
#include "display/run_rules.hpp"
#include "link/alarm_commands.hpp"
#include "link/analog_output_commands.hpp"
#include "link/base_unit_commands.hpp"
#include "link/code_tables.hpp"
#include "link/counter_commands.hpp"
#include "link/general_commands.hpp"
#include "link/line.hpp"
#include "link/link_state.hpp"
#include "link/strain_gauge_commands.hpp"
#include "model/module_table.hpp"
#include "platform/clock.hpp"

namespace {

// The count for one read of a row, remembered in `carried` for the next channel-enable read.
ScopedTimeout row_timeout(int& carried, int count)
{
    // The count is stored before the read goes out, so a read that fails still leaves its count
    // for the next channel-enable read.
    carried = count;
    // The caller has to hold the result in a named local: the count is meant to last over the
    // transactions that follow in that scope.
    return ScopedTimeout(count);
}

// Waits until 10 ms from now; the clock counts in nanoseconds. It separates a channel-enable read
// from the input read that follows it.
void pause_10ms()
{
    auto& clk = platform::clock();
    clk.sleep_until(clk.now() + 10'000'000);
}

// Bit c of the lowest enabled channel, -1 when none is.
int lowest_channel(int mask)
{
    // Just bits 0 to 7 are tested, from the bottom: a mask of 0x0C passes over channels 0 and 1
    // and gives 2.
    for (int c = 0; c < 8; ++c)
        if (mask & (1 << c)) return c;
    return -1;
}

// Reads the digital inputs, the outputs and the alarm state in one transaction. When it fails, ok
// is false and alarm_rule writes the error. The latch value is demanded by the call but not shown.
AlarmState read_alarm(int& carried, int address, int timeout_count)
{
    AlarmState a;
    int latch = 0;
    const auto timeout = row_timeout(carried, timeout_count);
    a.ok = read_alarm_and_dio(address, a.di, a.dout, a.alarm_on, latch) == 1;
    return a;
}

// The strain gauge's status read gives no digital inputs, so di keeps its initial 0; analog_input
// asks for no event counter after it.
AlarmState read_gauge_alarm(int& carried, int address, int timeout_count)
{
    AlarmState a;
    int latch = 0;
    const auto timeout = row_timeout(carried, timeout_count);
    a.ok = gauge_read_status(address, a.dout, a.alarm_on, latch) == 1;
    return a;
}

// The counter module's state digit holds an enable bit per counter (0..3), which the general read
// would refuse above 2: its own read takes any digit, and any bit set means an alarm is on.
AlarmState read_counter_alarm(int& carried, int address, int timeout_count)
{
    AlarmState a;
    int state = 0;
    const auto timeout = row_timeout(carried, timeout_count);
    a.ok = read_counter_alarm_and_dio(address, a.di, a.dout, state) == 1;
    // The enable bits are folded into one flag: a state of 2 gives alarm_on 1, as alarm_rule tests
    // for nothing but zero or not zero.
    a.alarm_on = state != 0;
    return a;
}

// di comes from the alarm read made just before, since the counter column shows the input's state
// and the count together.
void event_counter(int& carried, const RunRow& row, int address, int timeout_count, int di)
{
    long count = 0;
    const auto timeout = row_timeout(carried, timeout_count);
    // Read before the count is passed on: in one call the argument could be taken before the read.
    const bool ok = read_event_counter(address, count) == 1;
    counter_rule(row, ok, di, count);
}

// A multi-channel module with no channel enabled reads nothing and shows blanks.
constexpr const char* kNoChannel = "               ";

// Handles slot 0 alone: its card type picks the read, and its first enabled channel is the value
// shown. Other card types write nothing. The card types tested here must match the list in
// RunSweep::fill, which reports whether a transaction was made.
void base_unit(int& carried, const RunRow& row, int address, const ModuleRecord& r)
{
    const std::uint8_t type = r.slot_type[0];
    if (type == kCard7837 || type == kCard7838 || type == kCard7833) {
        std::uint8_t mask = 0;
        bool enabled = false;
        {
            // This read borrows the carried count without changing it. The inner block ends that
            // scope before the input read sets its own count.
            const ScopedTimeout carried_wait(carried);
            enabled = slot_read_channel_enable(address, 0, mask) == 1;
        }
        if (!enabled) {
            row.text(kChannelValueColumn, "comm error");
            return;
        }
        const int c = lowest_channel(mask);
        // An answer with no channel enabled is no error: the value column is blanked and no input
        // read is sent.
        if (c < 0) {
            row.text(kValueColumn, kNoChannel);
            return;
        }
        const auto timeout = row_timeout(carried, 10);
        pause_10ms();
        double value = 0;
        // The two low bits of the slot's format go to the read; a format byte of 5 is passed as 1.
        const int result = slot_read_input(address, 0, c, value, r.slot_format[0] & 3);
        analog_value_rule(row, address, result, value, kChannelValueColumn);
    } else if (type == kCard7844) {
        // This leaves 20 as the carried count: a multi-channel module on the next row does its
        // enable read with 20, then its input read with 10, and hands on 10.
        const auto timeout = row_timeout(carried, 20);
        std::string text;
        const bool ok = slot_read_output(address, 0, 0, text) == 1;
        output_value_rule(row, address, ok, text);
    } else if (type == kCard7878) {
        const auto timeout = row_timeout(carried, 10);
        std::uint8_t bytes[3] = {};
        digital_rule(row, address, slot_read_digital(address, 0, bytes), bytes);
    }
}

// Two transactions: the enable mask, then the lowest enabled channel. The channel digit goes to
// column 18 and its value to column 20, so the value text must not start at the usual column.
void multi_channel(int& carried, const RunRow& row, int address, const ModuleRecord& r)
{
    int mask = 0;
    bool enabled = false;
    {
        const ScopedTimeout carried_wait(carried);
        enabled = read_channel_enable(address, mask) == 1;
    }
    if (!enabled) {
        row.text(kChannelValueColumn, "comm error");
        return;
    }
    const int c = lowest_channel(mask);
    if (c < 0) {
        row.text(kValueColumn, kNoChannel);
        return;
    }
    // The digit is written before the input read, so it stays beside the error text when that read
    // fails.
    row.text(kValueColumn, std::to_string(c));
    const auto timeout = row_timeout(carried, 10);
    pause_10ms();
    double value = 0;
    const int result = read_channel_input(address, r.data_format, value, c);
    analog_value_rule(row, address, result, value, kChannelValueColumn);
}

void digital_module(int& carried, const RunRow& row, int address)
{
    const auto timeout = row_timeout(carried, 10);
    // Zeroed first, so that bytes the read does not fill show as 00.
    std::uint8_t bytes[3] = {};
    digital_rule(row, address, read_digital_io(address, bytes), bytes);
}

// The 6841 is asked to read its output back, the 6844 for the output of channel 0; both answers
// are text that output_value_rule interprets by the data format.
void output_module(int& carried, const RunRow& row, int address, const ModuleRecord& r)
{
    const auto timeout = row_timeout(carried, 20);
    std::string text;
    const int result =
        r.model_code == model::M6841 ? read_output_readback(address, text) : read_channel_output(address, 0, text);
    output_value_rule(row, address, result == 1, text);
}

// Three transactions: the value with a count of 20, then the alarm state and the event counter
// with 10 each, so 10 is carried on. The alarm and counter reads are made even when the value read
// fails.
void display_module(int& carried, const RunRow& row, int address, const ModuleRecord& r)
{
    const auto timeout = row_timeout(carried, 20);
    double value = 0;
    const int result = read_analog_input(address, r.data_format, value);
    if (result == 1) {
        // Scaling is tested before the data format because a scaled value carries no unit of the
        // range. Its 13 characters from column 18 reach column 30 and so blank the unit column as
        // well.
        if (r.scaling_on != 0) {
            row.text(kValueColumn, format_run_value(address, value));
            row.keep(value, "");
        } else if (r.data_format == 0) {
            row.text(kValueColumn, format_run_value(address, value));
            row.text(28, range_unit(r.range_code));
            row.keep(value, range_unit(r.range_code));
        } else if (r.data_format == 1) {
            row.text(kValueColumn, format_run_value(address, value));
            row.text(28, "%  ");
            row.keep(value, "%");
        } else if (r.data_format == 2) {
            // The unit goes on after the value, whose trailing blanks cover column 28; the other
            // order would wipe it.
            row.text(kValueColumn, hex_run_text(value));
            row.text(28, "HEX");
            row.keep(value, "HEX", 4);
        }
    } else {
        row.text(kValueColumn, result == -2 ? "under limit" : result == -3 ? "over limit" : "comm error");
    }
    const AlarmState a = read_alarm(carried, address, 10);
    alarm_rule(row, a, "LOW ", "HIGH");
    event_counter(carried, row, address, 10, a.di);
}

// One transaction for the value, and a second for the alarm state when the range code is 0x50. A
// failed value read ends the row, with no alarm read.
void counter_module(int& carried, const RunRow& row, int address, const ModuleRecord& r)
{
    const auto timeout = row_timeout(carried, 10);
    std::uint32_t value = 0;
    if (read_counter_value(address, r.led_config == 1 ? 1 : 0, value) != 1) {
        row.text(kValueColumn, "comm error");
        return;
    }
    char shown[16];
    // Ten digits hold the largest 32-bit count, 4294967295; a count of 42 shows as 0000000042.
    std::snprintf(shown, sizeof shown, "%010lu", static_cast<unsigned long>(value));
    row.text(kValueColumn, shown);
    // A double holds each 32-bit count exactly, so the trend loses no digits.
    row.keep(double(value), r.range_code == 0x51 ? "Hz" : "");
    if (r.range_code == 0x51) row.text(28, "Hz  ");
    if (r.range_code == 0x50) alarm_rule(row, read_counter_alarm(carried, address, 10), "HIGH", "HIHI");
}

// The family of what is left after the other tests in fill. The 6831 and 6832 take three
// transactions, the 6836 two, the remaining models one, each with a count of 20.
void analog_input(int& carried, const RunRow& row, int address, const ModuleRecord& r)
{
    const auto timeout = row_timeout(carried, 20);
    double value = 0;
    int result;
    if (r.model_code == model::M6836) {
        float reading = 0;
        result = gauge_read_input(address, reading, r.data_format);
        // The gauge read fills a float; it is widened here so that both paths share one rule.
        value = reading;
    } else {
        result = read_analog_input(address, r.data_format, value);
    }
    analog_value_rule(row, address, result, value, kValueColumn);
    if (r.model_code != model::M6831 && r.model_code != model::M6832 && r.model_code != model::M6836) return;
    const AlarmState a =
        r.model_code == model::M6836 ? read_gauge_alarm(carried, address, 20) : read_alarm(carried, address, 20);
    alarm_rule(row, a, "LOW ", "HIGH");
    if (r.model_code != model::M6836) event_counter(carried, row, address, 20, a.di);
}

}  // namespace

// Takes the count in force at construction, so a sweep must be made after that count is set and
// kept for the whole run of rows.
RunSweep::RunSweep() : carried_count_(Link.TimeoutCount) {}

bool RunSweep::fill(const RunRow& row, int address)
{
    // A reference, so that the helpers write the count back into the sweep for the next row.
    int& carried = carried_count_;
    const ModuleRecord& r = module_record(address);
    if (r.model_code == model::M7800) {
        const std::uint8_t type = r.slot_type[0];
        // Must name the same card types as base_unit: with a type missing here, the row would talk
        // on the line and still be reported as needing no transaction.
        const bool reads =
            type == kCard7837 || type == kCard7838 || type == kCard7833 || type == kCard7844 || type == kCard7878;
        base_unit(carried, row, address, r);
        return reads;
    }
    // The order decides: a multi-channel model is taken before the range code is looked at, and
    // range code 0x40 makes a module digital before the remaining models are tested.
    if (r.model_code == model::M6837 || r.model_code == model::M6838) multi_channel(carried, row, address, r);
    else if (r.range_code == 0x40) digital_module(carried, row, address);
    else if (r.model_code == model::M6841 || r.model_code == model::M6844) output_module(carried, row, address, r);
    else if (r.model_code == model::M6834D) display_module(carried, row, address, r);
    else if (r.model_code == model::M6890) counter_module(carried, row, address, r);
    else analog_input(carried, row, address, r);
    return true;
}

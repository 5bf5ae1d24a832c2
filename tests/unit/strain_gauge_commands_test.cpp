/*
 * Checks the strain-gauge commands against a scripted peer: the exact text a call sends, which
 * replies it takes, and what it leaves in its outputs and in Link. Most tests are tables. Op
 * tables go through the shared fixture's check_op; tables of local Case structs are run by loops
 * that load peer.answers, make the call and look at peer.commands. Replies are used up in the
 * order listed, and silence() stands for a module that does not answer. Waits are measured on the
 * fixture's clock and compared with wait_length.
 */
#include <gtest/gtest.h>

#include "command_table.hpp"
#include "link/line.hpp"
#include "link/strain_gauge_commands.hpp"
#include "model/module_table.hpp"

namespace {

using cmdtest::Op;
using cmdtest::reply;
using cmdtest::silence;
using Commands = std::vector<std::string>;

class GaugeCommands : public cmdtest::CommandTest {};

TEST_F(GaugeCommands, StrictAcknowledgements)
{
    // An Op lists the name, the call, the command expected, a good reply, the output text after
    // success and after failure, and replies that must be refused. These calls give no text, so
    // both texts are empty; "!0G" has the right length but not the module's address.
    auto ack = [](const char* name, std::function<int()> f, const char* command) {
        return Op{name, [f](std::string&) { return f(); }, command, "!0A", "", "", {"!0G"}};
    };
    // The alarm commands are the shared ones, which test only length and "!".
    auto shared = [](const char* name, std::function<int()> f, const char* command) {
        return Op{name, [f](std::string&) { return f(); }, command, "!0A", "", "", {}};
    };
    // Values go out as seven characters, sign and point included, with the decimals set by the
    // range: "25" on 0x02 becomes +025.00, "-1.25" on 0x05 becomes -1.2500. The digital output
    // command carries the group and then a two-bit value: value 2 in group 1 is DO3 on and DO2
    // off, sent as 12.
    const Op ops[] = {
        ack(
            "gauge_calibrate_span", [] { return gauge_calibrate_span(kAddress); }, "$0A0"),
        ack(
            "gauge_calibrate_zero", [] { return gauge_calibrate_zero(kAddress); }, "$0A1"),
        shared(
            "gauge_set_alarm_mode latching", [] { return gauge_set_alarm_mode(kAddress, 1, 1); }, "@0AEAL"),
        shared(
            "gauge_set_alarm_mode momentary", [] { return gauge_set_alarm_mode(kAddress, 1, 0); }, "@0AEAM"),
        shared(
            "gauge_set_alarm_mode off", [] { return gauge_set_alarm_mode(kAddress, 0, 1); }, "@0ADA"),
        shared(
            "gauge_clear_latched_alarm", [] { return gauge_clear_latched_alarm(kAddress); }, "@0ACA"),
        ack(
            "DO3 on, DO2 off", [] { return gauge_set_digital_output(kAddress, 2, 1); }, "@0ADO12"),
        ack(
            "DO0 and DO1 on", [] { return gauge_set_digital_output(kAddress, 3, 0); }, "@0ADO03"),
        ack(
            "output 10 V", [] { return gauge_set_value(kAddress, "10.000", 0, kGaugeOutput); }, "$0A7+10.000"),
        ack(
            "output -10 V", [] { return gauge_set_value(kAddress, "-10", 0, kGaugeOutput); }, "$0A7-10.000"),
        ack(
            "high limit 25 on range 0x02", [] { return gauge_set_value(kAddress, "25", 0x02, kGaugeHighLimit); },
            "@0AHI+025.00"),
        ack(
            "low limit -1.25 on range 0x05", [] { return gauge_set_value(kAddress, "-1.25", 0x05, kGaugeLowLimit); },
            "@0ALO-1.2500"),
    };
    for (const auto& op : ops) check_op(op);
}

TEST_F(GaugeCommands, LooseAcknowledgementsOfTrimAndOutputCalibration)
{
    // A wrong address and a wrong first character are still refused here, but the length is not
    // held exact, hence exact_length = false.
    auto ack = [](const char* name, std::function<int()> f, const char* command) {
        Op op{name, [f](std::string&) { return f(); }, command, "!0A", "", "", {"!0G", "#0A"}};
        op.exact_length = false;
        return op;
    };
    const Op ops[] = {
        ack(
            "trim up", [] { return gauge_trim_output(kAddress, "01"); }, "$0AE01"),
        ack(
            "trim down", [] { return gauge_trim_output(kAddress, "EC"); }, "$0AEEC"),
        ack(
            "0 V point", [] { return gauge_calibrate_output(kAddress, kGaugeOutputZero); }, "$0AA"),
        ack(
            "10 V point", [] { return gauge_calibrate_output(kAddress, kGaugeOutputFull); }, "$0AB"),
        ack(
            "store start-up value", [] { return gauge_calibrate_output(kAddress, kGaugeOutputStore); }, "$0AS"),
    };
    for (const auto& op : ops) check_op(op);

    peer.answers = {silence()};
    // The caller's count is 2, yet the wait measured is that of 100: the calibration puts in its
    // own count and gives the caller's back, even when no reply comes.
    const ScopedTimeout callers(2);
    EXPECT_EQ(gauge_calibrate_output(kAddress, kGaugeOutputFull), 0);
    EXPECT_EQ(clock.now() - peer.command_end.back(), wait_length(100));
    EXPECT_EQ(Link.TimeoutCount, 2);  // its own count for its transaction only
}

TEST_F(GaugeCommands, NothingIsSentForValuesThatDoNotFit)
{
    struct Case {
        const char* what;
        std::function<int()> f;
    };
    const Case cases[] = {
        {"output 100", [] { return gauge_set_value(kAddress, "100", 0, kGaugeOutput); }},
        {"limit 100 on range 0x00", [] { return gauge_set_value(kAddress, "100", 0x00, kGaugeHighLimit); }},
        {"limit on a range without decimals", [] { return gauge_set_value(kAddress, "1", 0x30, kGaugeLowLimit); }},
        {"kind 4", [] { return gauge_set_value(kAddress, "1", 0, 4); }},
        {"lower-case trim", [] { return gauge_trim_output(kAddress, "ec"); }},
        {"trim of one digit", [] { return gauge_trim_output(kAddress, "1"); }},
        {"trim with a CR", [] { return gauge_trim_output(kAddress, "1\r"); }},
        {"output value 4", [] { return gauge_set_digital_output(kAddress, 4, 0); }},
        {"output group 2", [] { return gauge_set_digital_output(kAddress, 1, 2); }},
        {"output point 3", [] { return gauge_calibrate_output(kAddress, 3); }},
    };
    for (const auto& c : cases) {
        // A good reply is waiting, so a call that did send could succeed; 0 with no command
        // recorded shows the value was refused before the line was used. Output "100" with its
        // three decimals would be +100.000, eight characters where the field has seven.
        peer.forget();
        peer.answers = {reply("!0A")};
        EXPECT_EQ(c.f(), 0) << c.what;
        EXPECT_TRUE(peer.commands.empty()) << c.what;
    }
}

TEST_F(GaugeCommands, SetValueRunsWithTimeoutFiveAndRestoresTheCallers)
{
    peer.answers = {silence()};
    const ScopedTimeout callers(40);
    EXPECT_EQ(gauge_set_value(kAddress, "5", 0, kGaugeOutput), 0);
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    EXPECT_EQ(Link.TimeoutCount, 40);
    // The reply wait was the one of TimeoutCount 5.
    const platform::Nanos wait = wait_length(5);
    EXPECT_GE(clock.now() - peer.command_end[0], wait);
    EXPECT_LT(clock.now() - peer.command_end[0], 2 * wait);
}

TEST_F(GaugeCommands, ReadsOfTextsAndStatus)
{
    // Outputs start with a marker ("untouched", or 7 for numbers), so a refused reply that still
    // wrote to them would show.
    const Op ops[] = {
        {"gauge_read_output",
         [](std::string& o) {
             o = "untouched";
             return gauge_read_output(kAddress, o);
         },
         "$0A6",
         "!0A+05.000",
         "+05.000",
         "untouched",
         {"!G0+05.000"}},
        {"gauge_read_alarm_limit high",
         [](std::string& o) {
             o = "untouched";
             return gauge_read_alarm_limit(kAddress, o, 1);
         },
         "@0ARH",
         "!0A+14.000",
         "+14.000",
         "untouched",
         {}},
        {"gauge_read_alarm_limit low",
         [](std::string& o) {
             o = "untouched";
             return gauge_read_alarm_limit(kAddress, o, 0);
         },
         "@0ARL",
         "!0A-10.000",
         "-10.000",
         "untouched",
         {}},
        {"gauge_read_status",
         [](std::string& o) {
             // In "20C00" the first digit gives alarm on and latched (1 is on without latch), and
             // the next two are the outputs in hex, 0C = 12. A 3 in the first place, a G among the
             // hex digits or a wrong address is refused.
             int dout = 7, on = 7, latch = 7;
             int r = gauge_read_status(kAddress, dout, on, latch);
             o = std::to_string(dout) + " " + std::to_string(on) + " " + std::to_string(latch);
             return r;
         },
         "@0ADI",
         "!0A20C00",
         "12 1 1",
         "7 7 7",
         {"!0A30C00", "!0A20G00", "!0G20C00"}},
    };
    for (const auto& op : ops) check_op(op);

    // A 9-character output text is not one.
    std::string text = "untouched";
    peer.answers = {reply("!0A+05.00")};
    EXPECT_EQ(gauge_read_output(kAddress, text), 0);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    // Positions 6 and 7 of the status are not read.
    int dout = 0, on = 0, latch = 0;
    peer.answers = {reply("!0A101XY")};
    EXPECT_EQ(gauge_read_status(kAddress, dout, on, latch), 1);
    EXPECT_EQ(dout, 1);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(latch, 0);
}

TEST_F(GaugeCommands, InputReadsByDataFormat)
{
    struct Case {
        cmdtest::Answer answer;
        int format;
        int result;
        float value;
        int status;
    };
    // Formats 0 and 1 are decimal text, format 2 is two's complement hex: FF38 is 65336 - 65536 =
    // -200. The result tells under range (-2) and over range (-3) from a failed exchange (-1). In
    // all three the value keeps its 7, but CommStatus stays 0 for the range results.
    const Case cases[] = {
        {reply(">+12.345"), 0, 1, 12.345f, 0}, {reply(">-0000"), 0, -2, 7, 0}, {reply(">+9999"), 1, -3, 7, 0},
        {reply(">FF38"), 2, 1, -200, 0},       {reply(">8000"), 2, -2, 7, 0},  {reply(">7FFF"), 2, -3, 7, 0},
        {reply("?0A"), 0, -1, 7, 3},           {silence(), 0, -1, 7, 1},
    };
    for (const auto& c : cases) {
        peer.forget();
        peer.answers = {c.answer};
        float v = 7;
        EXPECT_EQ(gauge_read_input(kAddress, v, c.format), c.result) << c.format;
        EXPECT_EQ(Link.CommStatus, c.status);
        EXPECT_FLOAT_EQ(v, c.value);
        // The format changes how the reply is decoded, not the command sent.
        EXPECT_EQ(peer.commands, Commands{"#0A\r"});
    }
}

TEST_F(GaugeCommands, RecordGetsStatusLimitsAndOutput)
{
    ModuleRecord& r = module_record(kAddress);
    // Replies in the order of the reads. The silent third one, for the low limit, must not stop
    // the output read after it; low_alarm is then 0, and the output lands in scaling_limits[3].
    peer.answers = {reply("!0A10300"), reply("!0A+14.000"), silence(), reply("!0A+07.500")};
    gauge_read_record(kAddress, r);
    EXPECT_EQ(peer.commands, (Commands{"@0ADI\r", "@0ARH\r", "@0ARL\r", "$0A6\r"}));
    EXPECT_EQ(r.alarm_enabled, 1);
    EXPECT_EQ(r.alarm_latch, 0);
    EXPECT_EQ(r.do_status, 3);
    EXPECT_FLOAT_EQ(r.high_alarm, 14);
    EXPECT_FLOAT_EQ(r.low_alarm, 0);
    EXPECT_FLOAT_EQ(r.scaling_limits[3], 7.5f);
}

}  // namespace

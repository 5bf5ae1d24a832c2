/*
 * Runs the counter operations against scripted module answers and checks the exact bytes sent, the
 * returned result, CommStatus and the outputs. Single-command reads and settings are listed as Op
 * tables, which check_op expands into a good reply and the usual failures. Operations that send
 * several commands fill peer.answers by hand and compare the whole of peer.commands. Answers are
 * used up in order, one per command, so a script must follow the order in which the operation
 * sends. A test that scripts a second exchange calls peer.forget() first, so that it compares only
 * the new commands.
 */
#include <gtest/gtest.h>

#include "command_table.hpp"
#include "link/counter_commands.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"

namespace {

using cmdtest::Op;
using cmdtest::reply;
using cmdtest::silence;

// Adds nothing to CommandTest: it names the suite and takes over the SetUp that opens the line
// before each test.
class CounterCommands : public cmdtest::CommandTest {};

// An int argument converts to unsigned on the way in: the small digits used here print as they
// are, but -1 would print as 4294967295.
std::string num(std::uint32_t v) { return std::to_string(v); }

// Each lambda presets its outputs to 7 or "untouched" before the read, so the failure rows can
// tell that a failed read wrote nothing. The preset has to match the Op's untouched text.
TEST_F(CounterCommands, ReadsTakeTheirFieldsAndRefuseBadReplies)
{
    // Fields in order: name, call, command, good reply, output after it, output after a failure,
    // bad replies. Three bad replies make seven rows: the good one, the refusal, the overlong
    // reply, the three, and silence.
    const Op ops[] = {
        {"read_counter_value",
         [](std::string& o) {
             // This reply opens with '>' and carries no address, only eight hex digits: 0000FFFF
             // is 65535. The bad ones hold a G, open with '!', or are one digit short.
             std::uint32_t v = 7;
             int r = read_counter_value(kAddress, 0, v);
             o = num(v);
             return r;
         },
         "#0A0",
         ">0000FFFF",
         "65535",
         "7",
         {">0000FFGF", "!0000FFFF", ">0000FFF"}},
        {"read_counter_running",
         [](std::string& o) {
             // The last digit of $0A51 is the counter, 1. A 7 is a digit but no run state, and an
             // address field of 0G fails even though the state after it is good.
             int s = 7;
             int r = read_counter_running(kAddress, 1, s);
             o = num(s);
             return r;
         },
         "$0A51",
         "!0A1",
         "1",
         "7",
         {"!0A7", "!0AX", "!0G1", ">0A1"}},
        {"read_max_count",
         [](std::string& o) {
             // 0001E240 is 65536 + 57920 = 123456. Lowercase e240 is refused, so the hex digits
             // must be capitals.
             std::uint32_t v = 7;
             int r = read_max_count(kAddress, 1, v);
             o = num(v);
             return r;
         },
         "$0A31",
         "!0A0001E240",
         "123456",
         "7",
         {"!0A0001E24G", "!0A0001e240", "!0G0001E240"}},
        {"read_alarm_limit_0",
         [](std::string& o) {
             // The limit comes back as decimal text, not as a number: hex 0001E240 becomes
             // "123456".
             o = "untouched";
             return read_alarm_limit_0(kAddress, o);
         },
         "@0ARP",
         "!0A0001E240",
         "123456",
         "untouched",
         {"!0A00X1E240"}},
        {"read_alarm_limit_1",
         [](std::string& o) {
             // A blank among the digits makes the whole field bad; the digits before it are not
             // taken as a shorter number.
             o = "untouched";
             return read_alarm_limit_1(kAddress, o);
         },
         "@0ARA",
         "!0A0001E240",
         "123456",
         "untouched",
         {"!0A0001E2 0"}},
        {"read_preset_value",
         [](std::string& o) {
             // The largest field shows that the value is unsigned: FFFFFFFF must give 4294967295,
             // not -1.
             o = "untouched";
             return read_preset_value(kAddress, 1, o);
         },
         "@0AG1",
         "!0AFFFFFFFF",
         "4294967295",
         "untouched",
         {"!0AFFFFFFFG"}},
        {"read_counter_alarm_and_dio",
         [](std::string& o) {
             // The reply holds one digit of state, then two hex digits for first and two for
             // second: 2, 03, 07. The text prints them in that order, although the call takes
             // second before first.
             int second = 7, first = 7, state = 7;
             int r = read_counter_alarm_and_dio(kAddress, second, first, state);
             o = num(state) + " " + num(first) + " " + num(second);
             return r;
         },
         "@0ADI",
         "!0A20307",
         "2 3 7",
         "7 7 7",
         {"!0A203G7", "!0AX0307", "!0G20307"}},
        {"read_trigger_level",
         [](std::string& o) {
             // Two digits count tenths of a volt, so 24 is 2.4 V. Both sides pass through
             // std::to_string, which compares them at six decimals. In the bad "-4" a sign stands
             // where a digit must be.
             float v = 7;
             int r = read_trigger_level(kAddress, kHighLevel, v);
             o = std::to_string(v);
             return r;
         },
         "$0A1H",
         "!0A24",
         std::to_string(2.4f),
         std::to_string(7.0f),
         {"!0A2X", "!0A-4"}},
        {"read_min_width",
         [](std::string& o) {
             // Widths are five decimal digits: 00100 is 100, where hex would give 256. A trailing
             // blank does not count as a digit.
             std::uint32_t v = 7;
             int r = read_min_width(kAddress, kLowLevel, v);
             o = num(v);
             return r;
         },
         "$0A0L",
         "!0A00100",
         "100",
         "7",
         {"!0A001X0", "!0A0010 "}},
        {"read_gate_level",
         [](std::string& o) {
             int d = 7;
             int r = read_gate_level(kAddress, d);
             o = num(d);
             return r;
         },
         "$0AA",
         "!0A1",
         "1",
         "7",
         {"!0AH"}},
        {"read_filter_state",
         [](std::string& o) {
             // The good digit is 0, so the output must really be written: a read that returned 1
             // and stored nothing would leave the 7.
             int d = 7;
             int r = read_filter_state(kAddress, d);
             o = num(d);
             return r;
         },
         "$0A4",
         "!0A0",
         "0",
         "7",
         {"!0A*"}},
        {"read_input_signal",
         [](std::string& o) {
             int d = 7;
             int r = read_input_signal(kAddress, d);
             o = num(d);
             return r;
         },
         "$0AB",
         "!0A1",
         "1",
         "7",
         {"!0A "}},
        {"read_led_config",
         [](std::string& o) {
             // The digit is decimal: an A is refused and not read as ten.
             int d = 7;
             int r = read_led_config(kAddress, d);
             o = num(d);
             return r;
         },
         "$0A8",
         "!0A2",
         "2",
         "7",
         {"!0AA"}},
    };
    // One line and module table serve all the ops, with no SetUp between them. Each row demands
    // exactly one command, so a read that tried again after silence would fail here.
    for (const auto& op : ops) check_op(op);
}

// Settings have no outputs, so only the command, the result and CommStatus matter. Just "!0A"
// counts as success: "!0G" has a bad address, and the harness adds "!0A0" as the overlong case.
TEST_F(CounterCommands, SettingsSendTheirFieldsAndTakeOnlyTheShortAcknowledgement)
{
    // Wraps a setting without outputs as an Op. f is captured by value because the returned Op is
    // called after this function's parameters are gone.
    auto ack = [](const char* name, std::function<int()> f, const char* command) {
        return Op{name, [f](std::string&) { return f(); }, command, "!0A", "", "", {"!0G"}};
    };
    // Counts and limits go out as eight hex digits: 1000 is 000003E8. Limit 0 uses PA and limit 1
    // SA. The alarm state is a mask over both counters, and only the named counter's bit picks EA
    // or DA: state 2 switches counter 1 on but counter 0 off, and state 3 switches counter 0 on.
    // LED values fill six characters with the point counted: 12.500, 0.0000, 12345. with a closing
    // point.
    const Op ops[] = {
        ack(
            "set_counter_running start", [] { return set_counter_running(kAddress, 0, 1); }, "$0A501"),
        ack(
            "set_counter_running stop", [] { return set_counter_running(kAddress, 1, 0); }, "$0A510"),
        ack(
            "clear_counter", [] { return clear_counter(kAddress, 1); }, "$0A61"),
        ack(
            "set_max_count", [] { return set_max_count(kAddress, 0, 0x12345678u); }, "$0A3012345678"),
        ack(
            "set_counter_alarm_limit 0", [] { return set_counter_alarm_limit(kAddress, 1000, 0); }, "@0APA000003E8"),
        ack(
            "set_counter_alarm_limit 1", [] { return set_counter_alarm_limit(kAddress, 1000, 1); }, "@0ASA000003E8"),
        ack(
            "set_preset_value 0", [] { return set_preset_value(kAddress, 0xFFFFFFFFu, 0); }, "@0AP0FFFFFFFF"),
        ack(
            "set_preset_value 1", [] { return set_preset_value(kAddress, 255, 1); }, "@0AP1000000FF"),
        ack(
            "alarm state on for counter 1", [] { return set_counter_alarm_state(kAddress, 1, 2); }, "@0AEA1"),
        ack(
            "alarm state off for counter 0", [] { return set_counter_alarm_state(kAddress, 0, 2); }, "@0ADA0"),
        ack(
            "alarm state on for counter 0", [] { return set_counter_alarm_state(kAddress, 0, 3); }, "@0AEA0"),
        ack(
            "set_gate_level", [] { return set_gate_level(kAddress, 1); }, "$0AA1"),
        ack(
            "set_filter_state", [] { return set_filter_state(kAddress, 0); }, "$0A40"),
        ack(
            "set_input_signal", [] { return set_input_signal(kAddress, 1); }, "$0AB1"),
        ack(
            "set_led_value 12.5", [] { return set_led_value(kAddress, "12.5"); }, "$0A912.500"),
        ack(
            "set_led_value 0", [] { return set_led_value(kAddress, "0"); }, "$0A90.0000"),
        ack(
            "set_led_value 12345", [] { return set_led_value(kAddress, "12345"); }, "$0A912345."),
        ack(
            "set_led_value 99999", [] { return set_led_value(kAddress, "99999"); }, "$0A999999."),
    };
    for (const auto& op : ops) check_op(op);
}

// An operation must check all its values before its first command. With widths 100 and 65536 the
// first one is good, yet not even that may go out.
TEST_F(CounterCommands, ValuesOutsideTheirFieldsAreNotSent)
{
    struct Case {
        const char* what;
        std::function<int()> f;
    };
    // Most cases are the first value that no longer fits: 10.0 V would need three digits of
    // tenths, a gate digit of 10 two characters. Widths 2 and 65535 are accepted in the width test
    // below, 1 and 65536 are not.
    const Case cases[] = {
        {"led value below 0", [] { return set_led_value(kAddress, "-1"); }},
        {"led value above 99999", [] { return set_led_value(kAddress, "100000"); }},
        {"width 1", [] { return set_min_widths(kAddress, 1, 100); }},
        {"width 65536", [] { return set_min_widths(kAddress, 100, 65536); }},
        {"trigger level 10 V", [] { return set_trigger_levels(kAddress, 10.0f, 0.8f); }},
        {"negative trigger level", [] { return set_trigger_levels(kAddress, 2.4f, -0.1f); }},
        {"counter 2", [] { return clear_counter(kAddress, 2); }},
        {"gate digit 10", [] { return set_gate_level(kAddress, 10); }},
    };
    for (const auto& c : cases) {
        peer.forget();
        // Good answers stand ready, so a command sent by mistake would succeed; a result of 0
        // therefore comes from the range check and not from a silent line.
        peer.answers = {reply("!0A"), reply("!0A"), reply("!0A")};
        EXPECT_EQ(c.f(), 0) << c.what;
        EXPECT_TRUE(peer.commands.empty()) << c.what;
    }
}

// The reply has the right form and its digit is the first one past the range. The read must fail
// as a bad reply and leave state at 1.
TEST_F(CounterCommands, RunStateTakesOnlyZeroOrOne)
{
    int state = 1;
    peer.answers = {reply("!0A2")};
    EXPECT_EQ(read_counter_running(kAddress, 0, state), 0);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    EXPECT_EQ(state, 1);
}

// A set of trigger levels is three steps: the high level, a read of the configuration repeated
// until it is answered, then the low level.
TEST_F(CounterCommands, TriggerLevelsReadTheConfigurationBackBetweenTheTwoCommands)
{
    // The silence falls on the first $0A2, so that command goes out twice before the low level is
    // sent.
    peer.answers = {reply("!0A"), silence(), reply("!0A500600"), reply("!0A")};
    EXPECT_EQ(set_trigger_levels(kAddress, 2.4f, 0.8f), 1);
    EXPECT_EQ(peer.commands, (std::vector<std::string>{"$0A1H24\r", "$0A2\r", "$0A2\r", "$0A1L08\r"}));

    // 2.3 V is 2.29999995 as a float: it still goes out as 23.
    peer.forget();
    // The configuration is answered at once, so one $0A2 is enough. 0.0 V still fills both digits,
    // as 00.
    peer.answers = {reply("!0A"), reply("!0A500600"), reply("!0A")};
    EXPECT_EQ(set_trigger_levels(kAddress, 2.3f, 0.0f), 1);
    EXPECT_EQ(peer.commands, (std::vector<std::string>{"$0A1H23\r", "$0A2\r", "$0A1L00\r"}));

    // A refused high level still sends the low one, and the whole reports failure.
    peer.forget();
    // The read-back and the low level both succeed, so the 0 must come from the refusal being
    // remembered past them.
    peer.answers = {reply("?0A"), reply("!0A500600"), reply("!0A")};
    EXPECT_EQ(set_trigger_levels(kAddress, 2.4f, 0.8f), 0);
    EXPECT_EQ(peer.commands.back(), "$0A1L08\r");
}

// When the module stays silent after the high level, the read-back gives up after
// kTriggerReadbackTries and the low level is never sent.
TEST_F(CounterCommands, TriggerLevelReadBackIsBounded)
{
    peer.answers = {reply("!0A")};  // then silence for ever
    EXPECT_EQ(set_trigger_levels(kAddress, 2.4f, 0.8f), 0);
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    // The 1 is the high level command. ASSERT stops here on a wrong count, before the loop looks
    // at the commands one by one.
    ASSERT_EQ(int(peer.commands.size()), 1 + kTriggerReadbackTries);
    for (std::size_t i = 1; i < peer.commands.size(); ++i) EXPECT_EQ(peer.commands[i], "$0A2\r");
}

TEST_F(CounterCommands, TriggerLevelReadBackOfAModuleAnsweringAt00)
{
    // The caller goes on using 0x0A; this flag alone turns the address digits into 00. All three
    // commands must follow it, the read-back included, and the replies are expected to carry 00 as
    // well.
    module_record(kAddress).answers_at_00 = 1;
    peer.answers = {reply("!00"), reply("!00500600"), reply("!00")};
    EXPECT_EQ(set_trigger_levels(kAddress, 2.4f, 0.8f), 1);
    EXPECT_EQ(peer.commands, (std::vector<std::string>{"$001H24\r", "$002\r", "$001L08\r"}));
}

// The high width goes first, then a pause, then the low width, with no read-back between them as
// there is for trigger levels.
TEST_F(CounterCommands, MinimumWidthsPauseBetweenTheTwoCommands)
{
    peer.answers = {reply("!0A"), reply("!0A")};
    EXPECT_EQ(set_min_widths(kAddress, 100, 65535), 1);
    ASSERT_EQ(peer.commands, (std::vector<std::string>{"$0A0H00100\r", "$0A0L65535\r"}));
    // A thousand times a fifth of LoopsPerTick, in polls of kPollNanos each: 1000 loops per tick
    // would mean 200000 polls. The 1000LL keeps the product in 64 bits.
    const platform::Nanos pause = 1000LL * (Program.LoopsPerTick / 5) * platform::kPollNanos;
    EXPECT_GE(peer.command_end[1] - peer.command_end[0], pause);

    // As with trigger levels, a refused first command does not stop the second, but the result is
    // 0. The width 2 is padded to 00002.
    peer.forget();
    peer.answers = {reply("?0A"), reply("!0A")};
    EXPECT_EQ(set_min_widths(kAddress, 2, 2), 0);
    EXPECT_EQ(peer.commands, (std::vector<std::string>{"$0A0H00002\r", "$0A0L00002\r"}));
}

TEST_F(CounterCommands, RecordOfACounterModeModule)
{
    ModuleRecord& r = module_record(kAddress);
    // Range code 0x50 is what makes counter_read_record ask for the counter-mode fields; it must
    // be set before the call.
    r.range_code = 0x50;
    peer.answers = {
        reply("!0A00100"),
        reply("!0A00200"),  // widths
        reply("!0A24"),
        reply("!0A08"),  // trigger levels
        reply("!0AFFFFFFFF"),
        reply("!0A00010000"),  // maximum counts
        silence(),             // no display
        reply("!0A1"),         // photo input
        reply("!0A1"),
        reply("!0A0"),  // run states
        reply("!0A1"),
        reply("!0A1"),  // gate, filter
    };
    counter_read_record(kAddress, r, 0x04);
    // Twelve commands for twelve scripted entries. A read added or moved in counter_read_record
    // shifts every later answer to another field, so script and list must change together.
    EXPECT_EQ(peer.commands, (std::vector<std::string>{"$0A0H\r", "$0A0L\r", "$0A1H\r", "$0A1L\r", "$0A30\r", "$0A31\r",
                                                       "$0A8\r", "$0AB\r", "$0A50\r", "$0A51\r", "$0AA\r", "$0A4\r"}));
    EXPECT_EQ(r.min_width[0], 100u);
    EXPECT_EQ(r.min_width[1], 200u);
    EXPECT_FLOAT_EQ(r.trigger_level[0], 2.4f);
    EXPECT_FLOAT_EQ(r.trigger_level[1], 0.8f);
    EXPECT_EQ(r.max_count[0], 0xFFFFFFFFu);
    EXPECT_EQ(r.max_count[1], 0x10000u);
    // Silence to $0A8 is stored as -1, which keeps a module without a display apart from a
    // configuration of 0.
    EXPECT_EQ(r.led_config, -1);
    EXPECT_EQ(r.input_signal, 1);
    EXPECT_EQ(r.counter_running[0], 1);
    EXPECT_EQ(r.counter_running[1], 0);
    EXPECT_EQ(r.gate_level, 1);
    EXPECT_EQ(r.filter_on, 1);
    EXPECT_EQ(r.frequency_gate, 0);  // counter mode: the format byte is not the gate

    peer.forget();
    // The limits are a separate call, not part of the record read. 0000001F is 31.
    peer.answers = {reply("!0A0000001F"), reply("?0A")};
    counter_read_alarm_limits(kAddress, r);
    EXPECT_EQ(peer.commands, (std::vector<std::string>{"@0ARP\r", "@0ARA\r"}));
    EXPECT_EQ(r.alarm_limit[0], 31u);
    EXPECT_EQ(r.alarm_limit[1], 0u);  // the refused read leaves the field
}

// In frequency mode the two run states, the gate and the filter are not read, so the twelve
// commands of counter mode become eight.
TEST_F(CounterCommands, RecordOfAFrequencyModeModuleKeepsWhatFailedReadsCannotGive)
{
    ModuleRecord& r = module_record(kAddress);
    r.range_code = 0x51;
    // Values set beforehand show what survives: the width read is refused and must keep 55, the
    // gate is not read at all and must keep 1.
    r.min_width[0] = 55;
    r.gate_level = 1;
    peer.answers = {reply("?0A"),         reply("!0A00200"),    reply("!0A24"), reply("!0A08"),
                    reply("!0A00000001"), reply("!0A00000002"), reply("!0A0"),  reply("!0A0")};
    counter_read_record(kAddress, r, 0x44);
    EXPECT_EQ(peer.commands.size(), 8u);  // no counter-mode reads
    EXPECT_EQ(r.min_width[0], 55u);
    EXPECT_EQ(r.led_config, 0);
    // The format byte 0x44 gives gate 1 here, as 0x04 does in the simulator test; in counter mode
    // 0x04 left the field at 0.
    EXPECT_EQ(r.frequency_gate, 1);
    EXPECT_EQ(r.gate_level, 1);
}

}  // namespace

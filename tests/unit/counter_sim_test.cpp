// The counter commands against the simulated 6890 and 6890D, through the real line and transaction.
#include <gtest/gtest.h>

#include "link/alarm_commands.hpp"
#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "link/general_commands.hpp"
#include "sim_line_fixture.hpp"

namespace {

using Commands = std::vector<std::string>;

// Gives every test the same three simulated modules; a test that needs others calls open_network
// again with its own description. Simulated time is moved on with wait_ms, so expected counts are
// rate times seconds waited.
class CounterSim : public simline::SimLineTest {
protected:
    static constexpr int kPlain = 0x90;    // 6890, no display
    static constexpr int kDisplay = 0x91;  // 6890D

    // The alarm tests rest on these numbers: at 10 pulses a second, counter 0 of 0x90 reaches its
    // limit of 50 after 5 s, and that of 0x91 reaches 30 and 60 after 3 s and 6 s.
    void SetUp() override
    {
        SimLineTest::SetUp();
        open_network(
            "model=6890 address=0x90 rate0=10 rate1=4 running1=off limit0=50\n"
            "model=6890D address=0x91 display=1 alarm=latch limit0=30 limit1=60 rate0=10\n"
            "model=6890 address=0x92 range=0x51 freq0=1000 freq1=50 format=0x04\n");
    }

    // Reads a count for use inside an expression. ASSERT_EQ cannot stand in a function that
    // returns a value, so a failed read is recorded with EXPECT_EQ and the test goes on with the
    // count it has.
    std::uint32_t count(int address, int counter)
    {
        std::uint32_t v = 0;
        EXPECT_EQ(read_counter_value(address, counter, v), 1);
        return v;
    }
};

TEST_F(CounterSim, SearchReadsFillTheRecord)
{
    ModuleRecord& plain = module_record(kPlain);
    // The record read picks its fields by range code, so the test has to set it first, here and
    // for the other two modules.
    plain.range_code = 0x50;
    counter_read_record(kPlain, plain, 0x00);
    EXPECT_EQ(plain.led_config, -1);  // a 6890 has no display and does not answer
    EXPECT_FLOAT_EQ(plain.trigger_level[0], 2.4f);
    EXPECT_FLOAT_EQ(plain.trigger_level[1], 0.8f);
    EXPECT_EQ(plain.max_count[0], 0xFFFFFFFFu);
    EXPECT_EQ(plain.counter_running[0], 1);
    EXPECT_EQ(plain.counter_running[1], 0);
    EXPECT_EQ(plain.gate_level, 1);
    counter_read_alarm_limits(kPlain, plain);
    EXPECT_EQ(plain.alarm_limit[0], 50u);

    ModuleRecord& display = module_record(kDisplay);
    display.range_code = 0x50;
    counter_read_record(kDisplay, display, 0x00);
    EXPECT_EQ(display.led_config, 1);

    ModuleRecord& frequency = module_record(0x92);
    frequency.range_code = 0x51;
    // The format byte passed in is the one the module was described with, 0x04; it gives the gate
    // of 1.
    counter_read_record(0x92, frequency, 0x04);
    EXPECT_EQ(frequency.frequency_gate, 1);
}

// Counter 0 runs at 10 a second and counter 1 starts stopped, so 10 s must add about 100 to one
// and nothing to the other.
TEST_F(CounterSim, CountsMoveWhileACounterRuns)
{
    const std::uint32_t a0 = count(kPlain, 0), a1 = count(kPlain, 1);
    wait_ms(10'000);
    const std::uint32_t b0 = count(kPlain, 0);
    // The margin of 2 covers pulses that arrive while the commands themselves are on the line.
    EXPECT_NEAR(double(b0 - a0), 100, 2);
    EXPECT_EQ(count(kPlain, 1), a1);  // stopped

    ASSERT_EQ(set_counter_running(kPlain, 1, 1), 1);
    int state = 0;
    ASSERT_EQ(read_counter_running(kPlain, 1, state), 1);
    EXPECT_EQ(state, 1);
    wait_ms(5'000);
    // Counter 1 stood still until it was started, so a1 is still its starting point: 4 a second
    // for 5 s is 20.
    EXPECT_NEAR(double(count(kPlain, 1) - a1), 20, 2);

    ASSERT_EQ(clear_counter(kPlain, 0), 1);
    // The counter keeps running after the clear, so a pulse may come in before the read; 0 and 1
    // both pass.
    EXPECT_LT(count(kPlain, 0), 2u);
}

// A module is silent while it stores a setting, so each write is followed by a 100 ms wait before
// the value is read back. Without the wait the read would fail, as the first one here does on
// purpose.
TEST_F(CounterSim, SettingsReadBackOnceTheModuleHasWrittenThem)
{
    ASSERT_EQ(set_max_count(kPlain, 1, 123456), 1);
    std::uint32_t v = 0;
    EXPECT_EQ(read_max_count(kPlain, 1, v), 0);  // still writing its EEPROM: silent
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    wait_ms(100);
    ASSERT_EQ(read_max_count(kPlain, 1, v), 1);
    EXPECT_EQ(v, 123456u);

    ASSERT_EQ(set_counter_alarm_limit(kPlain, 77, 1), 1);
    wait_ms(100);
    std::string text;
    ASSERT_EQ(read_alarm_limit_1(kPlain, text), 1);
    EXPECT_EQ(text, "77");
    // 4000000000 is above 2147483647, so it only survives if the whole path treats the value as
    // unsigned.
    ASSERT_EQ(set_preset_value(kPlain, 4000000000u, 0), 1);
    wait_ms(100);
    ASSERT_EQ(read_preset_value(kPlain, 0, text), 1);
    EXPECT_EQ(text, "4000000000");

    // Pairs a setting with its read, so that one loop can cover the three one-digit settings.
    struct Digit {
        const char* what;
        int (*set)(int, int);
        int (*get)(int, int&);
    };
    const Digit digits[] = {{"gate", set_gate_level, read_gate_level},
                            {"filter", set_filter_state, read_filter_state},
                            {"input signal", set_input_signal, read_input_signal}};
    for (const auto& d : digits) {
        int now = -1;
        ASSERT_EQ(d.get(kPlain, now), 1) << d.what;
        // Writing 1 - now changes the digit whatever it was, so a setting that did nothing cannot
        // pass. This needs a digit that is 0 or 1.
        ASSERT_EQ(d.set(kPlain, 1 - now), 1) << d.what;
        wait_ms(100);
        int after = -1;
        ASSERT_EQ(d.get(kPlain, after), 1) << d.what;
        EXPECT_EQ(after, 1 - now) << d.what;
    }
}

TEST_F(CounterSim, TriggerLevelsAndWidthsRoundTrip)
{
    // No wait is needed between the two levels: the operation reads the configuration until the
    // module answers again.
    ASSERT_EQ(set_trigger_levels(kPlain, 2.3f, 1.2f), 1);
    wait_ms(100);
    float high = 0, low = 0;
    ASSERT_EQ(read_trigger_level(kPlain, kHighLevel, high), 1);
    ASSERT_EQ(read_trigger_level(kPlain, kLowLevel, low), 1);
    EXPECT_FLOAT_EQ(high, 2.3f);
    EXPECT_FLOAT_EQ(low, 1.2f);

    ASSERT_EQ(set_min_widths(kPlain, 100, 65535), 1);
    wait_ms(100);
    std::uint32_t w = 0;
    ASSERT_EQ(read_min_width(kPlain, kHighLevel, w), 1);
    EXPECT_EQ(w, 100u);
    // w still holds 100 from the high width, and the low width is different, so a read that stored
    // nothing would show up.
    ASSERT_EQ(read_min_width(kPlain, kLowLevel, w), 1);
    EXPECT_EQ(w, 65535u);
}

TEST_F(CounterSim, PresetAlarmOfThePlainModuleDrivesItsOutput)
{
    // State 1 is the bit of counter 0, so this switches that counter's alarm on.
    ASSERT_EQ(set_counter_alarm_state(kPlain, 0, 1), 1);
    wait_ms(100);
    int di = -1, dout = -1, state = -1;
    ASSERT_EQ(read_counter_alarm_and_dio(kPlain, di, dout, state), 1);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(dout & 1, 0);  // not yet at 50
    // Six more seconds add about 60 pulses, enough to take the count past 50 and set output bit 0.
    wait_ms(6'000);
    ASSERT_EQ(read_counter_alarm_and_dio(kPlain, di, dout, state), 1);
    EXPECT_EQ(dout & 1, 1);
    // The display model's alarm commands are not this one's.
    EXPECT_EQ(set_alarm_mode(kPlain, 2), 0);
    // A command the module does not take still gets an answer, hence CommBadReply; a missing
    // display gives CommNoReply instead.
    EXPECT_EQ(Link.CommStatus, CommBadReply);
}

// The alarms must outlast their cause: the outputs come on at the limits and go off only when the
// latch is cleared.
TEST_F(CounterSim, DisplayModelLatchesItsAlarmsAndShowsAValue)
{
    int di, dout, on, latch;
    ASSERT_EQ(read_alarm_and_dio(kDisplay, di, dout, on, latch), 1);  // counting starts at first contact
    EXPECT_EQ(dout, 0);
    // 7 s at 10 a second is about 70, past both limits, so both output bits are set and dout is 3.
    wait_ms(7'000);  // count 0 passes 60
    ASSERT_EQ(read_alarm_and_dio(kDisplay, di, dout, on, latch), 1);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(latch, 1);
    EXPECT_EQ(dout, 3);
    // The count goes back first, so that only the latch can hold the outputs. With the count still
    // near 70, a dout of 3 would prove nothing.
    ASSERT_EQ(clear_counter(kDisplay, 0), 1);
    ASSERT_EQ(read_alarm_and_dio(kDisplay, di, dout, on, latch), 1);
    EXPECT_EQ(dout, 3);  // latched
    ASSERT_EQ(clear_latched_alarm(kDisplay), 1);
    ASSERT_EQ(read_alarm_and_dio(kDisplay, di, dout, on, latch), 1);
    EXPECT_EQ(dout, 0);

    // The mode written here is read back through read_led_config, as 2; the LED value is sent once
    // that mode is set.
    ASSERT_EQ(set_display_mode(kDisplay, 2), 1);
    wait_ms(100);
    int led = -1;
    ASSERT_EQ(read_led_config(kDisplay, led), 1);
    EXPECT_EQ(led, 2);
    EXPECT_EQ(set_led_value(kDisplay, "12.5"), 1);
    EXPECT_EQ(set_counter_alarm_state(kDisplay, 0, 1), 0);  // the plain model's command
    EXPECT_EQ(Link.CommStatus, CommBadReply);

    // Without a display there is no answer at all.
    EXPECT_EQ(set_display_mode(kPlain, 2), 0);
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    EXPECT_EQ(set_led_value(kPlain, "1"), 0);
    EXPECT_EQ(Link.CommStatus, CommNoReply);
}

// The margins leave room for the simulated wobble, which later tests switch off to compare exact
// values.
TEST_F(CounterSim, FrequencyModeReportsItsInputs)
{
    EXPECT_NEAR(double(count(0x92, 0)), 1000, 11);
    EXPECT_NEAR(double(count(0x92, 1)), 50, 1.5);
}

TEST_F(CounterSim, InitStateModuleIsAddressedAt00)
{
    open_network("model=6890 address=0x33 init=on\n");
    ModuleRecord& r = module_record(0x33);
    // The flag sends the commands to 00 while the test goes on naming the module 0x33.
    r.answers_at_00 = 1;
    r.range_code = 0x50;
    std::uint32_t v = 0;
    ASSERT_EQ(read_max_count(0x33, 0, v), 1);
    ASSERT_EQ(set_trigger_levels(0x33, 3.0f, 1.0f), 1);
    // $0030 is address 00, command 3, counter 0. The last command, $001L10, carries the low level
    // of 1.0 V as 10 tenths.
    EXPECT_EQ(peer.commands.front(), "$0030\r");
    EXPECT_EQ(peer.commands.back(), "$001L10\r");
}

TEST_F(CounterSim, PresetWrittenIsWhereACountClearStartsTheCounterAgain)
{
    open_network("model=6890 address=0x40 running0=off running1=off count0=5 count1=6\n");
    // The presets differ, 1234 and 1235, as do the starting counts 5 and 6, so a mix-up of the two
    // counters would be seen.
    for (int n = 0; n < 2; ++n) {
        ASSERT_EQ(set_preset_value(0x40, 1234u + std::uint32_t(n), n), 1);
        wait_ms(100);
        EXPECT_EQ(count(0x40, n), 5u + std::uint32_t(n)) << n;  // the count goes on
        ASSERT_EQ(clear_counter(0x40, n), 1);
        EXPECT_EQ(count(0x40, n), 1234u + std::uint32_t(n)) << n;
    }
    ASSERT_EQ(set_counter_running(0x40, 0, 1), 1);
    wait_ms(4'000);  // 12.5 pulses a second
    // 4 s at 12.5 a second is 50 pulses, and 1234 + 50 = 1284. A pulse comes every 80 ms, which
    // leaves time for the read before the next one.
    EXPECT_EQ(count(0x40, 0), 1284u);
    ASSERT_EQ(clear_counter(0x40, 0), 1);
    // Stopped right after the clear, before another pulse can arrive, so the count is exactly the
    // preset.
    ASSERT_EQ(set_counter_running(0x40, 0, 0), 1);
    EXPECT_EQ(count(0x40, 0), 1234u);
}

// The output is on when the count has reached the limit, equality included: with the count at 100,
// a limit of 101 gives 0 and a limit of 100 gives 1.
TEST_F(CounterSim, AlarmOutputFollowsTheLimit)
{
    // Counts stand still at 100 and 40; counter 0's alarm is on, counter 1's off.
    open_network("model=6890 address=0x41 running0=off count0=100 count1=40 alarm=1 limit1=10\n");
    const struct {
        std::uint32_t limit;
        int do0;
    } cases[] = {{150, 0}, {101, 0}, {100, 1}, {99, 1}, {0, 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(set_counter_alarm_limit(0x41, c.limit, 0), 1);
        wait_ms(100);
        int di = -1, dout = -1, state = -1;
        ASSERT_EQ(read_counter_alarm_and_dio(0x41, di, dout, state), 1);
        EXPECT_EQ(state, 1);
        EXPECT_EQ(dout, c.do0) << c.limit;  // counter 1 is past its limit, but its alarm is off
    }
    // Bit 2 switches on counter 1, whose 40 is past its limit of 10. Counter 0 keeps its alarm and
    // its last limit of 0, so state and outputs both become 3.
    ASSERT_EQ(set_counter_alarm_state(0x41, 1, 2), 1);
    wait_ms(100);
    int di = -1, dout = -1, state = -1;
    ASSERT_EQ(read_counter_alarm_and_dio(0x41, di, dout, state), 1);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(dout, 3);
}

// A pulse counts only if it crosses both levels and, with the filter on, lasts long enough both
// high and low. Each row changes the input around those bounds; 10 s at 10 a second gives 100 or
// nothing.
TEST_F(CounterSim, TriggerLevelsAndFilterDecideWhatIsCounted)
{
    const struct {
        const char* input;
        std::uint32_t counted;
    } cases[] = {
        {"", 100},
        {"level_high=2.3", 0},                  // never reaches the 2.4 V high level
        {"level_high=2.4 level_low=0.8", 100},  // just crosses both
        {"level_low=0.9", 0},                   // never falls to the 0.8 V low level
        {"level_high=1.0 signal=photo", 100},   // the levels are the TTL input's
        {"filter=on pulse_high=9", 0},          // shorter than the 10 us minimum
        {"filter=on pulse_low=9", 0},
        {"filter=on pulse_high=10 pulse_low=10", 100},
        {"filter=off pulse_high=9", 100},
    };
    for (const auto& c : cases) {
        open_network(std::string("model=6890 address=0x42 rate0=10 ") + c.input + "\n");
        // The clear drops what was counted since the network opened, so the 10 s start from zero.
        ASSERT_EQ(clear_counter(0x42, 0), 1);
        wait_ms(10'000);
        EXPECT_EQ(count(0x42, 0), c.counted) << c.input;
    }

    // Written settings take effect the same way.
    open_network("model=6890 address=0x42 rate0=10 level_high=2.0 pulse_high=50\n");
    // Pulses of 2.0 V do not reach the 2.4 V high level, so the 100 counted below proves that the
    // new 1.9 V is in use.
    ASSERT_EQ(set_trigger_levels(0x42, 1.9f, 0.8f), 1);
    wait_ms(100);
    ASSERT_EQ(clear_counter(0x42, 0), 1);
    wait_ms(10'000);
    EXPECT_EQ(count(0x42, 0), 100u);
    // The pulses are high for 50 us, under the new minimum of 60, but that matters only once the
    // filter is switched on below. The count must then stay at 0.
    ASSERT_EQ(set_min_widths(0x42, 60, 10), 1);
    wait_ms(1'500);
    ASSERT_EQ(set_filter_state(0x42, 1), 1);
    wait_ms(100);
    ASSERT_EQ(clear_counter(0x42, 0), 1);
    wait_ms(10'000);
    EXPECT_EQ(count(0x42, 0), 0u);
}

TEST_F(CounterSim, FrequencyAndRpmModesReportTheirOwnValues)
{
    // Values are cut, not rounded. In 0.1 s a signal of 1234.6 Hz gives 123 whole pulses, reported
    // as 1230, and 59 Hz gives 5, reported as 50. Speeds stop at 65535.
    const struct {
        const char* module;
        std::uint32_t ch0, ch1;
    } cases[] = {
        {"range=0x51 format=0x04 freq0=1234.6 freq1=50", 1234, 50},  // 1 s gate: whole hertz
        {"range=0x51 freq0=1234.6 freq1=59", 1230, 50},              // 0.1 s gate: tens of hertz
        {"range=0x51 format=0x04 freq0=1234 level_high=2.0", 0, 0},  // the pulses do not reach the level
        {"range=0x52 rpm=1500", 1500, 0},                            // one speed input
        {"range=0x52 rpm=70000", 65535, 0},
    };
    for (const auto& c : cases) {
        open_network(std::string("model=6890 address=0x43 wobble=off ") + c.module + "\n");
        EXPECT_EQ(count(0x43, 0), c.ch0) << c.module;
        EXPECT_EQ(count(0x43, 1), c.ch1) << c.module;
    }

    // A counter switched to frequency mode reports the frequency from its next read.
    open_network("model=6890 address=0x43 wobble=off freq0=800 running0=off count0=7\n");
    EXPECT_EQ(count(0x43, 0), 7u);
    // 0x51 selects frequency mode and the address stays the same. The stopped counter does not
    // matter any more: the next read gives 800, not 7.
    ASSERT_EQ(set_configuration(0x43, 0x43, 0x51, 6, 0x04), 1);
    wait_ms(100);
    EXPECT_EQ(count(0x43, 0), 800u);
}

}  // namespace

// The counter commands against the simulated 6890 and 6890D, through the real line and transaction.
#include <gtest/gtest.h>

#include "link/alarm_commands.hpp"
#include "link/counter_commands.hpp"
#include "link/display_commands.hpp"
#include "link/general_commands.hpp"
#include "sim_line_fixture.hpp"

namespace {

using Commands = std::vector<std::string>;

class CounterSim : public simline::SimLineTest {
protected:
    static constexpr int kPlain = 0x90;    // 6890, no display
    static constexpr int kDisplay = 0x91;  // 6890D

    void SetUp() override {
        SimLineTest::SetUp();
        open_network("model=6890 address=0x90 rate0=10 rate1=4 running1=off limit0=50\n"
                     "model=6890D address=0x91 display=1 alarm=latch limit0=30 limit1=60 rate0=10\n"
                     "model=6890 address=0x92 range=0x51 freq0=1000 freq1=50 format=0x04\n");
    }

    std::uint32_t count(int address, int counter) {
        std::uint32_t v = 0;
        EXPECT_EQ(read_counter_value(address, counter, v), 1);
        return v;
    }
};

TEST_F(CounterSim, SearchReadsFillTheRecord) {
    ModuleRecord& plain = module_record(kPlain);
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
    counter_read_record(0x92, frequency, 0x04);
    EXPECT_EQ(frequency.frequency_gate, 1);
}

TEST_F(CounterSim, CountsMoveWhileACounterRuns) {
    const std::uint32_t a0 = count(kPlain, 0), a1 = count(kPlain, 1);
    wait_ms(10'000);
    const std::uint32_t b0 = count(kPlain, 0);
    EXPECT_NEAR(double(b0 - a0), 100, 2);
    EXPECT_EQ(count(kPlain, 1), a1);  // stopped

    ASSERT_EQ(set_counter_running(kPlain, 1, 1), 1);
    int state = 0;
    ASSERT_EQ(read_counter_running(kPlain, 1, state), 1);
    EXPECT_EQ(state, 1);
    wait_ms(5'000);
    EXPECT_NEAR(double(count(kPlain, 1) - a1), 20, 2);

    ASSERT_EQ(clear_counter(kPlain, 0), 1);
    EXPECT_LT(count(kPlain, 0), 2u);
}

TEST_F(CounterSim, SettingsReadBackOnceTheModuleHasWrittenThem) {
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
    ASSERT_EQ(set_preset_value(kPlain, 4000000000u, 0), 1);
    wait_ms(100);
    ASSERT_EQ(read_preset_value(kPlain, 0, text), 1);
    EXPECT_EQ(text, "4000000000");

    struct Digit { const char* what; int (*set)(int, int); int (*get)(int, int&); };
    const Digit digits[] = {{"gate", set_gate_level, read_gate_level},
                            {"filter", set_filter_state, read_filter_state},
                            {"input signal", set_input_signal, read_input_signal}};
    for (const auto& d : digits) {
        int now = -1;
        ASSERT_EQ(d.get(kPlain, now), 1) << d.what;
        ASSERT_EQ(d.set(kPlain, 1 - now), 1) << d.what;
        wait_ms(100);
        int after = -1;
        ASSERT_EQ(d.get(kPlain, after), 1) << d.what;
        EXPECT_EQ(after, 1 - now) << d.what;
    }
}

TEST_F(CounterSim, TriggerLevelsAndWidthsRoundTrip) {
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
    ASSERT_EQ(read_min_width(kPlain, kLowLevel, w), 1);
    EXPECT_EQ(w, 65535u);
}

TEST_F(CounterSim, PresetAlarmOfThePlainModuleDrivesItsOutput) {
    ASSERT_EQ(set_counter_alarm_state(kPlain, 0, 1), 1);
    wait_ms(100);
    int di = -1, dout = -1, state = -1;
    ASSERT_EQ(read_counter_alarm_and_dio(kPlain, di, dout, state), 1);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(dout & 1, 0);  // not yet at 50
    wait_ms(6'000);
    ASSERT_EQ(read_counter_alarm_and_dio(kPlain, di, dout, state), 1);
    EXPECT_EQ(dout & 1, 1);
    // The display model's alarm commands are not this one's.
    EXPECT_EQ(set_alarm_mode(kPlain, 2), 0);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
}

TEST_F(CounterSim, DisplayModelLatchesItsAlarmsAndShowsAValue) {
    int di, dout, on, latch;
    ASSERT_EQ(read_alarm_and_dio(kDisplay, di, dout, on, latch), 1);  // counting starts at first contact
    EXPECT_EQ(dout, 0);
    wait_ms(7'000);  // count 0 passes 60
    ASSERT_EQ(read_alarm_and_dio(kDisplay, di, dout, on, latch), 1);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(latch, 1);
    EXPECT_EQ(dout, 3);
    ASSERT_EQ(clear_counter(kDisplay, 0), 1);
    ASSERT_EQ(read_alarm_and_dio(kDisplay, di, dout, on, latch), 1);
    EXPECT_EQ(dout, 3);  // latched
    ASSERT_EQ(clear_latched_alarm(kDisplay), 1);
    ASSERT_EQ(read_alarm_and_dio(kDisplay, di, dout, on, latch), 1);
    EXPECT_EQ(dout, 0);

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

TEST_F(CounterSim, FrequencyModeReportsItsInputs) {
    EXPECT_NEAR(double(count(0x92, 0)), 1000, 11);
    EXPECT_NEAR(double(count(0x92, 1)), 50, 1.5);
}

TEST_F(CounterSim, InitStateModuleIsAddressedAt00) {
    open_network("model=6890 address=0x33 init=on\n");
    ModuleRecord& r = module_record(0x33);
    r.answers_at_00 = 1;
    r.range_code = 0x50;
    std::uint32_t v = 0;
    ASSERT_EQ(read_max_count(0x33, 0, v), 1);
    ASSERT_EQ(set_trigger_levels(0x33, 3.0f, 1.0f), 1);
    EXPECT_EQ(peer.commands.front(), "$0030\r");
    EXPECT_EQ(peer.commands.back(), "$001L10\r");
}

}  // namespace

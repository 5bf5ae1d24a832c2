// The strain-gauge commands against the simulated 6836, through the real line and transaction.
#include <gtest/gtest.h>

#include <limits>

#include "link/line.hpp"
#include "link/strain_gauge_commands.hpp"
#include "sim_line_fixture.hpp"

namespace {

// Each test opens a network with one module at 0x36, whose input and output start at the values in
// the network text. Tests change the module directly through module_at and then read it back over
// the line.
class GaugeSim : public simline::SimLineTest {
protected:
    static constexpr int kModule = 0x36;
    static constexpr int kRange = 0x01;  // +/-50 mV, three decimals

    void SetUp() override
    {
        SimLineTest::SetUp();
        open_network("model=6836 address=0x36 value=12.345 output=5\n");
    }

    int status(int& dout, int& on, int& latch) { return gauge_read_status(kModule, dout, on, latch); }
};

TEST_F(GaugeSim, SearchReadsFillTheRecord)
{
    ModuleRecord& r = module_record(kModule);
    gauge_read_record(kModule, r);
    EXPECT_EQ(r.alarm_enabled, 0);
    // The span is the 100 mV from -50 to +50, so 70 % is -50 + 70 = 20 and 20 % is -50 + 20 = -30.
    EXPECT_FLOAT_EQ(r.high_alarm, 20);  // 70 % of the span
    EXPECT_FLOAT_EQ(r.low_alarm, -30);  // 20 %
    EXPECT_FLOAT_EQ(r.scaling_limits[3], 5);
    EXPECT_EQ(Link.TimeoutCount, kStartTimeoutCount);  // the reads' own counts are theirs only
}

TEST_F(GaugeSim, InputByDataFormat)
{
    float v = 0;
    ASSERT_EQ(gauge_read_input(kModule, v, 0), 1);
    EXPECT_FLOAT_EQ(v, 12.345f);
    // An infinite input lies beyond any range: positive reads as over range (-3), negative as
    // under range (-2).
    module_at(kModule).fixed_value[0] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(gauge_read_input(kModule, v, 0), -3);
    module_at(kModule).fixed_value[0] = -std::numeric_limits<double>::infinity();
    // The reply does not name its format, so the module's setting and the format argument have to
    // change together.
    module_at(kModule).format = 2;
    EXPECT_EQ(gauge_read_input(kModule, v, 2), -2);
}

TEST_F(GaugeSim, ExcitationOutputSetTrimAndCalibrate)
{
    ASSERT_EQ(gauge_set_value(kModule, "7.5", kRange, kGaugeOutput), 1);
    wait_ms(100);
    std::string text;
    ASSERT_EQ(gauge_read_output(kModule, text), 1);
    EXPECT_EQ(text, "+07.500");

    // The trim is a signed hex byte: 14 is 16 + 4 = 20, and EC is 236 - 256 = -20, which takes
    // 7.520 back to 7.500.
    ASSERT_EQ(gauge_trim_output(kModule, "14"), 1);  // +20 counts of a millivolt
    ASSERT_EQ(gauge_read_output(kModule, text), 1);
    EXPECT_EQ(text, "+07.520");
    ASSERT_EQ(gauge_trim_output(kModule, "EC"), 1);  // -20
    ASSERT_EQ(gauge_read_output(kModule, text), 1);
    EXPECT_EQ(text, "+07.500");

    ASSERT_EQ(gauge_calibrate_output(kModule, kGaugeOutputFull), 1);
    wait_ms(400);
    ASSERT_EQ(gauge_read_output(kModule, text), 1);
    EXPECT_EQ(text, "+10.000");
    EXPECT_EQ(gauge_set_value(kModule, "10.5", kRange, kGaugeOutput), 0);  // fits the field, not the output
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    // Both calls return 0, so the count of commands is what tells a value refused before sending
    // from one refused by the module.
    const auto sent = peer.commands.size();
    EXPECT_EQ(gauge_set_value(kModule, "100", kRange, kGaugeOutput), 0);  // does not fit: not sent
    EXPECT_EQ(peer.commands.size(), sent);
}

TEST_F(GaugeSim, AlarmLimitsModesAndLatch)
{
    ASSERT_EQ(gauge_set_value(kModule, "25", kRange, kGaugeHighLimit), 1);
    wait_ms(100);
    ASSERT_EQ(gauge_set_value(kModule, "-1.5", kRange, kGaugeLowLimit), 1);
    wait_ms(100);
    std::string text;
    ASSERT_EQ(gauge_read_alarm_limit(kModule, text, 1), 1);
    EXPECT_EQ(text, "+25.000");
    ASSERT_EQ(gauge_read_alarm_limit(kModule, text, 0), 1);
    EXPECT_EQ(text, "-01.500");

    ASSERT_EQ(gauge_set_alarm_mode(kModule, 1, 1), 1);
    wait_ms(100);
    module_at(kModule).fixed_value[0] = 30.0;  // above the high limit
    int dout, on, latch;
    ASSERT_EQ(status(dout, on, latch), 1);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(latch, 1);
    // dout has one bit for each output: 2 is DO1, switched by the high alarm since 30 is above 25.
    EXPECT_EQ(dout, 2);
    module_at(kModule).fixed_value[0] = 0.0;  // back inside: the output stays latched
    ASSERT_EQ(status(dout, on, latch), 1);
    EXPECT_EQ(dout, 2);
    ASSERT_EQ(gauge_clear_latched_alarm(kModule), 1);
    ASSERT_EQ(status(dout, on, latch), 1);
    EXPECT_EQ(dout, 0);

    // With the alarm on, DO0 and DO1 are the alarm's; DO2 and DO3 stay the program's.
    EXPECT_EQ(gauge_set_digital_output(kModule, 1, 0), 0);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    ASSERT_EQ(gauge_set_digital_output(kModule, 2, 1), 1);
    ASSERT_EQ(status(dout, on, latch), 1);
    // Group 1 holds DO2 and DO3, so its value 2 sits two bits up: 2 << 2 = 0x08.
    EXPECT_EQ(dout, 0x08);

    ASSERT_EQ(gauge_set_alarm_mode(kModule, 0, 0), 1);
    wait_ms(100);
    ASSERT_EQ(gauge_set_digital_output(kModule, 3, 0), 1);
    ASSERT_EQ(status(dout, on, latch), 1);
    EXPECT_EQ(on, 0);
    // With the alarm off, group 0 is accepted; its 3 joins the 0x08 still set in group 1, giving
    // 0x0B.
    EXPECT_EQ(dout, 0x0B);
}

TEST_F(GaugeSim, CalibrationsAreAcknowledgedThenTheModuleIsBusy)
{
    ASSERT_EQ(gauge_calibrate_zero(kModule), 1);
    float v;
    // The acknowledgement came first; the module then stays silent while it calibrates, so this
    // read fails with no reply. After 400 ms it answers again.
    EXPECT_EQ(gauge_read_input(kModule, v, 0), -1);
    EXPECT_EQ(Link.CommStatus, CommNoReply);
    wait_ms(400);
    EXPECT_EQ(gauge_calibrate_span(kModule), 1);
}

}  // namespace

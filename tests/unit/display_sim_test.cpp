// The display-module commands against the simulated 6834D, through the real line and transaction.
#include <gtest/gtest.h>

#include "link/alarm_commands.hpp"
#include "link/display_commands.hpp"
#include "link/general_commands.hpp"
#include "link/line.hpp"
#include "sim_line_fixture.hpp"

namespace {

class DisplaySim : public simline::SimLineTest {
protected:
    static constexpr int kModule = 0x34;

    void SetUp() override
    {
        SimLineTest::SetUp();
        open_network("model=6834D address=0x34 value=2.5\n");
        module_record(kModule).range_code = 0x08;
    }

    // ASSERT_EQ needs a void function, so the values come back through references. A failure
    // leaves only this helper, and the calling test goes on with the old values.
    void limits(int (*read)(int, float&, float&), float& low, float& high) { ASSERT_EQ(read(kModule, low, high), 1); }
};

TEST_F(DisplaySim, SearchReadsFillScalingFlagAndLimits)
{
    ModuleRecord& r = module_record(kModule);
    display_read_record(kModule, r);
    EXPECT_EQ(r.scaling_on, 0);
    EXPECT_FLOAT_EQ(r.scaling_limits[0], 0);
    EXPECT_FLOAT_EQ(r.scaling_limits[2], 10);
    EXPECT_FLOAT_EQ(r.scaling_limits[1], 0);
    EXPECT_FLOAT_EQ(r.scaling_limits[3], 100);
    EXPECT_EQ(Link.TimeoutCount, kStartTimeoutCount);  // the limit reads' own count is theirs only
}

TEST_F(DisplaySim, LimitsAndRangeRoundTrip)
{
    ASSERT_EQ(set_module_limits(kModule, -5, 7.5f), 1);
    wait_ms(100);
    float low = 0, high = 0;
    limits(read_module_limits, low, high);
    EXPECT_FLOAT_EQ(low, -5);
    EXPECT_FLOAT_EQ(high, 7.5f);

    ASSERT_EQ(set_scaling_range(kModule, 0, 19999), 1);
    wait_ms(100);
    limits(read_scaling_range, low, high);
    EXPECT_FLOAT_EQ(low, 0);
    EXPECT_FLOAT_EQ(high, 19999);
    ASSERT_EQ(set_scaling_range(kModule, -2.5f, 2.5f), 1);
    wait_ms(100);
    limits(read_scaling_range, low, high);
    EXPECT_FLOAT_EQ(low, -2.5f);
    EXPECT_FLOAT_EQ(high, 2.5f);
}

TEST_F(DisplaySim, ModuleRefusesLimitsOutsideItsRange)
{
    // The table says +/-10 V, the module was set to +/-5 V: its input cannot reach 10.
    module_at(kModule).range = 0x09;
    EXPECT_EQ(set_module_limits(kModule, 0, 10), 0);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    module_record(kModule).range_code = 0x09;
    EXPECT_EQ(set_module_limits(kModule, 0, 5), 1);
}

TEST_F(DisplaySim, ScalingMapsTheReading)
{
    double v = 0;
    ASSERT_EQ(read_analog_input(kModule, 0, v), 1);
    EXPECT_DOUBLE_EQ(v, 2.5);

    ASSERT_EQ(set_scaling_enable(kModule, 1), 1);
    wait_ms(100);
    int flag = 0;
    ASSERT_EQ(read_scaling_enable(kModule, flag), 1);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(read_analog_input(kModule, 0, v), 1);
    EXPECT_DOUBLE_EQ(v, 25);  // 0..10 V onto 0..100

    ASSERT_EQ(set_scaling_range(kModule, 1000, 2000), 1);
    wait_ms(100);
    ASSERT_EQ(read_analog_input(kModule, 0, v), 1);
    EXPECT_DOUBLE_EQ(v, 1250);
}

TEST_F(DisplaySim, AlarmLimitsTravelInScaledFormWhileScalingIsOn)
{
    ASSERT_EQ(set_scaling_enable(kModule, 1), 1);
    wait_ms(100);
    module_record(kModule).scaling_on = 1;
    struct Case {
        const char* value;
        const char* field;
    };
    const Case cases[] = {{"123.4", "+123.40"}, {"0.125", "+.12500"}, {"-19999", "-19999."}};
    for (const auto& c : cases) {
        ASSERT_EQ(set_alarm_limit(kModule, c.value, 0x08, LimitSide::high), 1) << c.value;
        wait_ms(100);
        std::string text;
        ASSERT_EQ(read_alarm_limit(kModule, text, LimitSide::high), 1) << c.value;
        EXPECT_EQ(text, c.field);
    }
}

TEST_F(DisplaySim, DisplayModeAndValue)
{
    EXPECT_EQ(set_display_mode(kModule, 2), 1);
    EXPECT_EQ(set_display_value(kModule, "-123.4"), 1);
    EXPECT_EQ(peer.commands.back(), "$349-123.40\r");
    EXPECT_EQ(set_display_mode(kModule, 1), 1);
    EXPECT_EQ(set_display_mode(kModule, 7), 0);  // the module knows 0..2
    EXPECT_EQ(Link.CommStatus, CommBadReply);
}

TEST_F(DisplaySim, WithChecksumsOn)
{
    open_network("model=6834D address=0x34 checksum=on\n");
    module_record(kModule).checksum = 1;
    select_module_checksum(kModule);
    int flag = -1;
    ASSERT_EQ(read_scaling_enable(kModule, flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(peer.commands.back(), "$34BCD\r");
    float low, high;
    limits(read_module_limits, low, high);
    EXPECT_FLOAT_EQ(high, 10);
}

}  // namespace

// The analog output commands through the real link against the simulated 6841 and 6844.
#include "sim_line_fixture.hpp"

#include "analog_output.hpp"
#include "link/analog_output_commands.hpp"
#include "link/general_commands.hpp"
#include "link/output_values.hpp"
#include "model/keycodes.hpp"

using namespace simline;
using platform::Nanos;

namespace {
constexpr Nanos kMs = 1'000'000;
}

namespace {

class AnalogOutputSimTest : public SimLineTest {
protected:
    void open(const std::string& text) { open_network(text); }
    void wait(Nanos d) { clock.advance(d); }
    // The cast to a reference throws if the module at that address is of another kind, so a wrong
    // network text fails the test instead of giving false values.
    sim::AnalogOutput& module(std::uint8_t a) { return dynamic_cast<sim::AnalogOutput&>(module_at(a)); }
};

TEST_F(AnalogOutputSimTest, SingleChannelValueTextsByFormat)
{
    struct Case {
        const char* line;
        const char* sent;
        const char* read;
        double ma;
    };
    // The last column is the output in the range's own unit. In percent, +050.00 of 4 to 20 mA is
    // 4 + 0.5 x 16 = 12. In hexadecimal, 800 of FFF on 0 to 20 mA is 20 x 2048 / 4095, about
    // 10.002. Values outside the range are held at its nearer end: 25 V at 10, 2 mA at 4.
    const Case cases[] = {
        {"range=0x31 format=0x00", "12.000", "12.000", 12.0},
        {"range=0x31 format=0x01", "+050.00", "+050.00", 12.0},
        {"range=0x30 format=0x02", "800", "800", 20.0 * 0x800 / 0xFFF},
        {"range=0x32 format=0x00", "25.000", "10.000", 10.0},  // held within 0 to 10 V
        {"range=0x31 format=0x00", "02.000", "04.000", 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every case brings its own network, so the line is set up afresh for each.
        SetUp();
        open(std::string("model=6841 address=0x0A ") + c.line + "\n");
        {
            // The long timeout is for the write alone; the inner scope gives the old one back
            // before the read.
            const ScopedTimeout write_wait(160);
            ASSERT_EQ(write_output(0x0A, c.sent), 1);
        }
        const ScopedTimeout timeout(10);
        std::string text;
        ASSERT_EQ(read_output_value(0x0A, text), 1);
        EXPECT_EQ(text, c.read);
        // Checks the output as a number too, because the text read back could hide a wrong
        // conversion that is undone on the way back.
        EXPECT_NEAR(module(0x0A).analog_outputs[0].target, c.ma, 1e-9);
    }
}

TEST_F(AnalogOutputSimTest, SingleChannelRefusals)
{
    open("model=6841 address=0x0A range=0x30 format=0x02\n");
    EXPECT_EQ(write_output(0x0A, "04.000"), 0);  // not a hexadecimal count
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    std::string text;
    EXPECT_EQ(read_channel_output(0x0A, 1, text), 0);  // a single channel has no channel digit
    EXPECT_EQ(Link.CommStatus, CommBadReply);
}

TEST_F(AnalogOutputSimTest, ReadbackFollowsTheSlewRate)
{
    // 4 to 20 mA at slew code 4, 1 mA/s
    open("model=6841 address=0x0A range=0x31 format=0x10 output=4\n");
    // The value read is the one commanded, so it is 14 at once, while the readback is the output
    // on its way: 4 + 2 x 1 = 6 mA after two seconds. The full 10 mA take ten seconds, so after
    // another twenty it has arrived and stays. The tolerance leaves room for the time the commands
    // take on the line.
    ASSERT_EQ(write_output(0x0A, "14.000"), 1);
    std::string value, readback;
    wait(2'000 * kMs);
    ASSERT_EQ(read_output_value(0x0A, value), 1);
    ASSERT_EQ(read_output_readback(0x0A, readback), 1);
    EXPECT_EQ(value, "14.000");
    EXPECT_NEAR(output_text_value(readback.c_str(), 0), 6.0, 0.05);
    wait(20'000 * kMs);
    ASSERT_EQ(read_output_readback(0x0A, readback), 1);
    EXPECT_NEAR(output_text_value(readback.c_str(), 0), 14.0, 0.05);
}

TEST_F(AnalogOutputSimTest, SteppingFromTheValueReadBack)
{
    open("model=6841 address=0x0A range=0x31 format=0x00 output=19.1\n");
    std::string text;
    ASSERT_EQ(read_output_value(0x0A, text), 1);
    // One step to the right from 19.1 would pass the top of range 0x31, so the result is held at
    // 20.
    const float v = step_output_value(output_text_value(text.c_str(), 0), key::Right, 0, 0x31);
    // The timeout depends on the key, so it has to be in force before the write.
    const ScopedTimeout timeout(step_send_timeout(key::Right));
    ASSERT_EQ(write_output(0x0A, output_value_text(v, 0)), 1);
    ASSERT_EQ(read_output_value(0x0A, text), 1);
    EXPECT_EQ(text, "20.000");
}

TEST_F(AnalogOutputSimTest, TrimsCalibrationsAndStartUpValue)
{
    open("model=6841 address=0x0A range=0x30 output=4\n");
    std::string ack;
    // The two digits of a trim step are a signed byte: 14 is +20, EC is -20 and FF is -1, so the
    // four steps add up to 20 + 20 - 20 - 1 = 19.
    const char* steps[] = {"$0A314\r", "$0A314\r", "$0A3EC\r", "$0A3FF\r"};
    for (const char* s : steps) EXPECT_EQ(send_checked_command(s), 1) << s;
    EXPECT_EQ(module(0x0A).analog_outputs[0].trim, 19);
    const ScopedTimeout timeout(100);
    EXPECT_EQ(send_checked_command("$0A0\r"), 1);
    wait(200 * kMs);
    // The start-up command carries no value of its own and stores the present output, so 7.25 must
    // be written first.
    ASSERT_EQ(write_output(0x0A, "07.250"), 1);
    EXPECT_EQ(send_checked_command("$0A4\r"), 1);
    EXPECT_EQ(module(0x0A).analog_outputs[0].calibrations, 1);
    EXPECT_DOUBLE_EQ(module(0x0A).analog_outputs[0].startup, 7.25);
}

TEST_F(AnalogOutputSimTest, FourChannelsEachWithItsOwnValue)
{
    open("model=6844 address=0x05 ch0.range=0x30 ch1.range=0x31 ch2.range=0x32 ch3.range=0x31\n");
    {
        const ScopedTimeout write_wait(160);
        // The same text goes to two channels with different ranges: channel 2 holds it at 10,
        // channel 1 takes it as 12. Channel 3 is never written and reads 4, the bottom of its
        // range.
        ASSERT_EQ(write_channel_output(0x05, 2, "12.000"), 1);  // 0 to 10 V: held at 10
        ASSERT_EQ(write_channel_output(0x05, 1, "12.000"), 1);
    }
    std::string text;
    const ScopedTimeout timeout(10);
    ASSERT_EQ(read_channel_output(0x05, 2, text), 1);
    EXPECT_EQ(text, "10.000");
    ASSERT_EQ(read_channel_output(0x05, 1, text), 1);
    EXPECT_EQ(text, "12.000");
    ASSERT_EQ(read_channel_output(0x05, 3, text), 1);
    EXPECT_EQ(text, "04.000");
    EXPECT_EQ(read_output_value(0x05, text), 0);  // a plain $AA6 names no channel
    EXPECT_EQ(Link.CommStatus, CommBadReply);
}

TEST_F(AnalogOutputSimTest, ChannelConfigurationWrite)
{
    open("model=6844 address=0x05 ch3.range=0x30\n");
    ModuleRecord r;
    r.baud_code = 0x06;
    r.channel_range()[3] = 0x31;
    r.channel_config()[3] = 0x10;  // slew code 4
    const ScopedTimeout timeout(20);
    ASSERT_EQ(set_channel_config(0x05, 0x05, r, 3), 1);
    // 0x10 has the slew code above its two lowest bits: 0x10 >> 2 = 4.
    const sim::OutputChannel& c3 = module(0x05).analog_outputs[3];
    EXPECT_EQ(c3.range, 0x31);
    EXPECT_EQ(c3.slew_code, 4);
    EXPECT_EQ(module(0x05).analog_outputs[0].range, 0x30);  // the other channels keep theirs

    // a new rate or checksum needs INIT*: refused, and the refusal is told from a bad acknowledgement
    wait(200 * kMs);
    r.baud_code = 0x07;
    EXPECT_EQ(set_channel_config(0x05, 0x05, r, 3), -1);
    EXPECT_EQ(Link.CommStatus, CommBadReply);
    // The old rate goes back first, so that the bad range is the one cause left for the second
    // refusal.
    r.baud_code = 0x06;
    r.channel_range()[3] = 0x40;  // not an output range
    EXPECT_EQ(set_channel_config(0x05, 0x05, r, 3), -1);
}

TEST_F(AnalogOutputSimTest, ChannelConfigurationInInitStateAndItsRead)
{
    open("model=6844 address=0x05 init=on\n");
    // Set by hand because no search runs here; it stands for a module in its INIT* state, which
    // answers at 00.
    module_record(0x05).answers_at_00 = 1;
    ModuleRecord r;
    r.baud_code = 0x07;
    r.channel_range()[2] = 0x32;
    r.channel_config()[2] = 0x14 | 0x40;  // slew code 5, checksum on
    const ScopedTimeout timeout(20);
    // Sent to 00 with 05 as the new address. In this state the module accepts the new rate and the
    // checksum, which the test above sees refused.
    ASSERT_EQ(set_channel_config(0x00, 0x05, r, 2), 1);
    sim::AnalogOutput& m = module(0x05);
    // The module is settled for a moment one second ahead and the clock is then moved there, so
    // both stand at the same time when the fields are read.
    m.settle(clock.now() + 1'000 * kMs);
    wait(1'000 * kMs);
    EXPECT_EQ(m.baud_code, 0x07);
    EXPECT_TRUE(m.checksum_on());
    EXPECT_EQ(m.analog_outputs[2].range, 0x32);
    EXPECT_EQ(m.analog_outputs[2].slew_code, 5);
    // the channel's configuration as the search reads it: $AA2n
    ASSERT_EQ(send_checked_command("$002\r"), 0);  // no plain configuration read
    // transact puts the reply in place of the command, so the buffer has the full command size.
    // The reply gives the module's own address 05, though it was asked at 00, then range 32, rate
    // 07 and 54, which is 0x14 | 0x40 without the channel number.
    char buf[kCommandBuffer] = "$0022\r";
    transact(buf);
    EXPECT_STREQ(buf, "!05320754");
}

TEST_F(AnalogOutputSimTest, ChannelTrimsAndStartUp)
{
    open("model=6844 address=0x05\n");
    EXPECT_EQ(send_checked_command("$05312\r"), 0);  // a trim step needs its two digits
    // The channel digit comes right after the command digit: $053114 is command 3, channel 1, step
    // 14, which is +20. In the same way $0513 calibrates channel 3 and $0540 stores the start-up
    // value of channel 0.
    EXPECT_EQ(send_checked_command("$053114\r"), 1);
    EXPECT_EQ(module(0x05).analog_outputs[1].trim, 20);
    const ScopedTimeout timeout(100);
    EXPECT_EQ(send_checked_command("$0513\r"), 1);
    wait(200 * kMs);
    ASSERT_EQ(write_channel_output(0x05, 0, "15.000"), 1);
    EXPECT_EQ(send_checked_command("$0540\r"), 1);
    EXPECT_EQ(module(0x05).analog_outputs[3].calibrations, 1);
    EXPECT_DOUBLE_EQ(module(0x05).analog_outputs[0].startup, 15.0);
}

}  // namespace

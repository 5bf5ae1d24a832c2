// The start-up output value: the value line as the module reports it, each key's value on the wire
// and in the simulated output, Enter's store, Esc, and the 6836's bounds.
#include <gtest/gtest.h>

#include "analog_output.hpp"
#include "base_unit.hpp"
#include "calibrate/startup_value.hpp"
#include "model/keycodes.hpp"
#include "screen/calibrate_fixture.hpp"

namespace {

using calibrate_test::CalibrateTest;
using calibrate_test::Commands;

// The default channel serves the 6841, whose single output is channel 0; tests of the 6844 name
// theirs. A module without analog outputs throws std::bad_cast here.
sim::OutputChannel& output_of(sim::Module& m, int channel = 0)
{
    return dynamic_cast<sim::AnalogOutput&>(m).analog_outputs[std::size_t(channel)];
}

// The commands other than the value reads ($AA6, $AA8 and their channel forms).
Commands writes_only(const Commands& sent)
{
    // How often the value is read back does not matter to these tests, so the reads are dropped
    // and the order of the writes is kept.
    Commands out;
    for (const std::string& c : sent) {
        // The first three characters are the lead character and the two address digits, so $0A6
        // leaves "6". A command shorter than three characters would make substr throw.
        const std::string body = c.substr(3);
        // The forms told apart are "6" or "8" for a module, 6 and a channel as in "62", and a
        // card's "S2C26". The stores "42" and "S2C24" are kept, as is everything that starts with
        // #.
        const bool read = c[0] == '$' && (body == "6" || body == "8" || (body.size() == 2 && body[0] == '6') ||
                                          (body.size() == 5 && body[0] == 'S' && body[4] == '6'));
        if (!read) out.push_back(c);
    }
    return out;
}

TEST_F(CalibrateTest, The6841StepsItsOutputAndStoresItOnEnter)
{
    open("model=6841 address=0x0A range=0x31 output=19.05\n");
    // From 19.050 the first Right adds 0.1. The second goes to 20.000, the top of the range, and
    // not to 19.250, and Down then takes off 0.005.
    press({key::Right, key::Right, key::Down, key::Enter, ' '});
    startup_value_calibration(record(0x0A), 0x0A);
    EXPECT_EQ(writes_only(take_commands()), (Commands{"#0A19.150", "#0A20.000", "#0A19.995", "$0A4"}));
    const sim::OutputChannel& o = output_of(module_at(0x0A));
    // The stored value is the output as the last step left it. $0A4 carries no value of its own,
    // so that step has to reach the module before the store does.
    EXPECT_NEAR(o.startup, 19.995, 1e-9);
    EXPECT_EQ(o.startups_stored, 1);
    EXPECT_TRUE(showed_result(true));

    const screen_test::Frame* f = frame_with(24, 13, "Startup output value =");
    ASSERT_TRUE(f) << screen_text();
    expect_colours(*f, 24, 45, 13, 14, 7);
    expect_text(*f, 24, 9, "Output Range : 4 to 20 mA");
    expect_text(*f, 24, 15, "Use <ARROW> keys to adjust");
    expect_text(*f, 24, 16, "Press <ENTER> to execute");
    expect_text(*f, 32, 5, "Startup  Output Calibration");
    expect_text(*f, 3, 25, "Startup output value Calibrating ");
    // This is the value read from the module before any key: the 19.05 mA of the network line,
    // with three decimals and its unit.
    EXPECT_TRUE(frame_with(47, 13, "19.050  mA ")) << screen_text();
    expect_colours(*frame_with(47, 13, "19.050  mA "), 47, 57, 13, 15, 7);
}

TEST_F(CalibrateTest, EachFormatShowsAndStepsItsOwnValueText)
{
    struct Case {
        int format;
        const char* output;
        int key;
        const char* shown;
        const char* sent;
    };
    // A hex step of Left or Right is 20 counts. 4.0703 mA is count 18 (012), so Left would pass
    // zero and is held at 000; 19.9219 mA is count 4075 (FEB), and 20 more is exactly FFF. In
    // percent, Up adds 0.01.
    const Case cases[] = {
        {0, "4", key::Down, "04.000  mA ", "#0A04.000"},  // at the bottom: the same value again
        {1, "4", key::Up, "+000.00  %", "#0A+000.01"},
        {2, "4.0703", key::Left, "012  HEX", "#0A000"},
        {2, "19.9219", key::Right, "FEB  HEX", "#0AFFF"},
    };
    for (const Case& c : cases) {
        open(std::string("model=6841 address=0x0A range=0x31 output=") + c.output +
             " format=" + std::to_string(c.format) + "\n");
        // Esc follows the one step, so each case sends a single value and stores nothing.
        press({c.key, key::Esc});
        startup_value_calibration(record(0x0A), 0x0A);
        EXPECT_TRUE(frame_with(47, 13, c.shown)) << c.shown << "\n" << screen_text();
        EXPECT_EQ(writes_only(take_commands()), Commands{c.sent}) << c.shown;
        EXPECT_EQ(output_of(module_at(0x0A)).startups_stored, 0);
    }
}

TEST_F(CalibrateTest, EscLeavesTheOutputAndTheStartupValueAlone)
{
    open("model=6841 address=0x0A range=0x30 output=10\n");
    const auto before = snapshot();
    press({key::Up, key::Esc});
    startup_value_calibration(record(0x0A), 0x0A);
    EXPECT_EQ(writes_only(take_commands()), (Commands{"#0A10.005"}));
    // Esc does not bring back the 10 mA the output had: the step stays, and only the start-up
    // value is untouched.
    EXPECT_NEAR(output_of(module_at(0x0A)).target, 10.005, 1e-9);
    EXPECT_EQ(output_of(module_at(0x0A)).startups_stored, 0);
    expect_work_area(before);
}

TEST_F(CalibrateTest, AValueThatCannotBeReadShowsCommError)
{
    open("model=6841 address=0x0A range=0x30 output=10\n");
    // The fault is set after open() and before the call, so the very first value read already goes
    // unanswered.
    module_at(0x0A).faults.no_reply = true;
    press(key::Esc);
    startup_value_calibration(record(0x0A), 0x0A);
    EXPECT_TRUE(frame_with(47, 13, "comm error"));
}

TEST_F(CalibrateTest, The6844StoresTheStartupValueOfItsChannel)
{
    open("model=6844 address=0x44\n");
    press({key::Right, key::Enter, ' '});
    channel_startup_calibration(record(0x44), 0x44, 2);
    // The first digit after the address is the channel in the write (2, then 02.550), while in the
    // store it comes after the command: $444 and 2. On this 0 to 10 V output Right adds 0.05 to
    // 2.500.
    EXPECT_EQ(writes_only(take_commands()), (Commands{"#44202.550", "$4442"}));
    EXPECT_NEAR(output_of(module_at(0x44), 2).startup, 2.55, 1e-9);
    EXPECT_TRUE(frame_with(24, 9, "Channel      : 2 "));
    EXPECT_TRUE(frame_with(24, 10, "Output Range : 0 to 10 V"));
    EXPECT_TRUE(frame_with(47, 13, "02.500  V "));
}

TEST_F(CalibrateTest, The6836StepsWithinItsRangeAndStoresWithItsOwnCommand)
{
    struct Case {
        const char* output;
        int key;
        const char* sent;
    };
    // Values are kept within 0 to 10 V: a step that would pass a bound sends the bound itself, and
    // one made at the bound sends it again. The last case is a plain Up step of 0.005.
    const Case cases[] = {
        {"0.05", key::Left, "$367+00.000"},  // held at the lower bound
        {"0", key::Down, "$367+00.000"},    {"9.95", key::Right, "$367+10.000"},
        {"10", key::Up, "$367+10.000"},     {"5", key::Up, "$367+05.005"},
    };
    for (const Case& c : cases) {
        open(std::string("model=6836 address=0x36 range=0x01 output=") + c.output + "\n");
        press({c.key});
        // Esc is held back so that it does not meet the polls that follow the write.
        press_after(3, key::Esc);
        gauge_startup_calibration(record(0x36), 0x36);
        Commands w;
        // Only commands that begin with $367 are writes of the value; the polls and reads around
        // them may vary in number. rfind with position 0 tests for a prefix.
        for (const std::string& s : take_commands())
            if (s.rfind("$367", 0) == 0) w.push_back(s);
        EXPECT_EQ(w, Commands{c.sent}) << c.output;
    }
    // 0.004 less a step of 0.005 would be -0.001, so the result must be the lowest bound itself,
    // compared exactly.
    EXPECT_EQ(step_gauge_value(0.004f, key::Down), kGaugeLowest);

    open("model=6836 address=0x36 range=0x01 output=5\n");
    // Enter without a step before it: the present 5 V is stored as it is, with $36S as the last
    // command.
    press(key::Enter);
    press_after(3, ' ');
    gauge_startup_calibration(record(0x36), 0x36);
    EXPECT_TRUE(frame_with(47, 13, "+05.000"));
    EXPECT_TRUE(frame_with(24, 9, "Output Range : 0 to 10 V "));
    const Commands sent = take_commands();
    EXPECT_EQ(sent.back(), "$36S");
    EXPECT_TRUE(showed_result(true));
}

TEST_F(CalibrateTest, ABaseUnitCardSetsTheStartupValueOfTheChannelChosen)
{
    open("model=7800 address=0xC8 slot2=7844\n");
    // Channel 2 is a 0 to 10 V output at 5 V: Up steps by 0.002.
    press({key::Down, key::Down, key::Enter, key::Up, key::Enter, ' '});
    slot_startup_calibration(record(0xC8), 0xC8, 2);
    // S2C2 is slot 2, channel 2. The value 05.002 follows it directly in the write, and the 4 that
    // stores it takes the same place in the second command.
    EXPECT_EQ(writes_only(take_commands()), (Commands{"#C8S2C205.002", "$C8S2C24"}));
    auto& unit = dynamic_cast<sim::BaseUnit&>(module_at(0xC8));
    EXPECT_NEAR(unit.slots[2].outputs[2].startup, 5.002, 1e-9);
    EXPECT_TRUE(frame_with(24, 10, "Channel number =2"));
    EXPECT_TRUE(frame_with(24, 11, "Output Range : 0 to 10 V"));
    EXPECT_TRUE(frame_with(47, 13, "05.000  V "));

    press(key::Esc);  // in the channel list: nothing at all
    slot_startup_calibration(record(0xC8), 0xC8, 2);
    EXPECT_TRUE(take_commands().empty());
}

}  // namespace

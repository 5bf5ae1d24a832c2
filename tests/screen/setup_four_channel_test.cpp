// The 6844's setup program against the simulated network: the four channels on the screen, the
// channel choice, a channel driven on the output data page, the channel setting and module setting
// writes on the wire and in the module, the checksum carried by the channel byte, and a refused or
// unanswered write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analog_output.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "network_file.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/output_data_page.hpp"
#include "setup/output/four_channel_output_setup.hpp"
#include "shell/channel_choice.hpp"

namespace {

using Commands = std::vector<std::string>;

// The module's own defaults: channels 0..3 at 0-20, 4-20, 0-10 V, 4-20 mA; values 5, 12, 2.5, 4;
// slew codes 0, 3, 5, 0.
constexpr const char* k6844 = "model=6844 address=0x05 firmware=D2.0\n";
constexpr const char* k6844Init = "model=6844 address=0x05 init=on\n";

class FourChannelTest : public setup_test::SetupTest {
protected:
    ~FourChannelTest() override { set_no_answer_reporter({}); }
    sim::OutputChannel& channel(int c)
    {
        return dynamic_cast<sim::AnalogOutput&>(module_at(0x05)).analog_outputs[std::size_t(c)];
    }
};

TEST_F(FourChannelTest, FourChannelsOnTheScreen)
{
    choose(k6844, 0x05);
    keys.push_at(clock.now() + 2'000'000'000, key::Esc);
    four_channel_output_setup(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-6844 Setup Program");
    expect_text(f, 60, 1, "Firmware Ver. D2.0");
    expect_text(f, 2, 3, "Module setting");
    expect_text(f, 20, 3, "Output data");
    expect_text(f, 38, 3, "Channel setting");
    expect_colours(f, 38, 52, 3, 15, 3);
    expect_text(f, 3, 24, "<RIGHT/LEFT> menu select      <ENTER> confirm");
    expect_text(f, 3, 9, std::string(75, '\xC4'));
    expect_text(f, 4, 7, "Address =");
    expect_text(f, 14, 7, "  5(05H)   ");
    expect_text(f, 35, 7, "Baudrate=");
    expect_text(f, 45, 7, "9600  ");
    expect_text(f, 4, 8, "Checksum=");
    expect_text(f, 14, 8, "Disable");
    const struct {
        int x, y;
        const char* label;
        const char* value;
        const char* range;
        const char* slew;
    } ch[] = {
        {4, 11, "Ch0=", "05.000 mA     ", "0 to 20 mA ", "immediate changed "},
        {39, 11, "Ch1=", "12.000 mA     ", "4 to 20 mA ", " 0.500 mA/sec     "},
        {4, 15, "Ch2=", "02.500 V     ", "0 to 10 V  ", "    1.0 V/sec     "},
        {39, 15, "Ch3=", "04.000 mA     ", "4 to 20 mA ", "immediate changed "},
    };
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        expect_text(f, ch[c].x, ch[c].y, ch[c].label);
        expect_text(f, ch[c].x, ch[c].y + 1, "Range" + std::to_string(c) + "=");
        expect_text(f, ch[c].x, ch[c].y + 2, "Slew" + std::to_string(c) + "=");
        expect_colours(f, ch[c].x, ch[c].x + 6, ch[c].y + 1, 14, 1);
        expect_text(f, ch[c].x + 14, ch[c].y, ch[c].value);
        expect_colours(f, ch[c].x + 14, ch[c].x + 13 + int(std::string(ch[c].value).size()), ch[c].y, 15, 1);
        expect_text(f, ch[c].x + 7, ch[c].y + 1, ch[c].range);
        expect_text(f, ch[c].x + 7, ch[c].y + 2, ch[c].slew);
    }
}

TEST_F(FourChannelTest, ChannelChoice)
{
    struct Case {
        std::vector<int> keys;
        int chosen;
    };
    const Case cases[] = {
        {{key::Enter}, 0},
        {{key::Up, key::Enter}, 3},  // from the first to the last
        {{key::Down, key::Down, key::Down, key::Down, key::Enter}, 0},
        {{key::Down, key::Down, key::Enter}, 2},
        {{key::Down, key::Esc}, -1},
    };
    for (const Case& c : cases) {
        keys.push(c.keys);
        EXPECT_EQ(select_channel(30, 3, 4), c.chosen);
    }
    const screen_test::Frame* f = frame_with(31, 4, "Channel 0");
    ASSERT_TRUE(f);
    expect_text(*f, 31, 7, "Channel 3");
    EXPECT_EQ(f->cell(30, 3).ch, 0xDA);
    EXPECT_EQ(f->cell(40, 8).ch, 0xD9);
}

TEST_F(FourChannelTest, OutputDataDrivesTheChosenChannel)
{
    choose(k6844, 0x05);
    // Channel 1 (4 to 20 mA at 12): Up, then 7 typed, then Left from 7.
    press({key::Down, key::Enter, key::Up, key::Tab});
    type("7");
    press({key::Enter, key::Left, key::Tab});
    type("21");
    press({key::Enter, key::Esc});
    edit_channel_output(session);
    Commands sent;
    for (const auto& c : take_commands())
        if (c[0] == '#') sent.push_back(c);
    EXPECT_EQ(sent, (Commands{"#05112.005", "#05107.000", "#05106.900"}));  // 21 refused
    EXPECT_NEAR(channel(1).target, 6.9, 1e-9);
    EXPECT_EQ(channel(0).target, 5.0);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 53, 11, "06.900  mA ");
    expect_colours(f, 53, 63, 11, 15, 4);
}

TEST_F(FourChannelTest, ChannelSettingWritesOneChannel)
{
    struct Case {
        std::vector<int> keys;  // after the channel choice
        int channel;
        Commands sent;
        int range, slew;  // of that channel in the module afterwards
    };
    const Case cases[] = {
        // channel 2 (0 to 10 V, byte 0x14) unchanged: the slew field shows 1.0 V/sec; last pair 0x14 | 2
        {{key::Down, key::Esc}, 2, {"%0505320616", "$05M", "$0522"}, 0x32, 5},
        // channel 1's slew 0.500 -> 1.0 mA/sec: code 4, byte 0x10 | 1
        {{key::Down, key::Enter, key::Down, key::Enter, key::Esc}, 1, {"%0505310611", "$05M", "$0521"}, 0x31, 4},
        // channel 3's range to 0 to 10 V (Down from 4 to 20 mA), slew kept
        {{key::Enter, key::Down, key::Enter, key::Esc}, 3, {"%0505320603", "$05M", "$0523"}, 0x32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        choose(k6844, 0x05);
        for (int i = 0; i < c.channel; ++i) press(key::Down);
        press(key::Enter);
        keys.push(c.keys);
        press(key::Space);  // the message
        edit_channel_setting(session);
        EXPECT_EQ(take_commands(), c.sent);
        EXPECT_EQ(channel(c.channel).range, c.range);
        EXPECT_EQ(channel(c.channel).slew_code, c.slew);
        EXPECT_EQ(module_record(0x05).channel_range()[c.channel], c.range);
        EXPECT_EQ((module_record(0x05).channel_config()[c.channel] >> 2) & 0x0F, c.slew);
        EXPECT_EQ(module_record(0x05).range_code, c.range);
        EXPECT_TRUE(frame_with(22, 17, "Configuration is successful"));
        EXPECT_EQ(keys.remaining(), 0u);
    }
    // The slew field of channel 2 as drawn while current.
    choose(k6844, 0x05);
    press({key::Down, key::Down, key::Enter, key::Down, key::Esc, key::Space});
    edit_channel_setting(session);
    bool shown_current = false;
    for (const auto& fr : backend.frames)
        shown_current = shown_current || (fr.text(17, 11, 28) == "    1.0 V/sec     " && fr.attr(11, 17) == 0x4F);
    EXPECT_TRUE(shown_current);
}

TEST_F(FourChannelTest, ModuleSettingSendsChannel0AndNeverStopsOnTheAddress)
{
    choose(k6844, 0x05);
    press({key::Up, key::Up, key::Down, key::Down, key::Esc, key::Space});
    edit_four_channel_module_setting(session);
    EXPECT_EQ(take_commands(), (Commands{"%0505300600", "$05M", "$0520"}));
    // Up and Down never leave the address current: it is drawn highlighted only in passing.
    for (const auto& fr : backend.frames)
        if (fr.text(8, 14, 20) == "Disable" && (fr.attr(14, 7) >> 4) == 4) ADD_FAILURE() << "address current";
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(FourChannelTest, ChecksumChangeTravelsInTheChannelByteAndTheRecordFollowsTheModule)
{
    choose(k6844Init, 0x05);
    ASSERT_EQ(module_record(0x05).answers_at_00, 1);
    // baud -> checksum: Enable, then leave.
    press({key::Down, key::Enter, key::Down, key::Enter, key::Esc, key::Space});
    edit_four_channel_module_setting(session);
    // To 00 (INIT*), as address 05, range 0x30, 9600, byte 0x40 for channel 0.
    EXPECT_EQ(take_commands(), (Commands{"%0005300640", "$00M", "$0020"}));
    EXPECT_TRUE(module_at(0x05).checksum_on());
    const ModuleRecord& r = module_record(0x05);
    EXPECT_EQ(r.checksum, 1);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(r.channel_config()[c] & 0x40, 0x40) << c;
    // A later channel write carries it on: the module, still grounded, keeps its checksum.
    session.working = module_record(0x05);
    press({key::Down, key::Down, key::Enter, key::Down, key::Esc, key::Space});
    edit_channel_setting(session);
    EXPECT_EQ(take_commands(), (Commands{"%0005320656", "$00M", "$0022"}));
    EXPECT_TRUE(module_at(0x05).checksum_on());
}

TEST_F(FourChannelTest, RefusedWriteLeavesTheTable)
{
    choose(k6844, 0x05);
    const ModuleRecord before = module_record(0x05);
    session.old_address = session.new_address = 0x05;
    session.working.baud_code = 7;  // a new rate without INIT*: the module refuses
    press(key::Space);
    EXPECT_EQ(write_channel_configuration(session, 0), 0);
    EXPECT_EQ(take_commands(), (Commands{"%0505300700"}));
    EXPECT_TRUE(frame_with(22, 17, "Configuration failure"));
    EXPECT_EQ(std::memcmp(&module_record(0x05), &before, sizeof before), 0);
}

TEST_F(FourChannelTest, ModuleSilentAfterTheAcknowledgementEndsInTheReport)
{
    std::vector<std::string> reports;
    set_no_answer_reporter([&](const char* l1, const char*, ReportPlace) { reports.push_back(l1); });
    choose(k6844, 0x05);
    std::string why;
    net = sim::parse_network("model=6844 address=0x05 fault=silent-after:1\n", why);
    tap.net = net.get();
    session.old_address = session.new_address = 0x05;
    session.working.channel_config()[1] = 0x10;
    EXPECT_EQ(write_channel_configuration(session, 1), 0);
    Commands expected{"%0505310611"};
    expected.insert(expected.end(), 25, "$05M");
    EXPECT_EQ(take_commands(), expected);
    EXPECT_EQ(reports, (std::vector<std::string>{"Module does not answer"}));
    // It acknowledged: the table holds what it took.
    EXPECT_EQ(module_record(0x05).channel_config()[1], 0x10);
    EXPECT_EQ(channel(1).slew_code, 4);
}

}  // namespace

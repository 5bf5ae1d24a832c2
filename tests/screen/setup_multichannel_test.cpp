// The eight-channel input setup (6837, 6838, 6838M) against the simulated network: the screen and its
// live readings, the module-setting page and its lists, the channel enables, and a module that stops
// answering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/analog_input/channel_setting.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/common/pick_lists.hpp"
#include "setup/setup_entry.hpp"

namespace {

using setup_test::SetupTest;
using Commands = std::vector<std::string>;
constexpr platform::Nanos kSecond = 1'000'000'000;

constexpr const char* k6837 =
    "model=6837 address=0x37 range=0x08 mask=0x0F firmware=C1.4 value0=1.5 value1=over value2=under "
    "value3=-2.25 value4=3\n";

TEST_F(SetupTest, EightChannelScreenShowsTheEnabledChannels)
{
    choose(k6837, 0x37);
    keys.push_at(clock.now() + 2 * kSecond, key::Esc);
    dispatch_setup_program(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-6837 Setup Program");
    expect_text(f, 60, 1, "Firmware Ver. C1.4");
    expect_text(f, 2, 3, "Module setting");
    expect_colours(f, 2, 15, 3, 15, 4);
    expect_text(f, 30, 3, "Channel setting");
    expect_colours(f, 30, 44, 3, 15, 3);
    expect_text(f, 50, 3, "              ");  // no memory on a 6837
    expect_text(f, 4, 7, "Reading:");
    expect_colours(f, 4, 11, 7, 14, 1);
    expect_text(f, 3, 9, std::string(76, '\xC4'));
    expect_colours(f, 3, 78, 9, 7, 1);
    const struct {
        int y;
        const char* label;
        const char* value;
    } info[] = {
        {11, "Address          : ", " 55(37h)"},    {12, "Input range      : ", "+/-10V  "},
        {13, "Integration time : ", "50 ms(60Hz)"}, {14, "Baudrate         : ", "9600  "},
        {15, "Checksum         : ", "Disable"},
    };
    for (const auto& row : info) {
        expect_text(f, 4, row.y, std::string(row.label).substr(0, 18));
        expect_colours(f, 4, 21, row.y, 14, 1);
        expect_text(f, 22, row.y, row.value);
        expect_colours(f, 22, 21 + int(std::string(row.value).size()), row.y, 15, 1);
    }
    // Labels of all eight; values of the four enabled ones, each up to the next label.
    const struct {
        int x, y;
        const char* label;
        const char* value;
    } channels[] = {
        {13, 7, "CH0:", " 1.500 V    "}, {29, 7, "CH1:", "over limit  "}, {45, 7, "CH2:", "under limit "},
        {61, 7, "CH3:", "-2.250 V    "}, {13, 8, "CH4:", "            "}, {29, 8, "CH5:", "            "},
        {45, 8, "CH6:", "            "}, {61, 8, "CH7:", "            "},
    };
    for (const auto& c : channels) {
        expect_text(f, c.x, c.y, c.label);
        expect_text(f, c.x + 4, c.y, c.value);
        expect_colours(f, c.x, c.x + 15, c.y, 15, 1);
    }
    expect_text(f, 3, 24, "<RIGHT/LEFT> menu select       <ENTER> confirm");
    expect_text(f, 3, 25, "<ESC> exit");

    const Commands sent = take_commands();
    ASSERT_GT(sent.size(), 10u);
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + 6), (Commands{"$37F", "$376", "#370", "#371", "#372", "#373"}));
    for (std::size_t i = 2; i < sent.size(); ++i) EXPECT_EQ(sent[i], "#37" + std::to_string((i - 2) % 4)) << i;
}

TEST_F(SetupTest, EightChannelReadingsInTwosComplement)
{
    choose("model=6837 address=0x37 range=0x08 format=2 mask=0x03 value0=5 value1=-10\n", 0x37);
    keys.push_at(clock.now() + kSecond, key::Esc);
    dispatch_setup_program(session);
    expect_text(last_frame(), 17, 7, "4000        ");
    expect_text(last_frame(), 33, 7, "8001        ");
}

TEST_F(SetupTest, NoChannelEnabledReadsNothingAndStillSeesTheKeys)
{
    // A 6838 without the memory: two entries, Left from the first goes to the second.
    choose("model=6838 address=0x38 range=0x0F mask=0x00\n", 0x38);
    const platform::Nanos start = clock.now();
    keys.push_at(start + 3 * kSecond, key::Left);
    press(key::Esc);
    dispatch_setup_program(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-6838 Setup Program ");
    expect_text(f, 4, 11, "Address          : 56(38h)");
    expect_text(f, 22, 12, "T/C Type K   ");
    expect_colours(f, 30, 44, 3, 15, 4);  // Left wrapped to "Channel setting"
    expect_colours(f, 2, 15, 3, 15, 3);
    expect_text(f, 50, 3, "              ");
    for (int j = 0; j < 8; ++j) {
        const int x = 13 + 16 * (j % 4), y = 7 + j / 4;
        expect_text(f, x, y, "CH" + std::to_string(j) + ":            ");
    }
    EXPECT_EQ(take_commands(), (Commands{"$38F", "$386"}));
    EXPECT_LT(clock.now() - start, 4 * kSecond);
}

TEST_F(SetupTest, LoggerModelsMemoryEntryOpensTheMemorySetup)
{
    choose("model=6838M address=0x3A range=0x0F\n", 0x3A);
    // Menu: Right twice to "Memory setting", Enter; Esc leaves the memory setup, Esc the program.
    press({key::Right, key::Right, key::Enter, key::Esc, key::Esc});
    dispatch_setup_program(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-6838M Setup Program");
    expect_text(f, 50, 3, "Memory setting");
    expect_colours(f, 50, 63, 3, 15, 3);  // the redraw starts on the first entry again
    expect_colours(f, 2, 15, 3, 15, 4);
    // The screen, the logger's configuration read of the memory setup, the screen again.
    EXPECT_EQ(take_commands(), (Commands{"$3AF", "$3A6", "@3AD", "$3AF", "$3A6"}));
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(SetupTest, ThermocoupleRangeAndIntegrationTimeAreWritten)
{
    choose("model=6838 address=0x38 range=0x0F mask=0x01 value=20\n", 0x38);
    // Menu Enter; address -> range; the list opens on T/C Type K, Up to J, Enter; the integration
    // list, Down, Enter; leave and confirm; the success box; Esc in the menu.
    press({key::Enter, key::Down, key::Enter, key::Up, key::Enter, key::Enter, key::Down, key::Enter, key::Esc, 'y',
           ' ', key::Esc});
    dispatch_setup_program(session);

    const screen_test::Frame* list = frame_with(26, 17, "T/C Type J   ");
    ASSERT_TRUE(list) << screen_text();
    EXPECT_EQ(list->cell(25, 9).ch, 0xDA);
    EXPECT_EQ(list->cell(41, 9).ch, 0xBF);
    expect_text(*list, 26, 10, "+/-15mV      ");
    expect_text(*list, 26, 23, "T/C Type B   ");  // the frame's last row lies under the key help
    expect_text(*list, 3, 24, "<UP/DOWN> item select     <ENTER> confirm   ");
    expect_colours(*list, 26, 38, 17, 7, 4);  // J, current
    expect_text(*list, 26, 18, "T/C Type K   ");
    expect_colours(*list, 26, 38, 18, 0, 7);

    const Commands sent = take_commands();
    const Commands write{"%38380E0680", "$382"};
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(Commands(sent.begin() + 2, sent.begin() + 4), write);
    EXPECT_EQ(module_at(0x38).range, 0x0E);
    EXPECT_EQ(module_at(0x38).format, 0x80);
    EXPECT_EQ(module_record(0x38).range_code, 0x0E);
    EXPECT_EQ(module_record(0x38).integration_time, 1);
    expect_text(last_frame(), 22, 12, "T/C Type J   ");
    expect_text(last_frame(), 22, 13, "60 ms(50Hz)");
}

TEST_F(SetupTest, EightChannelListsAndARefusedAddress)
{
    choose("model=6837 address=0x37 range=0x0A mask=0x01\n", 0x37);
    // 300 rings and is not taken; the range list (on +/-1V) Down to +/-500mV; the integration list
    // opened and left with Esc; n writes nothing.
    press({key::Enter});
    type("300");
    press({key::Enter, key::Enter, key::Down, key::Enter, key::Enter, key::Esc, key::Esc, 'n', key::Esc});
    dispatch_setup_program(session);
    EXPECT_EQ(backend.bells, 1);
    EXPECT_EQ(session.new_address, 0x37);

    const screen_test::Frame* range = frame_with(26, 17, "+/-500mV");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->cell(25, 13).ch, 0xDA);
    EXPECT_EQ(range->cell(35, 20).ch, 0xD9);
    expect_text(*range, 26, 14, "+/-10V  ");
    expect_colours(*range, 26, 33, 17, 7, 4);
    const screen_test::Frame* integration = frame_with(29, 18, "50 ms(60Hz)");
    ASSERT_TRUE(integration);
    EXPECT_EQ(integration->cell(28, 17).ch, 0xDA);
    EXPECT_EQ(integration->cell(42, 20).ch, 0xD9);
    expect_colours(*integration, 29, 39, 18, 7, 4);
    expect_text(*integration, 29, 19, "60 ms(50Hz)");
    expect_colours(*integration, 29, 39, 19, 0, 7);

    for (const std::string& c : take_commands()) EXPECT_NE(c[0], '%') << c;
    EXPECT_EQ(module_at(0x37).range, 0x0A);
    EXPECT_EQ(module_record(0x37).range_code, 0x0A);
}

TEST_F(SetupTest, ChannelEnablesAreSentAndReadAgain)
{
    choose("model=6837 address=0x37 range=0x08 mask=0x0F\n", 0x37);
    // Channel 0 off, channel 4 on, Enter; then Esc in the menu once the readings ran.
    press({key::Right, key::Enter, ' ', key::Down, key::Down, key::Down, key::Down, ' ', key::Enter});
    keys.push_at(clock.now() + 3 * kSecond, key::Esc);
    dispatch_setup_program(session);

    const screen_test::Frame* page = frame_with(3, 24, "<SPACE> change channel status     <UP/DOWN> select channel");
    ASSERT_TRUE(page);
    expect_text(*page, 3, 25, "<ESC> exit       <ENTER> confirm");
    for (int i = 0; i < 8; ++i) {
        expect_text(*page, 40, 11 + i, "Ch" + std::to_string(i) + ":");
        expect_colours(*page, 40, 43, 11 + i, 15, 1);
    }
    const screen_test::Frame* first = frame_with(46, 18, "Disable");
    ASSERT_TRUE(first);

    EXPECT_EQ(module_at(0x37).channel_mask, 0x1E);
    const Commands sent = take_commands();
    // The first read-back finds the module still writing its EEPROM; the next one, 288 ms on, answers.
    ASSERT_GE(sent.size(), 12u);
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + 12), (Commands{"$37F", "$376", "$376", "$3751E", "$372", "$372",
                                                                   "$37F", "$376", "#371", "#372", "#373", "#374"}));
}

TEST_F(SetupTest, ChannelPageCellsAndEsc)
{
    choose("model=6837 address=0x37 range=0x08 mask=0x0F\n", 0x37);
    int mask = 0x0F;
    press({' ', key::Up, ' ', key::Esc});  // channel 0 off, up to channel 7 (wrapping), on; Esc
    edit_channel_setting(session.address, mask);
    EXPECT_EQ(mask, 0x0F);
    EXPECT_EQ(take_commands(), Commands{"$376"});
    EXPECT_EQ(module_at(0x37).channel_mask, 0x0F);

    // The frame the last Space drew: channel 7 current and on, channel 0 off.
    const screen_test::Frame* f = frame_with(46, 18, "Enable ");
    ASSERT_TRUE(f);
    expect_colours(*f, 46, 52, 18, 15, 4);
    expect_text(*f, 46, 11, "Disable");
    expect_colours(*f, 46, 52, 11, 15, 1);
    for (int i = 1; i < 4; ++i) expect_text(*f, 46, 11 + i, "Enable ");
    for (int i = 4; i < 7; ++i) expect_text(*f, 46, 11 + i, "Disable");
}

TEST_F(SetupTest, SilentModuleInTheChannelWriteEndsInTheReports)
{
    choose("model=6837 address=0x37 range=0x08 mask=0x0F\n", 0x37);
    module_at(0x37).faults.no_reply = true;
    int mask = 0x0F;
    // Channel 0 off, Enter; a key for the failure box, and one for the read-back's report once the
    // repeat has given up (it drops the keys that wait while it runs).
    press({' ', key::Enter, ' '});
    keys.push_at(clock.now() + 60 * kSecond, ' ');
    edit_channel_setting(session.address, mask);
    EXPECT_EQ(mask, 0x0F);
    EXPECT_TRUE(frame_with(22, 17, "Channel setting failure"));
    EXPECT_TRUE(frame_with(22, 17, "Module does not answer"));
    Commands expected{"$376", "$3750E"};
    expected.insert(expected.end(), std::size_t(kReadBackTries), "$372");
    EXPECT_EQ(take_commands(), expected);
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(SetupTest, UnreadableMaskEndsTheProgram)
{
    choose("model=6838 address=0x38 range=0x0F\n", 0x38);
    module_at(0x38).faults.no_reply = true;
    keys.push_at(clock.now() + 60 * kSecond, ' ');  // the report's key
    dispatch_setup_program(session);
    EXPECT_TRUE(frame_with(22, 17, "Module does not answer"));
    Commands expected{"$38F"};
    expected.insert(expected.end(), 100, "$386");
    EXPECT_EQ(take_commands(), expected);
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(SetupTest, BaseUnitIntegrationListFollowsTheSlot)
{
    struct Case {
        int slot;
        int left, top;
    };
    for (const Case c : {Case{0, 20, 9}, Case{3, 60, 19}}) {
        session.working = ModuleRecord{};
        session.working.model_code = model::M7800;
        session.working.slot_format[c.slot] = 0x81;
        press({key::Up, key::Enter});
        PickContext context;
        context.slot = c.slot;
        EXPECT_EQ(open_pick_list(session.working, pick::SlotIntegration, context), 1);
        EXPECT_EQ(session.working.slot_format[c.slot], 0x01) << c.slot;
        // The list opened on the bit's "60 ms(50Hz)"; the frame after Up.
        const screen_test::Frame* f = frame_with(c.left + 1, c.top + 1, "50 ms(60Hz)");
        ASSERT_TRUE(f) << c.slot;
        expect_text(*f, c.left + 1, c.top + 2, "60 ms(50Hz)");
        EXPECT_EQ(f->cell(c.left, c.top).ch, 0xDA) << c.slot;
        EXPECT_EQ(f->cell(c.left + 14, c.top + 3).ch, 0xD9) << c.slot;
        expect_colours(*f, c.left + 1, c.left + 11, c.top + 1, 7, 4);
        expect_colours(*f, c.left + 1, c.left + 11, c.top + 2, 0, 7);
        backend.frames.clear();
    }
}

}  // namespace

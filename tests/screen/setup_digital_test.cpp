// The digital I/O setups against the simulated network: every member's screen and live data, the
// comm error places, the output pages and their commands on the wire, the module-setting page and
// its write step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/digital/digital_setup.hpp"
#include "setup/setup_entry.hpp"

namespace {

using setup_test::SetupTest;
using Commands = std::vector<std::string>;

// Clock times here are nanoseconds, and push_at takes an absolute time, so keys are scheduled as
// clock.now() plus a multiple of this.
constexpr platform::Nanos kSecond = 1'000'000'000;

// Keeps the order of sending, so a result can be compared with an exact sequence: '#' picks out
// the output commands, '$' the reads. The empty check must precede c[0].
Commands starting_with(const Commands& all, char start)
{
    Commands out;
    for (const auto& c : all)
        if (!c.empty() && c[0] == start) out.push_back(c);
    return out;
}

// A string expected at column x, row y. fg is the foreground colour alone; the tests that use it
// check it on background 1.
struct Text {
    int x, y;
    std::string text;
    int fg = 15;
};
constexpr int kLabel = 14;

// Runs the whole setup program once per member and checks the last frame it drew before Esc ended
// it.
TEST_F(SetupTest, DigitalMemberScreensAndData)
{
    struct Case {
        const char* line;
        int address;
        const char* title;
        // False means the member has no "Output data" tab, and the eleven cells where it would
        // stand must be blank.
        bool output_tab;
        std::vector<Text> texts;
    };
    // Bit order differs by member. The 6870 lists input 0 first, so 0x05 reads 1 0 1 0 0 0 0; the
    // 6871 and 6873 list input 15 first, so 0x0102 puts its ones under 8 and 1. On the 6878, 0x05
    // is bits 0 and 2, hence relays 1 and 3 ON.
    const Case cases[] = {
        {"model=6870 address=0x70 do=0x81 di=0x05",
         0x70,
         "TAVO-6870 Setup Program",
         true,
         {{4, 7, "DI    : 0 1 2 3 4 5 6 ", kLabel},
          {4, 8, "Status:", kLabel},
          {43, 7, "DO     : 0 1 2 3 4 5 6 7", kLabel},
          {43, 8, "Outdata:", kLabel},
          {12, 8, "1 0 1 0 0 0 0 <05>"},
          {52, 8, "1 0 0 0 0 0 0 1"},
          {68, 8, "<81>"}}},
        {"model=6872 address=0x72 di=0x0F",
         0x72,
         "TAVO-6872 Setup Program",
         false,
         {{4, 7, "DI    : 0 1 2 3 4 5 6 7", kLabel}, {4, 8, "Status:", kLabel}, {12, 8, "1 1 1 1 0 0 0 0 <0F>"}}},
        // Inputs 15 and 0 on: a 1 under "15" and under "0", then byte 0 and byte 1.
        {"model=6871 address=0x71 di=0x8001",
         0x71,
         "TAVO-6871 Setup Program",
         false,
         {{4, 7, "DI    : 15 14 13 12 11 10 9  8  7  6  5  4  3  2  1  0 ", kLabel},
          {4, 8, "Status:", kLabel},
          {12, 8, "1  0  0  0  0  0  0  0  0  0  0  0  0  0  0  1"},
          {60, 8, "<80><01>"}}},
        {"model=6873 address=0x73 di=0x0102",
         0x73,
         "TAVO-6873 Setup Program",
         false,
         {{12, 8, "0  0  0  0  0  0  0  1  0  0  0  0  0  0  1  0"}, {60, 8, "<01><02>"}}},
        // Outputs 8 and 9 on: byte 0 is 03, shown after byte 1.
        {"model=6876 address=0x76 do=0x0300",
         0x76,
         "TAVO-6876 Setup Program",
         true,
         {{4, 7, "DO    : 0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15", kLabel},
          {4, 8, "Status:", kLabel},
          {12, 8, "0  0  0  0  0  0  0  0  1  1  0  0  0  0  0  0"},
          {60, 8, "<00><03>"}}},
        {"model=6878 address=0x78 do=0x05",
         0x78,
         "TAVO-6878 Setup Program",
         true,
         {{3, 7, " Relay   :   1     2     3     4", kLabel},
          {3, 8, " Outdata :", kLabel},
          {16, 8, "ON    OFF   ON    OFF"}}},
    };
    for (const Case& c : cases) {
        choose(std::string(c.line) + " firmware=D2.0\n", c.address);
        // Esc comes a second later rather than at once, which leaves the program time to draw its
        // screen and read the module before it ends.
        keys.push_at(clock.now() + kSecond, key::Esc);
        dispatch_setup_program(session);
        // A leftover key would mean the program ended before Esc, and the frame below would not be
        // the one meant.
        ASSERT_EQ(keys.remaining(), 0u) << c.line;
        const screen_test::Frame& f = last_frame();
        expect_text(f, 25, 1, c.title);
        expect_text(f, 60, 1, "Firmware Ver. D2.0");
        expect_text(f, 2, 3, "Module setting");
        // Background 4 marks the current tab, 3 a tab that is not current.
        expect_colours(f, 2, 15, 3, 15, 4);
        expect_text(f, 20, 3, c.output_tab ? "Output data" : "           ");
        if (c.output_tab) expect_colours(f, 20, 30, 3, 15, 3);
        for (const Text& t : c.texts) {
            expect_text(f, t.x, t.y, t.text);
            // Both end columns are inclusive, hence the -1.
            expect_colours(f, t.x, t.x + int(t.text.size()) - 1, t.y, t.fg, 1);
        }
        expect_text(f, 3, 9, std::string(76, '\xC4'));
        char address[16];
        // Gives "112(70h)" for 0x70: decimal padded to three places, hex in capitals with a small
        // h.
        std::snprintf(address, sizeof address, "%3d(%2Xh)", c.address, c.address);
        expect_text(f, 4, 11, std::string("Address     : ") + address);
        expect_text(f, 4, 12, "Baudrate    : 9600  ");
        expect_text(f, 4, 13, "Checksum    : Disable");
        expect_colours(f, 4, 17, 13, 14, 1);
        expect_colours(f, 18, 24, 13, 15, 1);
        expect_text(f, 4, 14, std::string(20, ' '));  // no range or format rows
        expect_text(f, 3, 24, "<RIGHT/LEFT> menu select      <ENTER> confirm");
        expect_text(f, 3, 25, "<ESC> exit");
    }
}

// Reads each member twice, first answered and then silent. The second read must put up the error
// while the values drawn by the first stay on the screen.
TEST_F(SetupTest, DigitalFailedReadKeepsTheBitsAndSaysCommError)
{
    struct Case {
        const char* line;
        int address;
        // The place depends on the member: the row above the data on the 6870 and 6872, over the
        // bits themselves on the others.
        Text error;
        // Chosen outside the ten cells of the error text. On the 6878 the error covers columns 13
        // to 22, so relay 4 at column 34 is the one checked.
        Text kept;
    };
    const Case cases[] = {
        {"model=6870 address=0x70 do=0x81 di=0x05", 0x70, {13, 7, "comm error"}, {68, 8, "<81>"}},
        {"model=6872 address=0x72 di=0x0F", 0x72, {13, 7, "comm error"}, {28, 8, "<0F>"}},
        {"model=6871 address=0x71 di=0x8001", 0x71, {12, 8, "comm error"}, {60, 8, "<80><01>"}},
        {"model=6876 address=0x76 do=0x0300", 0x76, {13, 8, "comm error"}, {60, 8, "<00><03>"}},
        {"model=6878 address=0x78 do=0x05", 0x78, {13, 8, "comm error"}, {34, 8, "OFF"}},
    };
    for (const Case& c : cases) {
        choose(std::string(c.line) + "\n", c.address);
        // Drops what the search sent, so that the comparison at the end sees just the two reads.
        take_commands();
        const DigitalMember& member = *find_digital_member(module_record(c.address).model_code);
        DigitalData data;
        read_digital_data(session.address, member, data, member.reading_timeout, member.show);
        // Set after the first read, which must succeed for there to be any bits to keep.
        module_at(c.address).faults.no_reply = true;
        read_digital_data(session.address, member, data, member.reading_timeout, member.show);
        expect_text(c.error.x, c.error.y, c.error.text);
        expect_colours(c.error.x, c.error.x + 9, c.error.y, 15, 1);
        expect_text(c.kept.x, c.kept.y, c.kept.text);
        char read[8];
        std::snprintf(read, sizeof read, "$%02X6", c.address);
        // Two calls, two commands: a read that gets no answer is not retried within the call.
        EXPECT_EQ(take_commands(), (Commands{read, read})) << c.line;
    }
}

// Starts with outputs 0 and 7 on (0x81) and switches both off, passing the wrap in each direction:
// Left from 0 to 7, Right from 7 to 0.
TEST_F(SetupTest, Digital6870OutputPageWrapsAndSwitchesOneOutput)
{
    choose("model=6870 address=0x70 do=0x81 di=0x05\n", 0x70);
    keys.push_at(clock.now() + kSecond / 2, key::Right);  // to "Output data"
    press(key::Enter);
    // The pauses between the timed keys give the page time to poll the module, which the count of
    // '$' commands below relies on.
    keys.push_at(clock.now() + kSecond, key::Left);       // output 0 -> 7
    press(key::Space);                                    // 7 off
    keys.push_at(clock.now() + 2 * kSecond, key::Right);  // 7 -> 0
    press(key::Space);                                    // 0 off
    // The first Esc leaves the output page, the second the menu.
    keys.push_at(clock.now() + 3 * kSecond, key::Esc);
    keys.push_at(clock.now() + 4 * kSecond, key::Esc);
    dispatch_setup_program(session);

    // Taking the commands empties the record, so they are held here to be filtered twice.
    const Commands sent = take_commands();
    // After the address come A and the channel digit, then 01 for on or 00 for off: A700 is output
    // 7 off.
    EXPECT_EQ(starting_with(sent, '#'), (Commands{"#70A700", "#70A000"}));
    EXPECT_EQ(module_at(0x70).outputs, 0x00);
    // The page reads the module between keys, so the bytes follow the switches.
    EXPECT_GT(starting_with(sent, '$').size(), 10u);
    // frame_with searches from the newest frame back, so this is the last one with the page's help
    // row, by which time Right has wrapped to output 0 again.
    const screen_test::Frame* page = frame_with(3, 24, "<SPACE> change DO status     <LEFT/RIGHT> select DO channel");
    ASSERT_TRUE(page);
    expect_colours(*page, 52, 52, 8, 15, 4);  // output 0 current as the page opens
    // The last frame: the menu again, reading 00 from the module.
    expect_text(last_frame(), 52, 8, "0 0 0 0 0 0 0 0");
    expect_text(last_frame(), 68, 8, "<00>");
}

TEST_F(SetupTest, Digital6870FailedOutputCommandIsNotRepeated)
{
    choose("model=6870 address=0x70 do=0x01\n", 0x70);
    module_at(0x70).faults.no_reply = true;
    DigitalData data;
    // Filled by hand, since the silent module cannot be read. With output 0 shown as on, Space has
    // to ask for off.
    data.bytes[0] = 0x01;
    keys.push_at(clock.now() + kSecond / 2, key::Space);
    keys.push_at(clock.now() + kSecond, key::Esc);
    edit_digital_output_page(session.address, *find_digital_member(model::M6870), data);
    // Filtered to '#' because this member's page also sends reads while it waits.
    EXPECT_EQ(starting_with(take_commands(), '#'), Commands{"#70A000"});
    expect_text(13, 7, "comm error");
    EXPECT_EQ(module_at(0x70).outputs, 0x01);
}

// Walks the channel both ways round and checks the command, the module's outputs and the redrawn
// row. For the 6878, 0x05 with relay 4 switched on and relay 1 off becomes 0x0C.
TEST_F(SetupTest, Digital6876And6878OutputPages)
{
    struct Case {
        const char* line;
        int address;
        std::vector<int> keys;
        Commands sent;
        unsigned outputs;
        // Channel n of the 6876 stands at column 12 + 3n, so channel 9 is at 39.
        Text shown;
    };
    const Case cases[] = {
        // Channel 9 is bit 1 of byte 0: the byte A9; the pair at (60, 8) is byte 1 then byte 0.
        {"model=6876 address=0x76",
         0x76,
         {key::Left, key::Left, key::Left, key::Left, key::Left, key::Left, key::Left, key::Space},
         {"#76A901"},
         0x0200,
         {39, 8, "1"}},
        {"model=6876 address=0x76",
         0x76,
         {key::Right, key::Right, key::Space},
         {"#76A201"},
         0x0004,
         {60, 8, "<04><00>"}},
        {"model=6878 address=0x78 do=0x05",
         0x78,
         {key::Left, key::Space, key::Right, key::Space},
         {"#78A301", "#78A000"},
         0x0C,
         {16, 8, "OFF   OFF   ON    ON "}},
    };
    for (const Case& c : cases) {
        choose(std::string(c.line) + "\n", c.address);
        const DigitalMember& member = *find_digital_member(module_record(c.address).model_code);
        DigitalData data;
        // The page works from the data handed to it, so it is read first; its command is then
        // dropped to leave the output commands alone.
        read_digital_data(session.address, member, data, 6, member.show);
        take_commands();
        for (int k : c.keys) press(k);
        press(key::Esc);
        edit_digital_output_page(session.address, member, data);
        // No reads while the page waits: only the output commands.
        EXPECT_EQ(take_commands(), c.sent) << c.line;
        EXPECT_EQ(module_at(c.address).outputs, c.outputs) << c.line;
        expect_text(c.shown.x, c.shown.y, c.shown.text);
        expect_text(3, 24, "<SPACE> change relay status    <LEFT/RIGHT> select relay channel");
    }
}

// Channel 15 stands at column 12 + 3 * 15 = 57. It is on background 4 while current and back on 1
// once the page is left.
TEST_F(SetupTest, Digital6876CurrentChannelDrawnOnRed)
{
    choose("model=6876 address=0x76\n", 0x76);
    const DigitalMember& member = *find_digital_member(model::M6876);
    DigitalData data;
    press({key::Left, key::Esc});  // 0 -> 15
    edit_digital_output_page(session.address, member, data);
    const screen_test::Frame& f = last_frame();  // waiting on channel 15
    expect_colours(f, 57, 57, 8, 15, 4);
    expect_colours(f, 12, 12, 8, 15, 1);
    // Without a frame argument the check is on the screen as it stands after the page returned,
    // not on the frame held in f.
    expect_colours(57, 57, 8, 15, 1);  // left in normal colours
}

// Unlike the 6870's single try, a relay command is sent again until the module acknowledges it or
// twenty tries are spent.
TEST_F(SetupTest, DigitalRelayCommandRepeatsUntilAcknowledgedWithinItsBound)
{
    // Busy for half a second: tries about 170 ms apart (wire, TimeoutCount 6, the pause), the fourth
    // is the first the module hears.
    choose("model=6878 address=0x78\n", 0x78);
    const DigitalMember& member = *find_digital_member(model::M6878);
    DigitalData data;
    // With tries near 0, 170, 340 and 510 ms, the fourth is the first to fall after the 500 ms.
    module_at(0x78).busy_until = clock.now() + 500'000'000;
    take_commands();
    press(key::Space);
    keys.push_at(clock.now() + 2 * kSecond, key::Esc);  // a key waiting during the repeat would end it
    edit_digital_output_page(session.address, member, data);
    // The parentheses matter: this is the count constructor, four copies of one command.
    EXPECT_EQ(take_commands(), (Commands(4, "#78A001")));
    EXPECT_EQ(module_at(0x78).outputs, 0x01);
    expect_text(16, 8, "ON ");

    // Never answered: the bound, the report, and the relay shown as it was.
    choose("model=6878 address=0x78\n", 0x78);
    module_at(0x78).faults.no_reply = true;
    // The first half left relay 1 on in data. Without the reset Space would ask for off and the
    // expected command would be #78A000.
    data = DigitalData{};
    take_commands();
    press(key::Space);
    // Twenty tries at about 170 ms take some 3.4 seconds, so ten leaves a wide margin.
    keys.push_at(clock.now() + 10 * kSecond, ' ');  // the report's key, after the last try
    press(key::Esc);
    edit_digital_output_page(session.address, member, data);
    EXPECT_EQ(take_commands(), (Commands(20, "#78A001")));
    EXPECT_TRUE(frame_with(22, 12, kNoAnswerLine1));
    // The bit in data changes on an acknowledgement, not on the key press.
    EXPECT_EQ(data.bytes[0], 0x00);
    expect_text(16, 8, "OFF");
}

// Moves a module from 0x76 to 0x78 and follows the change through the question, the wait box, the
// wire, the module and the table.
TEST_F(SetupTest, DigitalModuleSettingAddressChange)
{
    choose("model=6876 address=0x76 do=0x0300\nmodel=6870 address=0x70\n", 0x76);
    take_commands();
    // The field takes decimal: 120 is 0x78.
    type("120");
    // Enter accepts the field, Esc leaves the page, y agrees to the write and the space dismisses
    // the result.
    press({key::Enter, key::Esc, 'y', ' '});
    edit_digital_module_setting(session);

    const screen_test::Frame* ask = frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(ask);
    const Text rows[] = {
        {12, 10, "Address   : 120(78H)"}, {12, 11, "Baudrate  : 9600  "}, {12, 12, "Checksum  : Disable"}};
    for (const Text& t : rows) {
        expect_text(*ask, t.x, t.y, t.text);
        expect_colours(*ask, 12, 22, t.y, 14, 1);
        // The value starts twelve characters into the text, at column 24, so its last column is 24
        // + (size - 12) - 1.
        expect_colours(*ask, 24, 24 + int(t.text.size()) - 13, t.y, 15, 1);
    }
    // Line-drawing corners, upper left and lower right, which fix the box's extent.
    EXPECT_EQ(ask->cell(10, 8).ch, 0xDA);
    EXPECT_EQ(ask->cell(60, 20).ch, 0xD9);
    const screen_test::Frame* wait = frame_with(12, 7, "Now Configure is processing");
    ASSERT_TRUE(wait);
    expect_text(*wait, 12, 9, "Please wait a moment.... ");
    EXPECT_EQ(wait->cell(10, 3).ch, 0xC9);  // double frame
    EXPECT_EQ(wait->cell(45, 13).ch, 0xBC);

    // Range 40 as the module has it; the format byte carries only the checksum bit.
    ASSERT_EQ(tap.cr_times.size(), 2u);
    // The read-back must wait for the module to store its setting. The least pause is counted in
    // polling loops, so it follows the calibrated LoopsPerTick.
    EXPECT_GE(tap.cr_times[1] - tap.cr_times[0],
              platform::Nanos(2000) * (Program.LoopsPerTick / 5) * platform::kPollNanos);
    // The write goes to the old address and carries the new one; the read-back goes to the new
    // one.
    EXPECT_EQ(take_commands(), (Commands{"%7678400600", "$782"}));
    EXPECT_EQ(session.old_address, 0x78);
    EXPECT_EQ(module_record(0x76).present, 0);
    const ModuleRecord& moved = module_record(0x78);
    // Decimal 76, not hex: the record has moved whole, model and sub-type included.
    EXPECT_EQ(moved.model_code, 76);
    EXPECT_EQ(moved.io_subtype, 4);
    EXPECT_EQ(module_at(0x78).address, 0x78);
    EXPECT_EQ(module_at(0x78).format, 0x04);  // the sub-type stays the module's own
    // One entry per module: the old address has left the list and the new one is in it.
    EXPECT_EQ(listed(), (std::vector<int>{0x70, 0x78}));
}

TEST_F(SetupTest, DigitalModuleSettingRefusals)
{
    // Another module's address: the notice at (20, 15), nothing sent.
    choose("model=6876 address=0x76\nmodel=6870 address=0x70\n", 0x76);
    take_commands();
    // Decimal 112 is 0x70, the address of the 6870 on the same network.
    type("112");
    press({key::Enter, key::Esc, 'y', ' '});
    edit_digital_module_setting(session);
    EXPECT_EQ(take_commands(), Commands{});
    EXPECT_TRUE(frame_with(22, 17, "The new address ID is duplicated"));

    // No range, no format: Down goes address, baud rate, checksum; the rate needs INIT* grounded.
    backend.frames.clear();
    // The bell count runs on from the first half, so the difference is what is checked.
    const int bells = backend.bells;
    // Enter on the baud rate brings the notice, the space dismisses it, and n declines the write.
    press({key::Down, key::Enter, ' ', key::Esc, 'n'});
    edit_digital_module_setting(session);
    EXPECT_EQ(backend.bells - bells, 2);
    EXPECT_TRUE(frame_with(22, 17, "Init* terminal not grounded"));
    EXPECT_EQ(take_commands(), Commands{});
}

TEST_F(SetupTest, DigitalModuleSettingChecksumWithInitGrounded)
{
    choose("model=6878 address=0x78 init=on\n", 0x78);
    take_commands();
    // Up from the address goes to the checksum field, the last of three.
    press({key::Up, key::Enter, key::Down, key::Enter, key::Esc, 'y', ' '});
    edit_digital_module_setting(session);
    // With INIT* grounded the module is addressed as 00, while the write still carries its own
    // address 78. The final 40 is the checksum bit.
    EXPECT_EQ(take_commands(), (Commands{"%0078400640", "$002"}));
    // The checksum bit 0x40 joined to the module's own sub-type 1.
    EXPECT_EQ(module_at(0x78).format, 0x41);
    EXPECT_EQ(module_record(0x78).checksum, 1);
    EXPECT_EQ(module_record(0x78).answers_at_00, 1);
}

// The module acknowledges the write, then stays busy for 60 seconds, longer than the read-backs go
// on.
TEST_F(SetupTest, DigitalModuleSilentAfterTheCommandEndsInTheReport)
{
    choose("model=6872 address=0x72 busy_ms=60000\n", 0x72);
    take_commands();
    type("9");
    press({key::Enter, key::Esc, 'y'});
    // Late enough to come after the last read-back, so that it dismisses the report.
    keys.push_at(clock.now() + 30 * kSecond, ' ');
    edit_digital_module_setting(session);
    const Commands sent = take_commands();
    // One write and then the full number of read-backs, none of them answered.
    ASSERT_EQ(sent.size(), std::size_t(1 + kReadBackTries));
    EXPECT_EQ(sent[0], "%7209400600");
    // Acknowledged: the table follows the module to its new address, marked as not heard there yet.
    EXPECT_TRUE(frame_with(22, 17, "Written, but the read-back failed"));
    EXPECT_EQ(frame_with(22, 17, "Configuration failure"), nullptr);
    EXPECT_EQ(module_record(0x72).present, 0);
    EXPECT_EQ(module_record(0x09).present, 1);
    EXPECT_EQ(module_record(0x09).configuration_unconfirmed, 1);
    EXPECT_EQ(session.old_address, 0x09);
}

}  // namespace

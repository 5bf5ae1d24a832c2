// The module-setting page and the configuration write against the simulated network: the command on
// the wire, the read-back, the module table and the list afterwards, and every way the write is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/module_list.hpp"
#include "platform/clock.hpp"
#include "platform/sim_port.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"

namespace {

using setup_test::SetupTest;
using Commands = std::vector<std::string>;

platform::Nanos delay_units_time(int units)
{
    return platform::Nanos(units) * (Program.LoopsPerTick / 5) * platform::kPollNanos;
}

constexpr const char* kTwoModules =
    "model=6832 address=0x0A range=0x08 value=1.5\n"
    "model=6831 address=0x05 range=0x04 value=0.5\n"
    "model=6832 address=0xFF range=0x0D\n";

TEST_F(SetupTest, RangeChangeIsWrittenAsTheConfigurationCommandAndReadBack)
{
    choose(kTwoModules, 0x0A);
    // Address field -> range; the list opens on +/-10V, Down to +/-5V, Enter; then leave and confirm.
    press({key::Down, key::Enter, key::Down, key::Enter, key::Esc, 'y', ' '});
    edit_input_module_setting(session);

    EXPECT_EQ(take_commands(), (Commands{"%0A0A090600", "$0A2"}));
    EXPECT_EQ(module_record(0x0A).range_code, 0x09);
    EXPECT_EQ(module_at(0x0A).range, 0x09);
    EXPECT_EQ(session.old_address, 0x0A);
    EXPECT_TRUE(frame_with(22, 17, "Configuration is successful"));
    EXPECT_EQ(listed(), (std::vector<int>{0x05, 0x0A, 0xFF}));
}

TEST_F(SetupTest, ConfirmationBoxCellsAndColours)
{
    choose(kTwoModules, 0x0A);
    press({key::Down, key::Enter, key::Down, key::Enter, key::Esc, 'n'});
    edit_input_module_setting(session);
    const screen_test::Frame* f = frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(f) << screen_text();
    const struct {
        int y;
        const char* label;
        const char* value;
    } rows[] = {
        {10, "Address     :", " 10(0a)"}, {11, "Input range :", "+/-5V   "}, {12, "Data format :", "Engineering unit"},
        {13, "Baudrate    :", "9600  "},  {14, "Checksum    :", "Disable"},
    };
    for (const auto& r : rows) {
        expect_text(*f, 12, r.y, r.label);
        expect_colours(*f, 12, 24, r.y, 14, 1);
        expect_text(*f, 26, r.y, r.value);
        expect_colours(*f, 26, 25 + int(std::string(r.value).size()), r.y, 15, 1);
    }
    expect_colours(*f, 12, 55, 17, 14, 1);
    // Single frame in light grey on blue over columns 10..59, rows 8..20; the shadow beyond it.
    EXPECT_EQ(f->cell(10, 8).ch, 0xDA);
    EXPECT_EQ(f->cell(59, 8).ch, 0xBF);
    EXPECT_EQ(f->cell(10, 20).ch, 0xC0);
    EXPECT_EQ(f->cell(59, 20).ch, 0xD9);
    expect_colours(*f, 10, 59, 8, 7, 1);
    EXPECT_EQ((f->attr(60, 9) >> 4) & 7, 0);
    EXPECT_EQ((f->attr(11, 21) >> 4) & 7, 0);
    // n: nothing written, no message, the module as it was.
    EXPECT_EQ(take_commands(), Commands{});
    EXPECT_EQ(module_record(0x0A).range_code, 0x08);
}

TEST_F(SetupTest, AddressChangeMovesTheModuleAndRebuildsTheList)
{
    choose(kTwoModules, 0x05);
    press({'7', key::Enter, key::Esc, 'y', ' '});
    edit_input_module_setting(session);

    EXPECT_EQ(take_commands(), (Commands{"%0507040600", "$072"}));
    EXPECT_EQ(module_record(0x05).present, 0);
    EXPECT_EQ(module_record(0x05).model_code, 0);
    EXPECT_EQ(module_record(0x07).present, 1);
    EXPECT_EQ(module_record(0x07).model_code, 31);
    EXPECT_EQ(session.old_address, 0x07);
    EXPECT_EQ(listed(), (std::vector<int>{0x07, 0x0A, 0xFF}));
    EXPECT_EQ(Program.module_count, 3);
    EXPECT_EQ(module_at(0x07).address, 0x07);
}

TEST_F(SetupTest, TakenAddressIsRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* typed;
        bool refused;
        Commands sent;
    };
    const Case cases[] = {
        {"10", true, {}},                       // the 6832's address
        {"255", true, {}},                      // the last address is a module too
        {"5", false, {"%0505040600", "$052"}},  // its own address is no conflict
    };
    for (const Case& c : cases) {
        choose(kTwoModules, 0x05);
        type(c.typed);
        press({key::Enter, key::Esc, 'y', ' '});
        edit_input_module_setting(session);
        EXPECT_EQ(take_commands(), c.sent) << c.typed;
        EXPECT_EQ(frame_with(18, 17, "The new address ID is duplicated") != nullptr, c.refused) << c.typed;
        EXPECT_EQ(module_record(0x05).present, 1) << c.typed;
        EXPECT_EQ(keys.remaining(), 0u) << c.typed;
        backend.frames.clear();
    }
}

TEST_F(SetupTest, AddressAbove255RingsAndDownKeepsTheOldAddress)
{
    choose(kTwoModules, 0x05);
    type("300");
    press({key::Enter});  // bell, not taken; on to the range field
    press({key::Up});     // range -> address
    type("9");
    press({key::Down, key::Esc, 'n'});  // Down after typing keeps the address
    edit_input_module_setting(session);
    EXPECT_EQ(backend.bells, 1);
    EXPECT_EQ(session.new_address, 0x05);
}

TEST_F(SetupTest, InitGroundedWritesToZeroAndOpensRateAndChecksumLists)
{
    choose("model=6831 address=0x12 range=0x05 init=on\n", 0x12);
    ASSERT_EQ(module_record(0x12).answers_at_00, 1);
    // Down to the baud field; 9600 -> 19200; checksum Disable -> Enable; back on the address, leave.
    press({key::Down, key::Down, key::Down, key::Enter, key::Down, key::Enter, key::Enter, key::Down, key::Enter,
           key::Esc, 'y', ' '});
    edit_input_module_setting(session);

    EXPECT_EQ(take_commands(), (Commands{"%0012050740", "$002"}));
    const ModuleRecord& r = module_record(0x12);
    EXPECT_EQ(r.baud_code, 7);
    EXPECT_EQ(r.checksum, 1);
    EXPECT_EQ(r.answers_at_00, 1);
    EXPECT_EQ(listed(), (std::vector<int>{0x12}));
    EXPECT_EQ(backend.bells, 0);
}

TEST_F(SetupTest, BaudListOffersEveryRateFrom1200To38400)
{
    // The list in its box at (20, 14), 10 wide and 7 high: six rates, the module's 9600 highlighted.
    choose("model=6831 address=0x12 range=0x05 init=on\n", 0x12);
    press({key::Down, key::Down, key::Down, key::Enter, key::Esc, key::Esc, 'n'});
    edit_input_module_setting(session);
    const screen_test::Frame* f = frame_with(21, 18, "9600  ");
    ASSERT_TRUE(f) << screen_text();
    const char* const rates[] = {"1200  ", "2400  ", "4800  ", "9600  ", "19200 ", "38400 "};
    for (int i = 0; i < 6; ++i) expect_text(*f, 21, 15 + i, rates[i]);
    expect_colours(*f, 21, 26, 18, 7, 4);
    expect_colours(*f, 21, 26, 20, 0, 7);
    EXPECT_EQ(f->cell(20, 14).ch, 0xDA);
    EXPECT_EQ(f->cell(30, 14).ch, 0xBF);
    EXPECT_EQ(f->cell(20, 21).ch, 0xC0);
    EXPECT_EQ(f->cell(30, 21).ch, 0xD9);

    // The highlight goes round the six: from 9600 down past 38400, and up past 1200.
    struct Case {
        std::vector<int> moves;
        int baud_code;
        const char* confirmed;
    };
    const Case cases[] = {
        {{key::Down, key::Down}, 8, "38400 "},
        {{key::Down, key::Down, key::Down}, 3, "1200  "},
        {{key::Up, key::Up, key::Up}, 3, "1200  "},
        {{key::Up, key::Up, key::Up, key::Up}, 8, "38400 "},
        {{key::Down}, 7, "19200 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirmed);
        choose("model=6831 address=0x12 range=0x05 init=on\n", 0x12);
        take_commands();
        press({key::Down, key::Down, key::Down, key::Enter});
        for (int k : c.moves) press(k);
        press({key::Enter, key::Esc, 'n'});
        edit_input_module_setting(session);
        EXPECT_EQ(session.working.baud_code, c.baud_code);
        const screen_test::Frame* ask = frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?");
        ASSERT_TRUE(ask);
        expect_text(*ask, 26, 13, c.confirmed);
        EXPECT_EQ(take_commands(), Commands{});
    }
}

TEST_F(SetupTest, InitOpenRefusesRateAndChecksumWithTwoBells)
{
    for (int field : {3, 4}) {
        choose(kTwoModules, 0x0A);
        for (int i = 0; i < field; ++i) press(key::Down);
        press({key::Enter, ' ', key::Esc, 'n'});
        const int bells = backend.bells;
        edit_input_module_setting(session);
        EXPECT_EQ(backend.bells - bells, 2) << field;
        const screen_test::Frame* f = frame_with(22, 17, "Init* terminal not grounded");
        ASSERT_TRUE(f) << field;
        expect_text(*f, 22, 19, "Press any key to continue");
        expect_colours(*f, 22, 48, 17, 15, 4);
        EXPECT_EQ(session.working.baud_code, 6) << field;
        EXPECT_EQ(session.working.checksum, 0) << field;
        EXPECT_EQ(take_commands(), Commands{}) << field;
        backend.frames.clear();
    }
}

TEST_F(SetupTest, ReadBackWaitsTheBusyTimeOfTheRange)
{
    // 6000 delay units up to 0x14 (thermocouple type B, the last of them), 2000 from the RTD ranges on:
    // the read-back's CR goes out that long after the command's, plus the acknowledgement's few bytes.
    struct Case {
        const char* network;
        int address;
        Commands sent;
        int units;
    };
    const Case cases[] = {
        {"model=6831 address=0x05 range=0x00", 0x05, {"%0505000600", "$052"}, 6000},
        {"model=6832 address=0x0A range=0x0D", 0x0A, {"%0A0A0D0600", "$0A2"}, 6000},
        {"model=6831 address=0x05 range=0x13", 0x05, {"%0505130600", "$052"}, 6000},
        {"model=6831 address=0x05 range=0x14", 0x05, {"%0505140600", "$052"}, 6000},
        {"model=6833 address=0x20 range=0x20", 0x20, {"%2020200600", "$202"}, 2000},
        {"model=6833 address=0x20 range=0x2C", 0x20, {"%20202C0600", "$202"}, 2000},
        {"model=6841 address=0x41 range=0x30", 0x41, {"%4141300600", "$412"}, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        choose(std::string(c.network) + "\n", c.address);
        take_commands();
        session.old_address = session.new_address = c.address;
        press({'y', ' '});
        EXPECT_EQ(write_module_configuration(session), 1);
        ASSERT_EQ(tap.cr_times.size(), 2u);
        const platform::Nanos gap = tap.cr_times[1] - tap.cr_times[0];
        EXPECT_EQ(take_commands(), c.sent);
        EXPECT_GE(gap, delay_units_time(c.units));
        EXPECT_LT(gap, delay_units_time(c.units + 100));
    }
}

TEST_F(SetupTest, UnacknowledgedCommandIsAFailureAndLeavesTheTable)
{
    choose(kTwoModules, 0x0A);
    module_at(0x0A).faults.no_reply = true;
    const ModuleRecord before = module_record(0x0A);
    press({key::Down, key::Enter, key::Down, key::Enter, key::Esc, 'y', ' '});
    edit_input_module_setting(session);

    EXPECT_EQ(take_commands(), (Commands{"%0A0A090600"}));  // no read-back after a refusal
    EXPECT_TRUE(frame_with(22, 17, "Configuration failure"));
    EXPECT_EQ(module_record(0x0A).range_code, before.range_code);
    EXPECT_EQ(session.old_address, 0x0A);
    EXPECT_EQ(listed(), (std::vector<int>{0x05, 0x0A, 0xFF}));
}

TEST_F(SetupTest, SilentReadBackEndsInABoundedFailure)
{
    // The module acknowledges, then writes its EEPROM for a minute: longer than the program waits.
    choose("model=6832 address=0x0A range=0x08 busy_ms=60000\n", 0x0A);
    press({key::Down, key::Enter, key::Down, key::Enter, key::Esc, 'y'});
    const platform::Nanos start = clock.now();
    keys.push_at(start + 30'000'000'000LL, ' ');  // the failure box's key, long after the repeat gave up
    edit_input_module_setting(session);

    const Commands sent = take_commands();
    ASSERT_EQ(sent.size(), std::size_t(1 + kReadBackTries));
    EXPECT_EQ(sent[0], "%0A0A090600");
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i], "$0A2");
    // The module took the command: the table holds what it was sent, marked as not heard back.
    EXPECT_TRUE(frame_with(22, 17, "Written, but the read-back failed"));
    EXPECT_EQ(frame_with(22, 17, "Configuration failure"), nullptr);
    EXPECT_EQ(module_record(0x0A).range_code, 0x09);
    EXPECT_EQ(module_record(0x0A).configuration_unconfirmed, 1);
    EXPECT_EQ(session.old_address, 0x0A);
}

// An acknowledged write that was never read back: the list reads the module again each time the line
// is drawn, shows "comm error" and no unit while it stays silent, and the module's own codes once it
// answers; from then on nothing more is read.
TEST_F(SetupTest, UnconfirmedWriteIsReadAgainWhenItsLineIsDrawn)
{
    constexpr const char* kOpen = "model=6832 address=0x0A range=0x08 high=10 low=0 busy_ms=60000\n";
    constexpr const char* kGrounded = "model=6832 address=0x0A range=0x08 high=10 low=0 busy_ms=60000 init=on\n";
    const std::vector<int> range_keys = {key::Down, key::Enter, key::Down, key::Enter, key::Esc, 'y'};
    const struct {
        const char* module;
        std::vector<int> keys;  // on the module-setting page, then leave and confirm
        int address;            // where the module is afterwards
        const char* read;       // the list's read of it
        int row;                // of its list line
        const char* silent;     // its line while the module is silent
        const char* answered;   // and once it answered
    } cases[] = {
        {kOpen, range_keys, 0x0A, "$0A2", 7,
         "  10(0AH) 6832       Disable   10.0000   0.0000    comm error               ",
         "  10(0AH) 6832  V    Disable   10.0000   0.0000    +/-5V                    "},
        {kOpen,
         {'1', '1', key::Enter, key::Esc, 'y'},
         0x0B,
         "$0B2",
         7,
         "  11(0BH) 6832       Disable   10.000     0.000    comm error               ",
         "  11(0BH) 6832  V    Disable   10.000     0.000    +/-10V                   "},
        // In its INIT* state it is read at 00 and keeps its asterisk.
        {kGrounded, range_keys, 0x0A, "$002", 6,
         "* 10(0AH) 6832       Disable   10.0000   0.0000    comm error               ",
         "* 10(0AH) 6832  V    Disable   10.0000   0.0000    +/-5V                    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        choose(std::string(c.module) + "model=6831 address=0x05 range=0x04\n", 0x0A);
        for (int k : c.keys) press(k);
        keys.push_at(clock.now() + 30'000'000'000LL, ' ');  // the message's key, once the repeat gave up
        edit_input_module_setting(session);
        take_commands();

        draw_list_page(0);  // the module still writes its EEPROM
        EXPECT_EQ(take_commands(), Commands{c.read});
        EXPECT_EQ(row_text(c.row, 3, 78), c.silent);
        EXPECT_EQ(module_record(c.address).configuration_unconfirmed, 1);

        clock.advance(40'000'000'000LL);
        draw_list_page(0);
        EXPECT_EQ(take_commands(), Commands{c.read});
        EXPECT_EQ(row_text(c.row, 3, 78), c.answered);
        EXPECT_EQ(module_record(c.address).configuration_unconfirmed, 0);
        EXPECT_EQ(module_record(c.address).range_code, module_at(c.address).range);

        draw_list_page(0);
        EXPECT_EQ(take_commands(), Commands{});
    }
}

TEST_F(SetupTest, EscDuringTheReadBackAbandonsIt)
{
    choose("model=6832 address=0x0A range=0x08 busy_ms=60000\n", 0x0A);
    press({key::Down, key::Enter, key::Down, key::Enter, key::Esc, 'y'});
    keys.push_at(clock.now() + 8'000'000'000LL, key::Esc);  // after the mandated wait, during the reads
    edit_input_module_setting(session);
    const Commands sent = take_commands();
    EXPECT_GT(sent.size(), 1u);
    EXPECT_LT(sent.size(), std::size_t(1 + kReadBackTries));
    EXPECT_EQ(frame_with(22, 17, "Written, but the read-back failed"), nullptr);  // the user stopped it
    EXPECT_EQ(module_record(0x0A).range_code, 0x09);
    EXPECT_EQ(module_record(0x0A).configuration_unconfirmed, 1);
}

}  // namespace

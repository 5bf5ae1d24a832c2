// The 6841's setup program against the simulated network: its screen and live values in each data
// format, the output data page's steps and typed values on the wire, the bounded send, the module
// setting with the output range and slew-rate lists, and the slew-rate list of every output by range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analog_output.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "network_file.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/output_data_page.hpp"
#include "setup/output/analog_output_setup.hpp"
#include "setup/output/output_fields.hpp"

namespace {

using Commands = std::vector<std::string>;

// Test fixture for a single 6841 at address 0x0C. Its helpers select the module, swap the
// simulated network under the open line, pick the output writes out of the traffic and collect the
// no-answer reports. A test reads results from three places: the frames drawn, the commands sent
// and the simulated module's own state.
class OutputSetupTest : public setup_test::SetupTest {
protected:
    // The reporter set by capture_reports() captures this, so it must be taken out before the
    // fixture goes, or a later report would write into a destroyed vector.
    ~OutputSetupTest() override { set_no_answer_reporter({}); }

    void choose_6841(const std::string& settings)
    {
        // The settings are appended to a fixed line, so a case gives only what differs, such as
        // the range, the format and the starting output.
        choose("model=6841 address=0x0C firmware=C1.0 " + settings + "\n", 0x0C);
    }
    // The same modules, answering afresh (a fault's count starts again), behind the same line.
    void renew_network(const std::string& text)
    {
        std::string why;
        net = sim::parse_network(text, why);
        ASSERT_TRUE(net) << why;
        // The tap keeps a plain pointer to the network that net owns, so it has to be pointed at
        // the new one after each replacement.
        tap.net = net.get();
    }
    sim::OutputChannel& output(int address)
    {
        // The cast is to a reference, so a module of another kind throws std::bad_cast instead of
        // being read as an analog output.
        return dynamic_cast<sim::AnalogOutput&>(module_at(address)).analog_outputs[0];
    }
    Commands output_commands()
    {
        Commands out;
        // Output writes begin with '#', as in "#0C12.500". Other traffic, such as the "$0C2" and
        // "%0C..." commands of the module setting page, is dropped, so a test can compare the
        // exact list of values sent. The empty check protects c[0].
        for (const auto& c : take_commands())
            if (!c.empty() && c[0] == '#') out.push_back(c);
        return out;
    }
    void capture_reports()
    {
        // Only the first line of a report is kept; the second line and the place are ignored.
        set_no_answer_reporter([this](const char* l1, const char*, ReportPlace) { reports.push_back(l1); });
    }
    std::vector<std::string> reports;
};

TEST_F(OutputSetupTest, ScreenAndLiveValuesInEachFormat)
{
    struct Case {
        const char* settings;
        const char* value;
        const char* readback;
        const char* format_text;
    };
    // The low digit of the format byte picks how the same output is shown. In the 4 to 20 mA range
    // 12 mA is (12 - 4) / 16 = 50 %, and 4 mA, the bottom of the range, is 000 in hexadecimal. The
    // trailing blanks are part of the expected text.
    const Case cases[] = {
        {"range=0x31 format=0x10 output=12", "12.000 mA     ", "12.000 mA     ", "Engineering unit"},
        {"range=0x31 format=0x11 output=12", "+050.00 %     ", "+050.00 %     ", "% of FSR        "},
        {"range=0x31 format=0x12 output=4", "000 HEX     ", "000 HEX     ", "Twos complement "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        choose_6841(c.settings);
        // Esc falls due only later on the clock, so the program has time to read and draw the live
        // values before it leaves.
        keys.push_at(clock.now() + 1'000'000'000, key::Esc);
        analog_output_setup(session);
        const screen_test::Frame& f = last_frame();
        expect_text(f, 25, 1, "TAVO-6841 Setup Program");
        expect_text(f, 60, 1, "Firmware Ver. C1.0");
        expect_text(f, 2, 3, "Module setting");
        expect_colours(f, 2, 15, 3, 15, 4);
        expect_text(f, 20, 3, "Output data");
        expect_colours(f, 20, 30, 3, 15, 3);
        expect_text(f, 3, 24, "<RIGHT/LEFT> menu select      <ENTER> confirm");
        expect_text(f, 4, 7, "OutData  :");
        expect_text(f, 4, 8, "Readback :");
        expect_colours(f, 4, 13, 7, 14, 1);
        expect_text(f, 3, 9, std::string(75, '\xC4'));
        expect_colours(f, 3, 77, 9, 7, 1);
        expect_text(f, 18, 7, c.value);
        expect_text(f, 18, 8, c.readback);
        // The last column is 18 + length - 1, hence the 17: the 14 characters of "12.000 mA     "
        // fill columns 18 to 31, the 12 of "000 HEX     " end at 29.
        expect_colours(f, 18, 17 + int(std::string(c.value).size()), 7, 15, 1);
        const struct {
            int y;
            const char* label;
            const char* value;
        } rows[] = {
            {11, "Address     : ", " 12( Ch)"},
            {12, "Output range: ", "4 to 20 mA "},
            {13, "Data format : ", c.format_text},
            {14, "Slew rate   : ", "   1.0 mA/sec     "},  // code 4 of format byte 0x1x
            {15, "Baudrate    : ", "9600  "},
            {16, "Checksum    : ", "Disable"},
        };
        for (const auto& r : rows) {
            expect_text(f, 4, r.y, r.label);
            expect_colours(f, 4, 17, r.y, 14, 1);
            expect_text(f, 18, r.y, r.value);
            expect_colours(f, 18, 17 + int(std::string(r.value).size()), r.y, 15, 1);
        }
        // A fresh session keeps the record and the state of one case out of the next.
        session = SetupSession{};
    }
}

TEST_F(OutputSetupTest, SilentModuleShowsCommErrorWithItsUnit)
{
    choose_6841("range=0x32 output=5");
    // The module is chosen while it still answers and falls silent only afterwards, so the session
    // already knows its range. That is why the error text can end in V although no reading
    // arrives.
    renew_network("model=6841 address=0x0C range=0x32 fault=no-reply\n");
    keys.push_at(clock.now() + 1'000'000'000, key::Esc);
    analog_output_setup(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 60, 1, std::string(21, ' '));  // no firmware text
    expect_text(f, 18, 7, "comm error V     ");
    expect_text(f, 18, 8, "comm error V     ");
    expect_text(f, 18, 14, "immediate changed ");
}

// Up and Down make the small step, Left and Right the large one. Each case presses one key from a
// given output and expects one write, even at a limit, where the unchanged value goes out again.
TEST_F(OutputSetupTest, StepsAtBothEndsOfEveryRangeAndFormat)
{
    struct Case {
        const char* settings;
        int key;
        const char* sent;
        // Set only where the module ends up with a value other than the one sent; null means both
        // are the same.
        const char* held = nullptr;
    };
    // The expected small step is 0.005 mA or 0.002 V, the large one 0.1 mA or 0.05 V: 19.05 goes
    // to 19.150 and 5 V to 04.950. Near the top of 4 to 20 mA, Right from 19.1 lands on 20.000. In
    // percent of 0 to 20 mA the large step is 0.5, and in hexadecimal 20 counts: 0xFEA is 4074,
    // and 4094 is 0xFFE. Up from 19.998 mA sends 20.003, which the module holds at 20.000.
    const Case cases[] = {
        {"range=0x31 format=0x00 output=4", key::Down, "04.000"},  // refused, the same value again
        {"range=0x31 format=0x00 output=4", key::Left, "04.000"},
        {"range=0x31 format=0x00 output=4", key::Up, "04.005"},
        {"range=0x31 format=0x00 output=4.05", key::Left, "04.000"},
        {"range=0x31 format=0x00 output=20", key::Up, "20.000"},
        {"range=0x31 format=0x00 output=19.1", key::Right, "20.000"},
        {"range=0x31 format=0x00 output=19.05", key::Right, "19.150"},
        {"range=0x30 format=0x00 output=0", key::Down, "00.000"},
        {"range=0x30 format=0x00 output=0", key::Left, "00.000"},
        {"range=0x30 format=0x00 output=19.998", key::Up, "20.003", "20.000"},
        {"range=0x30 format=0x00 output=19.95", key::Right, "20.000"},
        {"range=0x30 format=0x00 output=20", key::Up, "20.000"},
        {"range=0x32 format=0x00 output=0", key::Down, "00.000"},
        {"range=0x32 format=0x00 output=0", key::Left, "00.000"},
        {"range=0x32 format=0x00 output=5", key::Up, "05.002"},
        {"range=0x32 format=0x00 output=5", key::Left, "04.950"},
        {"range=0x32 format=0x00 output=9.96", key::Right, "10.000"},
        {"range=0x32 format=0x00 output=10", key::Up, "10.000"},
        {"range=0x31 format=0x01 output=4", key::Down, "+000.00"},  // percent of 4 to 20 mA: Down stops above 4
        {"range=0x31 format=0x01 output=4", key::Left, "+000.00"},
        {"range=0x31 format=0x01 output=20", key::Up, "+100.00"},
        {"range=0x31 format=0x01 output=20", key::Right, "+100.00"},
        {"range=0x30 format=0x01 output=10", key::Right, "+050.50"},
        {"range=0x30 format=0x02 output=0", key::Down, "000"},
        {"range=0x30 format=0x02 output=0", key::Left, "000"},
        {"range=0x30 format=0x02 output=20", key::Up, "FFF"},
        {"range=0x30 format=0x02 output=19.89744", key::Right, "FFE"},  // 0xFEA
        {"range=0x30 format=0x02 output=20", key::Right, "FFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " key " + std::to_string(c.key));
        choose_6841(c.settings);
        // Esc follows the step at once, so the page sends for one key press and then returns.
        press({c.key, key::Esc});
        edit_output_value(session);
        // The whole list is compared, so a second write or a missing one fails as well as a wrong
        // value.
        EXPECT_EQ(output_commands(), (Commands{std::string("#0C") + c.sent}));
        // The module took it (held within its range).
        EXPECT_EQ(output(0x0C).text(output(0x0C).target), c.held ? c.held : c.sent);
    }
}

TEST_F(OutputSetupTest, PageShowsTheValueInEditModeAndItsKeyHelp)
{
    choose_6841("range=0x31 output=12");
    press({key::Up, key::Esc});
    edit_output_value(session);
    const screen_test::Frame& f = last_frame();
    // On the edit page the unit stands two blanks after the number, unlike on the live screen, and
    // the text is 11 wide, columns 18 to 28. The red background marks the value being edited; the
    // readback below stays on blue and already shows 12.005, so the module took the step.
    expect_text(f, 18, 7, "12.005  mA ");
    expect_colours(f, 18, 28, 7, 15, 4);
    expect_text(f, 18, 8, "12.005  mA ");
    expect_colours(f, 18, 28, 8, 15, 1);
    expect_text(f, 3, 24, "<TAB> keyin a value    <UP> increase            <DOWN> decrease");
    expect_text(f, 3, 25, "<ESC>  quit            <LEFT> fast decrease     <RIGHT> fast increase");
}

TEST_F(OutputSetupTest, TypedValues)
{
    struct Case {
        const char* settings;
        const char* typed;
        int end;
        Commands sent;
        int bells;
    };
    // A typed value must lie within the limits of the range, both ends included: 4 is taken at
    // 0x31 while 3.999 is refused. A refusal costs one bell and no write. Esc and the two formats
    // without typing give neither.
    const Case cases[] = {
        {"range=0x30 output=5", "12.5", key::Enter, {"#0C12.500"}, 0},
        {"range=0x31 output=5", "4", key::Enter, {"#0C04.000"}, 0},
        {"range=0x32 output=5", "10", key::Enter, {"#0C10.000"}, 0},
        {"range=0x30 output=5", "25", key::Enter, {}, 1},  // above the range: refused, nothing sent
        {"range=0x31 output=5", "-1", key::Enter, {}, 1},  // below 4 mA
        {"range=0x31 output=5", "3.999", key::Enter, {}, 1},
        {"range=0x32 output=5", "10.01", key::Enter, {}, 1},
        {"range=0x30 output=5", "-", key::Enter, {}, 1},              // no number at all
        {"range=0x30 output=5", "7", key::Esc, {}, 0},                // Esc changes nothing
        {"range=0x30 format=0x01 output=5", "7", key::Enter, {}, 0},  // no typed value in percent ...
        {"range=0x30 format=0x02 output=5", "7", key::Enter, {}, 0},  // ... nor in hexadecimal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " typed " + c.typed);
        choose_6841(c.settings);
        // The backend's count runs on through the cases, so only the difference belongs to this
        // one.
        const int bells = backend.bells;
        press(key::Tab);
        type(c.typed);
        // The first key ends the typing and the Esc after it leaves the page. Where the case
        // itself ends with Esc, two are needed, one for the field and one for the page.
        press({c.end, key::Esc});
        edit_output_value(session);
        EXPECT_EQ(output_commands(), c.sent);
        EXPECT_EQ(backend.bells - bells, c.bells);
    }
    // The field offers the value with four decimals, 13 wide, white on red.
    choose_6841("range=0x30 output=5");
    press({key::Tab, key::Esc, key::Esc});
    edit_output_value(session);
    // The field is gone by the time the page returns, so it is looked for among all the frames and
    // not in the last one.
    const screen_test::Frame* f = frame_with(18, 7, "5.0000       ");
    ASSERT_TRUE(f) << screen_text();
    expect_colours(*f, 18, 30, 7, 15, 4);
}

TEST_F(OutputSetupTest, LostReplyKeepsTheLastValueAndTheSendIsBounded)
{
    // The reporter has to be in place before the page runs, or the report at the end of the tries
    // would not be collected.
    capture_reports();
    choose_6841("range=0x30 output=12");
    // The page's first reads are answered, then the module falls silent.
    renew_network("model=6841 address=0x0C range=0x30 output=12 fault=silent-after:2\n");
    // Up comes after the two answered reads, when the module is already silent; the page must then
    // step from a value it remembers.
    keys.push_at(clock.now() + 500'000'000, key::Up);
    keys.push_at(clock.now() + 20'000'000'000, key::Esc);  // after the tries and the report
    edit_output_value(session);
    // Up steps from the 12 mA last read, not from the 0 of a failed read; five tries, then the report.
    EXPECT_EQ(output_commands(), Commands(kOutputSendTries, "#0C12.005"));
    // One report for the whole series of tries, not one for each try.
    EXPECT_EQ(reports, (std::vector<std::string>{"Module does not answer"}));
    EXPECT_TRUE(frame_with(18, 7, "comm error"));
    // Both timed keys were read, so the page outlasted the failed send and ended with the late
    // Esc.
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(OutputSetupTest, RangeAndSlewRateWrittenWithTheConfiguration)
{
    choose_6841("range=0x31 slew=4 output=12");
    // address -> range list (Down to 0 to 10 V) -> data format -> slew list (code 4 -> 5) -> leave, y
    press({key::Down, key::Enter, key::Down, key::Enter, key::Down, key::Enter, key::Down, key::Enter, key::Esc, 'y',
           ' '});
    edit_output_module_setting(session);
    // The write carries the new range 0x32 and the format byte 0x14, where the slew code sits
    // above the two lowest bits: 5 << 2 = 0x14. The second command follows it to the same address.
    EXPECT_EQ(take_commands(), (Commands{"%0C0C320614", "$0C2"}));
    // The slew field kept code 4 after the range change and showed it in volts per second.
    EXPECT_TRUE(frame_with(18, 14, " 0.5000 V/sec     "));
    // The range list's box and the slew list's box with their items.
    const screen_test::Frame* range_list = frame_with(26, 14, "0 to 20 mA ");
    ASSERT_TRUE(range_list);
    expect_text(*range_list, 26, 16, "0 to 10 V  ");
    // The box lies one cell outside its items. They start at column 26, row 14, are 11 wide and
    // end on row 16, which puts the corners at 25,13 and 37,17.
    EXPECT_EQ(range_list->cell(25, 13).ch, 0xDA);
    EXPECT_EQ(range_list->cell(37, 17).ch, 0xD9);
    const screen_test::Frame* slew_list = frame_with(31, 6, "immediate changed ");
    ASSERT_TRUE(slew_list);
    // The items take rows 6 to 17, one for each code from 0 to 11. The rate doubles from code to
    // code, from 0.0625 V/sec at code 1 to 0.0625 * 2^10 = 64 at code 11.
    expect_text(*slew_list, 31, 17, "   64.0 V/sec     ");
    EXPECT_EQ(slew_list->cell(30, 5).ch, 0xDA);
    EXPECT_EQ(slew_list->cell(50, 18).ch, 0xD9);
    // A code stands on row 6 + code, so the marked row 11 is code 5.
    expect_colours(*slew_list, 31, 48, 11, 7, 4);  // from code 4 one down
    sim::OutputChannel& o = output(0x0C);
    // The new range must reach the module, its output channel and the program's own record alike;
    // a miss in one of them would leave later readings scaled by different ranges.
    EXPECT_EQ(module_at(0x0C).range, 0x32);
    EXPECT_EQ(o.range, 0x32);
    EXPECT_EQ(o.slew_code, 5);
    EXPECT_EQ(module_record(0x0C).range_code, 0x32);
    EXPECT_EQ(module_record(0x0C).slew_code, 5);
    EXPECT_EQ(session.old_address, 0x0C);
}

TEST_F(OutputSetupTest, FieldMovesOfTheModuleSettingPage)
{
    // Up from the address goes to the checksum field; Left and Right on the range field are ignored.
    choose_6841("range=0x31");
    // The 'n' answers the question asked on leaving, so nothing is written.
    press({key::Up, key::Esc, 'n'});
    edit_output_module_setting(session);
    EXPECT_TRUE(frame_with(18, 16, "Disable"));
    expect_colours(*frame_with(18, 16, "Disable"), 18, 24, 16, 15, 4);
    choose_6841("range=0x31");
    press({key::Down, key::Left, key::Right, key::Esc, 'n'});
    edit_output_module_setting(session);
    const screen_test::Frame* f = frame_with(18, 12, "4 to 20 mA ");
    ASSERT_TRUE(f);
    EXPECT_EQ(keys.remaining(), 0u);
    // All traffic is compared here, not just the '#' writes: a declined page sends nothing at all.
    EXPECT_EQ(take_commands(), Commands{});
}

// The slew code lives in a different place for each model: slew_code for the 6841, the channel's
// configuration byte for the 6844 and the slot's for the 7800. The record is filled by hand, and
// pick_slew_rate() must choose both the right place and the unit that fits the range.
TEST_F(OutputSetupTest, SlewListByOutputAndRange)
{
    struct Case {
        ModelCode model;
        int range;
        int slot_type;
        int channel;
        const char* first_rate;  // the item of code 1; null: the list does not open
    };
    const Case cases[] = {
        {model::M6841, 0x30, 0, 0, " 0.125 mA/sec     "},
        {model::M6841, 0x31, 0, 0, " 0.125 mA/sec     "},
        {model::M6841, 0x32, 0, 0, " 0.0625 V/sec     "},
        {model::M6841, 0x08, 0, 0, nullptr},
        {model::M6844, 0x32, 0, 2, " 0.0625 V/sec     "},
        {model::M6844, 0x30, 0, 3, " 0.125 mA/sec     "},
        {model::M7800, 0x32, 0x44, 1, " 0.0625 V/sec     "},
        {model::M7800, 0x31, 0x44, 1, " 0.125 mA/sec     "},
        {model::M7800, 0x31, 0x38, 1, nullptr},  // the slot holds no output card
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " range " + std::to_string(c.range) + " channel " +
                     std::to_string(c.channel));
        // Without this, the list drawn by an earlier case could be found again and hide one that
        // did not open.
        backend.frames.clear();
        session.working = ModuleRecord{};
        session.working.model_code = std::int16_t(c.model);
        session.working.range_code = std::int16_t(c.range);
        session.working.slew_code = 2;
        session.working.channel_range()[c.channel] = std::uint8_t(c.range);
        // 0x4B is 0100 1011 in binary; the code is in the four bits above the lowest two, here
        // 0010.
        session.working.channel_config()[c.channel] = 0x4B;  // code 2, checksum bit, low bits set
        session.working.slot_type[1] = std::uint8_t(c.slot_type);
        session.working.ao_range[1][c.channel] = std::uint8_t(c.range);
        session.working.ao_config[1][c.channel] = 0x4B;
        PickContext where;
        where.slot = 1;
        where.channel = c.channel;
        // Keys are queued only where a list should open, since unread ones would be left over for
        // the next case.
        if (c.first_rate) press({key::Down, key::Enter});
        EXPECT_EQ(pick_slew_rate(session.working, where), c.first_rate ? 1 : 0);
        if (!c.first_rate) {
            EXPECT_TRUE(backend.frames.empty() || !frame_with(31, 6, "immediate changed "));
            continue;
        }
        const screen_test::Frame* f = frame_with(31, 7, c.first_rate);
        ASSERT_TRUE(f);
        expect_colours(*f, 31, 48, 9, 7, 4);  // the list opened on code 2, one down
        // Code 3 stored; the other bits of a configuration byte are kept.
        const int stored = c.model == model::M6841   ? session.working.slew_code
                           : c.model == model::M6844 ? session.working.channel_config()[c.channel]
                                                     : session.working.ao_config[1][c.channel];
        // Going from code 2 to 3 changes just one bit of the byte, 0x4B to 0x4F. The 6841 field
        // holds the bare code, hence 3.
        EXPECT_EQ(stored, c.model == model::M6841 ? 3 : 0x4F);
    }
}

}  // namespace

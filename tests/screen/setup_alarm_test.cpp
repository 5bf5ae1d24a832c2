// The alarm page of the 6831/6832 against the simulated network: its fields, the write step's commands on
// the wire in their order, the module and the record afterwards, the refusals, and a module that goes
// silent in the middle of the write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/common/alarm_setting.hpp"
#include "setup/common/config_write.hpp"

namespace {

using setup_test::SetupTest;
using Commands = std::vector<std::string>;

constexpr const char* k6832 = "model=6832 address=0x0A range=0x08 value=1.5 alarm=off high=7 low=-2\n";

class AlarmPageTest : public SetupTest {
protected:
    // The setup screen as the program shows it before the page: the panels fill the working copy.
    void open_page(const std::string& network)
    {
        choose(network, 0x0A);
        show_alarm_panel_now();
        take_commands();
    }
    void show_alarm_panel_now();

    // Field 0 to latch, both limits typed, both requests Yes, then Esc on field 0 and the answer.
    void latch_with_new_limits(const char* high, const char* low, char answer)
    {
        press({key::Enter, key::Down, key::Down, key::Enter});  // Disable -> Latch, on to the high limit
        type(high);
        press(key::Enter);
        type(low);
        press({key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Esc, answer});
    }
};

}  // namespace

#include "setup/common/setting_panels.hpp"

namespace {

void AlarmPageTest::show_alarm_panel_now() { show_alarm_panel(0x0A, session.working); }

TEST_F(AlarmPageTest, WriteSendsEveryCommandInOrderAndTheModuleTakesThem)
{
    open_page(k6832);
    latch_with_new_limits("8.5", "-1.25", 'y');
    press(' ');  // "Alarm setting is complete"
    edit_alarm_setting(session);

    EXPECT_EQ(take_commands(), (Commands{"@0AEAL", "$0A2", "@0AHI+08.500", "$0A2", "@0ALO-01.250", "$0A2", "@0ACA",
                                         "$0A2", "@0ACE", "$0A2"}));
    const sim::Module& m = module_at(0x0A);
    EXPECT_EQ(m.alarm_mode, 2);
    EXPECT_DOUBLE_EQ(m.high_limit, 8.5);
    EXPECT_DOUBLE_EQ(m.low_limit, -1.25);
    const ModuleRecord& r = module_record(0x0A);
    EXPECT_EQ(r.alarm_enabled, 1);
    EXPECT_EQ(r.alarm_latch, 1);
    EXPECT_FLOAT_EQ(r.high_alarm, 8.5f);
    EXPECT_FLOAT_EQ(r.low_alarm, -1.25f);
    EXPECT_EQ(keys.remaining(), 0u);

    const screen_test::Frame* summary = frame_with(12, 16, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(summary) << screen_text();
    const struct {
        int y;
        const char* label;
        const char* value;
    } rows[] = {
        {9, "Alarm setting       : ", "Latch   "},
        {10, "High alarm value    : ", " 8.500     V   "},
        {11, "Low alarm value     : ", "-1.250     V   "},
        {12, "Clear latch alarm   : ", "Yes"},
        {13, "Clear event counter : ", "Yes"},
    };
    for (const auto& row : rows) {
        expect_text(*summary, 12, row.y, row.label);
        expect_colours(*summary, 12, 33, row.y, 14, 1);
        expect_text(*summary, 34, row.y, row.value);
        expect_colours(*summary, 34, 33 + int(std::string(row.value).size()), row.y, 15, 1);
    }
    EXPECT_EQ(summary->cell(10, 7).ch, 0xDA);
    EXPECT_EQ(summary->cell(60, 21).ch, 0xD9);
    const screen_test::Frame* busy = frame_with(12, 11, "Now alarm setting is processing");
    ASSERT_TRUE(busy);
    expect_text(*busy, 12, 13, "Please wait a moment.... ");
    EXPECT_EQ(busy->cell(46, 17).ch, 0xD9);
    EXPECT_TRUE(frame_with(22, 17, "Alarm setting is complete"));
}

TEST_F(AlarmPageTest, FieldsShowTheCopyAndTheCurrentOneIsRed)
{
    open_page("model=6831 address=0x0A range=0x0E alarm=momentary high=120.5 low=-10\n");
    press({key::Down, key::Esc, 'n'});  // field 0 -> the high limit, whose text starts as "%.4f"
    edit_alarm_setting(session);
    const screen_test::Frame* f = frame_with(62, 12, "120.5000       ");
    ASSERT_TRUE(f) << screen_text();
    expect_colours(*f, 62, 76, 12, 15, 4);
    expect_text(*f, 62, 11, "Momentary");
    expect_colours(*f, 62, 70, 11, 15, 1);
    expect_text(*f, 62, 13,
                "-10.00     \xF8"
                "C  ");
    expect_text(*f, 62, 14, "No ");
    expect_text(*f, 3, 24, "<UP/DOWN> item select   <ENTER> confirm");
    EXPECT_EQ(take_commands(), Commands{});
}

TEST_F(AlarmPageTest, MovesBetweenTheFieldsWrapAtBothEnds)
{
    open_page(k6832);
    // Up from field 0 goes to field 4 (Enter: Yes), Down from there back to field 0 and on to field 3.
    press({key::Up, key::Enter, key::Enter, key::Down, key::Down, key::Down, key::Down, key::Up, key::Enter, key::Enter,
           key::Esc, 'n'});
    edit_alarm_setting(session);
    const screen_test::Frame* f = frame_with(12, 16, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(f);
    expect_text(*f, 34, 12, "Yes");  // field 3, chosen after Up from field 4
    expect_text(*f, 34, 13, "Yes");
    expect_text(*f, 34, 9, "Disable");
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(AlarmPageTest, NoWritesNothingAndTheRequestsAreBackToNo)
{
    open_page(k6832);
    // Field 4 Yes, back on field 0; Up, Up to field 3, Yes; Esc on field 4.
    press({key::Up, key::Enter, key::Enter, key::Up, key::Up, key::Enter, key::Enter, key::Esc, 'n'});
    edit_alarm_setting(session);
    const screen_test::Frame* asked = frame_with(12, 16, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(asked);
    expect_text(*asked, 34, 12, "Yes");
    expect_text(*asked, 34, 13, "Yes");
    EXPECT_EQ(take_commands(), Commands{});
    backend.frames.clear();

    // The next pass starts with both requests at "No ".
    press({key::Esc, 'n'});
    edit_alarm_setting(session);
    const screen_test::Frame* f = frame_with(12, 16, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(f);
    expect_text(*f, 34, 12, "No ");
    expect_text(*f, 34, 13, "No ");
    EXPECT_EQ(module_at(0x0A).alarm_mode, 0);
}

TEST_F(AlarmPageTest, EscInALimitStillReadsItsTextBack)
{
    open_page(k6832);
    press({key::Down});
    type("3");
    press({key::Esc, 'y', ' '});  // Esc keeps the text "7.0000": the limit is read back from it
    edit_alarm_setting(session);
    const Commands sent = take_commands();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[2], "@0AHI+07.000");
    EXPECT_FLOAT_EQ(module_record(0x0A).high_alarm, 7.0f);
}

// A typed limit the limit command cannot carry for the range is refused with the field's range and
// edited again; Esc then leaves the limit as it came, and only that is sent.
TEST_F(AlarmPageTest, ALimitOutsideTheFieldsRangeIsRefusedAndNothingOfItSent)
{
    const struct {
        const char* network;
        const char* typed;
        const char* reason;
        const char* sent;
    } cases[] = {
        {k6832, "99999999999", "Out of range: -99.999 to 99.999 V", "@0AHI+07.000"},
        {k6832, "100", "Out of range: -99.999 to 99.999 V", "@0AHI+07.000"},
        {"model=6831 address=0x0A range=0x0E alarm=off high=7 low=-2\n", "1000", "Out of range: -999.99 to 999.99",
         "@0AHI+007.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        open_page(c.network);
        backend.frames.clear();
        const int bells = backend.bells;
        press({key::Down});
        type(c.typed);
        press({key::Enter, key::Esc, 'y', ' '});
        edit_alarm_setting(session);
        EXPECT_EQ(backend.bells - bells, 1);
        const screen_test::Frame* said = frame_with(3, 25, c.reason);
        ASSERT_NE(said, nullptr) << screen_text();
        const Commands sent = take_commands();
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(sent[2], c.sent);
        EXPECT_FLOAT_EQ(module_record(0x0A).high_alarm, 7.0f);
    }
}

TEST_F(AlarmPageTest, ClearLatchOfAMomentaryAlarmIsRefusedWithoutACommand)
{
    open_page(k6832);
    // Momentary; limits as they are; clear latch Yes; counter No.
    press({key::Enter, key::Down, key::Enter, key::Enter, key::Enter, key::Enter, key::Enter, key::Esc, 'y', ' ', ' '});
    edit_alarm_setting(session);
    const Commands sent = take_commands();
    EXPECT_EQ(sent, (Commands{"@0AEAM", "$0A2", "@0AHI+07.000", "$0A2", "@0ALO-02.000", "$0A2"}));
    EXPECT_TRUE(frame_with(22, 17, "Alarm clear setting error"));
    EXPECT_TRUE(frame_with(22, 17, "Alarm setting is complete"));
    EXPECT_EQ(module_at(0x0A).alarm_mode, 1);
}

TEST_F(AlarmPageTest, ALimitThatDoesNotFitFailsAloneAndTheRecordKeepsIt)
{
    open_page(k6832);
    // 100 needs three integer digits where the range has two: nothing sent for it, the low limit still is.
    // The field refuses 100 when it is typed; a working copy that holds it (not typed) reaches the write.
    session.working.high_alarm = 100;
    press({key::Esc, 'y', ' ', ' '});
    edit_alarm_setting(session);
    EXPECT_EQ(take_commands(), (Commands{"@0ADA", "$0A2", "@0ALO-02.000", "$0A2"}));
    EXPECT_TRUE(frame_with(22, 17, "High alarm setting error"));
    EXPECT_TRUE(frame_with(22, 17, "Alarm setting is complete"));
    EXPECT_DOUBLE_EQ(module_at(0x0A).high_limit, 7);
    EXPECT_FLOAT_EQ(module_record(0x0A).high_alarm, 7.0f);
    EXPECT_FLOAT_EQ(module_record(0x0A).low_alarm, -2.0f);
}

TEST_F(AlarmPageTest, ModuleSilentInTheMiddleEndsInTheReportsAndNothingHangs)
{
    // The module takes the mode command, then writes its EEPROM for a minute: longer than the program waits.
    open_page("model=6832 address=0x0A range=0x08 alarm=off high=7 low=-2 busy_ms=60000\n");
    press({key::Enter, key::Down, key::Enter, key::Esc, 'y'});
    const platform::Nanos start = clock.now();
    // The reports' keys, after the repeat gave up and while the module is still busy.
    for (int i = 0; i < 4; ++i) keys.push_at(start + 20'000'000'000LL + i * 100'000'000LL, ' ');
    edit_alarm_setting(session);

    const Commands sent = take_commands();
    ASSERT_EQ(sent.size(), std::size_t(1 + kReadBackTries + 2));
    EXPECT_EQ(sent.front(), "@0AEAM");
    for (int i = 1; i <= kReadBackTries; ++i) EXPECT_EQ(sent[std::size_t(i)], "$0A2");
    EXPECT_EQ(sent[std::size_t(kReadBackTries + 1)], "@0AHI+07.000");
    EXPECT_EQ(sent.back(), "@0ALO-02.000");
    for (const char* text : {"Alarm state setting error", "High alarm setting error", "Low alarm setting error",
                             "Alarm setting is complete"})
        EXPECT_TRUE(frame_with(22, 17, text)) << text;
    EXPECT_EQ(module_record(0x0A).alarm_enabled, 0);  // never confirmed
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(SetupTest, AlarmTabOpensThePageInTheProgram)
{
    choose(k6832, 0x0A);
    press({key::Left, key::Enter, key::Enter, key::Down, key::Enter, key::Esc, 'y', ' ', key::Esc});
    analog_input_setup(session);
    EXPECT_EQ(module_at(0x0A).alarm_mode, 1);
    EXPECT_EQ(module_record(0x0A).alarm_enabled, 1);
    // The redraw after the page shows the new mode in the alarm panel.
    expect_text(last_frame(), 62, 11, "Momentary");
}

}  // namespace

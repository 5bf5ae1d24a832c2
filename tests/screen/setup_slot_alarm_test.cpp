// The slot alarm settings of a base unit against the simulated 7800 on the virtual clock: the side list,
// the table of each input card, the channel editor's items and moves, each write's commands on the wire,
// the simulated alarm afterwards and the output it drives, refusals, "n", and a unit that goes silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base_unit.hpp"
#include "link/base_unit_commands.hpp"
#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "settings/base_unit/slot_alarm_read.hpp"
#include "settings/base_unit/slot_answer_wait.hpp"
#include "setup/base_unit/slot_alarm_editor.hpp"
#include "setup/base_unit/slot_alarm_settings.hpp"
#include "setup/base_unit/slot_pages.hpp"

namespace {

using Commands = std::vector<std::string>;

// In a case's keys: type the case's next text here.
constexpr int kTyped = -1;

// Slot 0 a 7837 (range 0x08, limits with three decimals), slot 1 a 7838, slot 2 a 7876 whose outputs
// the alarms drive, slot 3 a 7833. Channel 0 latches into slot 2's output 12; channel 1 is momentary
// with no output; channel 3 is off but wired to output 1.5.
constexpr const char* kUnit =
    "model=7800 address=0x01 slot0=7837 slot1=7838 slot2=7876 slot3=7833 "
    "slot0.ch0.high_alarm=latch slot0.ch0.high_limit=5 slot0.ch0.high_output=2.12 "
    "slot0.ch1.high_alarm=momentary slot0.ch1.high_limit=-2.5 slot0.ch1.high_output=none "
    "slot0.ch3.high_output=1.5 slot0.ch0.low_alarm=latch slot0.ch0.low_limit=-7 slot0.ch0.low_output=2.3 "
    "slot1.ch6.low_alarm=momentary slot1.ch6.low_output=3.15 slot3.ch2.high_alarm=latch slot3.ch2.high_output=0.9";

// A table line as the screen writes it from column 4: the texts at offsets 1, 9, 20, 32, 45, 59.
std::string row(const std::string& channel, const std::string& state, const std::string& limit, const std::string& mode,
                const std::string& slot = "", const std::string& out = "")
{
    std::string line(70, ' ');
    const struct {
        std::size_t at;
        const std::string& text;
    } parts[] = {{1, channel}, {9, state}, {20, limit}, {32, mode}, {45, slot}, {59, out}};
    for (const auto& p : parts) line.replace(p.at, p.text.size(), p.text);
    return line;
}

class SlotAlarmTest : public setup_test::SetupTest {
protected:
    SlotAlarmTest() { setup_test::forget_screen_memory(); }
    ~SlotAlarmTest() override { setup_test::forget_screen_memory(); }

    void open(const std::string& extra = "")
    {
        choose(std::string(kUnit) + " " + extra + "\n", 1);
        take_commands();
        setup_test::forget_screen_memory();
    }
    sim::BaseUnit& unit() { return static_cast<sim::BaseUnit&>(module_at(1)); }
    sim::SlotAlarm& alarm(int slot, int channel, bool high)
    {
        sim::SlotInput& in = unit().slots[std::size_t(slot)].inputs[std::size_t(channel)];
        return high ? in.high : in.low;
    }
    // The last n commands sent (all of them when fewer).
    static Commands last(const Commands& all, std::size_t n)
    {
        return Commands(all.end() - long(std::min(n, all.size())), all.end());
    }
    // The editor's read of the channel, then `written`, then the table's read of its row again: the
    // end of what a visit to the editor sends.
    static Commands around(int channel, const Commands& written)
    {
        Commands all = reads(0, channel);
        all.insert(all.end(), written.begin(), written.end());
        for (const auto& r : reads(0, channel)) all.push_back(r);
        return all;
    }
    // The editor's item drawn on red in a frame: 0..5, -1 when none.
    static int current_item(const screen_test::Frame& f)
    {
        int found = -1;
        for (int i = 0; i < 6; ++i)
            if (((f.attr(45, 14 + i) >> 4) & 7) == 4) found = found == -1 ? i : 99;
        return found;
    }
    // The six reads of one channel, in the order the screen sends them.
    static Commands reads(int slot, int channel)
    {
        const std::string c = "$01S" + std::to_string(slot) + "C" + std::to_string(channel);
        return {c + "AH", c + "AL", c + "RHU", c + "RLU", c + "RHC", c + "RLC"};
    }
};

TEST_F(SlotAlarmTest, TableShowsEachCardsChannelsOnTheChosenSide)
{
    struct Case {
        int slot;
        std::vector<int> side_keys;
        int list_x, list_y;
        const char* title;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {0,
         {key::Enter},
         13,
         7,
         " Slot 0 TAVO-7837 High alarm setting",
         {row("0", "Latch    ", "+05.000", "Enable", "2", "12"), row("1", "Momentary", "-02.500", "Disable"),
          row("2", "Disable  ", "+04.000", "Disable"), row("3", "Disable  ", "+04.000", "Enable", "1", "5"),
          row("4", "Disable  ", "+04.000", "Disable"), row("5", "Disable  ", "+04.000", "Disable"),
          row("6", "Disable  ", "+04.000", "Disable"), row("7", "Disable  ", "+04.000", "Disable")}},
        // 0..1370 degC with one decimal: limits at 20 % of the span.
        {1,
         {key::Down, key::Enter},
         53,
         7,
         " Slot 1 TAVO-7838 Low alarm setting",
         {row("0", "Disable  ", "+0274.0", "Disable"), row("1", "Disable  ", "+0274.0", "Disable"),
          row("2", "Disable  ", "+0274.0", "Disable"), row("3", "Disable  ", "+0274.0", "Disable"),
          row("4", "Disable  ", "+0274.0", "Disable"), row("5", "Disable  ", "+0274.0", "Disable"),
          row("6", "Momentary", "+0274.0", "Enable", "3", "15")}},
        // -100..100 degC: the high limits at 70 % of the span.
        {3,
         {key::Enter},
         53,
         17,
         " Slot 3 TAVO-7833 High alarm setting",
         {row("0", "Disable  ", "+040.00", "Disable"), row("1", "Disable  ", "+040.00", "Disable"),
          row("2", "Latch    ", "+040.00", "Enable", "0", "9")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        open();
        keys.push(c.side_keys);
        press(key::Esc);
        slot_alarm_settings(1, c.slot);

        const screen_test::Frame* list = frame_with(c.list_x, c.list_y, "High alarm");
        ASSERT_TRUE(list) << screen_text();
        expect_text(*list, c.list_x, c.list_y + 1, "Low alarm ");

        const screen_test::Frame* f = frame_with(5, 5, c.title);
        ASSERT_TRUE(f) << screen_text();
        expect_colours(*f, 5, 4 + int(std::string(c.title).size()), 5, 0, 7);
        EXPECT_EQ(f->cell(3, 5).ch, 0xDA);
        EXPECT_EQ(f->cell(77, 17).ch, 0xD9);
        const struct {
            int x;
            const char* text;
        } headings[] = {{4, "Channel"},      {12, "Alarm_type"},  {23, "Alarm_limit"},
                        {35, "Output_mode"}, {48, "Output_slot"}, {62, "Output_channel"}};
        for (const auto& h : headings) {
            expect_text(*f, h.x, 8, h.text);
            expect_colours(*f, h.x, h.x + int(std::string(h.text).size()) - 1, 8, 1, 7);
        }
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const int y = 9 + int(i);
            EXPECT_EQ(f->text(y, 4, 73), c.rows[i]) << "channel " << i;
            expect_colours(*f, 4, 73, y, 15, i == 0 ? 4 : 7);  // the first channel is current
        }
        if (c.rows.size() < 8) {
            EXPECT_EQ(f->text(9 + int(c.rows.size()), 4, 73), std::string(70, ' '));
        }
        expect_text(*f, 3, 24, "<UP/DOWN> item select     <ENTER> confirm   ");
        expect_text(*f, 3, 25, "<ESC> exit");

        // Every channel read once, then the first again for its highlight.
        Commands expected;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            for (const auto& r : reads(c.slot, int(i))) expected.push_back(r);
        for (const auto& r : reads(c.slot, 0)) expected.push_back(r);
        EXPECT_EQ(take_commands(), expected);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST_F(SlotAlarmTest, SideListOpensOnTheSideChosenLastAndEscLeavesAtOnce)
{
    open();
    press({key::Down, key::Enter, key::Esc});  // low, then out of the table
    slot_alarm_settings(1, 0);
    take_commands();
    press({key::Enter, key::Esc});
    slot_alarm_settings(1, 0);
    EXPECT_TRUE(frame_with(5, 5, " Slot 0 TAVO-7837 Low alarm setting"));
    take_commands();
    const screen_test::Cells before = snapshot();
    press(key::Esc);
    slot_alarm_settings(1, 0);
    EXPECT_EQ(take_commands(), Commands{});
    expect_screen(before);
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(SlotAlarmTest, UpAndDownMoveTheCurrentRowAndWrap)
{
    open();
    press({key::Enter, key::Up, key::Up, key::Down, key::Esc});  // 0 -> 7 -> 6 -> 7
    slot_alarm_settings(1, 0);
    const screen_test::Frame& f = backend.frames.back();  // waiting on Esc
    for (int i = 0; i < 8; ++i) expect_colours(f, 4, 73, 9 + i, 15, i == 7 ? 4 : 7);
    // The old row is read again to be drawn normal, the new one to be drawn current.
    const Commands sent = take_commands();
    ASSERT_EQ(sent.size(), std::size_t(6 * (8 + 1) + 6 * 2 * 3));
    EXPECT_EQ(Commands(sent.end() - 12, sent.end() - 6), reads(0, 6));
    EXPECT_EQ(Commands(sent.end() - 6, sent.end()), reads(0, 7));
}

TEST_F(SlotAlarmTest, EditorShowsTheChannelOnItsSide)
{
    struct Case {
        const char* what;
        std::vector<int> keys;  // side and channel
        int channel;
        const char* labels[5];
        const char* items[6];
    };
    const Case cases[] = {
        {"high side of a wired channel, output 12 as a number",
         {key::Enter, key::Enter},
         0,
         {"High alarm state            =", "High alarm limit            =", "High alarm output mode      =",
          "High alarm output slot      =", "High alarm output channel   ="},
         {"Latch    ", "+05.000       ", "Enable ", "2 ", "12 ", "Disable"}},
        {"an output that is not connected shows blanks",
         {key::Enter, key::Down, key::Enter},
         1,
         {"High alarm state            =", "High alarm limit            =", "High alarm output mode      =",
          "High alarm output slot      =", "High alarm output channel   ="},
         {"Momentary", "-02.500       ", "Disable", "  ", "   ", "Disable"}},
        {"low side",
         {key::Down, key::Enter, key::Enter},
         0,
         {"Low alarm state             =", "Low alarm limit             =", "Low alarm output mode       =",
          "Low alarm output slot       =", "Low alarm output channel    ="},
         {"Latch    ", "-07.000       ", "Enable ", "2 ", "3  ", "Disable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        keys.push(c.keys);
        press({key::Esc, 'n', key::Esc});
        slot_alarm_settings(1, 0);
        const std::string title = "Slot 0 alarm channel :" + std::to_string(c.channel);
        const screen_test::Frame* f = nullptr;
        for (const auto& fr : backend.frames)
            if (fr.text(13, 19, 18 + int(title.size())) == title && current_item(fr) == 0) f = &fr;
        ASSERT_TRUE(f) << screen_text();
        expect_colours(*f, 19, 18 + int(title.size()), 13, 0, 7);
        EXPECT_EQ(f->cell(14, 12).ch, 0xDA);
        EXPECT_EQ(f->cell(66, 22).ch, 0xD9);
        for (int i = 0; i < 5; ++i) {
            expect_text(*f, 15, 14 + i, c.labels[i]);
            expect_colours(*f, 15, 14 + int(std::string(c.labels[i]).size()), 14 + i, 15, 7);
        }
        expect_text(*f, 15, 19, "Clear latch alarm           =");
        for (int i = 0; i < 6; ++i) {
            expect_text(*f, 45, 14 + i, c.items[i]);
            const int w = int(std::string(c.items[i]).size());
            expect_colours(*f, 45, 44 + w, 14 + i, 1, i == 0 ? 4 : 7);
        }
        expect_text(*f, 3, 24, "<UP/DOWN> item select   <ENTER> confirm");
        const screen_test::Frame* q = frame_with(17, 20, " Do you want to write alarm to eeprom ?(y/n)");
        ASSERT_TRUE(q);
        EXPECT_EQ(current_item(*q), -1);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST_F(SlotAlarmTest, EditorMovesPassTheOutputOfADisconnectedAlarm)
{
    struct Case {
        const char* what;
        int channel;
        std::vector<int> moves;
        std::vector<int> visited;
    };
    const Case cases[] = {
        {"wired: Down through all six and round",
         0,
         {key::Down, key::Down, key::Down, key::Down, key::Down, key::Down},
         {0, 1, 2, 3, 4, 5, 0}},
        {"wired: Up from the first to the last, and on to the channel", 0, {key::Up, key::Up, key::Up}, {0, 5, 4, 3}},
        {"not connected: Down from the mode goes to the clear",
         1,
         {key::Down, key::Down, key::Down, key::Down},
         {0, 1, 2, 5, 0}},
        {"not connected: Up from the clear goes to the mode", 1, {key::Up, key::Up, key::Up}, {0, 5, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        press(key::Enter);
        for (int i = 0; i < c.channel; ++i) press(key::Down);
        press(key::Enter);
        keys.push(c.moves);
        press({key::Esc, 'n', key::Esc});
        backend.frames.clear();
        slot_alarm_settings(1, 0);
        std::vector<int> visited;
        const std::string title = "Slot 0 alarm channel :" + std::to_string(c.channel);
        for (const auto& fr : backend.frames)
            if (fr.text(13, 19, 18 + int(title.size())) == title && current_item(fr) >= 0)
                visited.push_back(current_item(fr));
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

// Each case: the channel and side, the editor's keys up to the answer y, and the commands from the first
// write on, with the simulated alarm after them.
TEST_F(SlotAlarmTest, WriteSendsTheSidesCommandsInOrderAndTheUnitTakesThem)
{
    struct Case {
        const char* what;
        int channel;
        bool high;
        std::vector<int> keys;
        std::vector<const char*> typed;  // at each kTyped, in turn
        Commands commands;
        bool enabled;
        char kind;
        double limit;
        char out_slot, out_channel;
    };
    const std::string c0 = "$01S0C0", c1 = "$01S0C1";
    const Case cases[] = {
        {"latch, a new limit, the output enabled at 3.12 and both latches cleared",
         1,
         true,
         // state list: Momentary -> Latch; limit; mode list: Disable -> Enable; slot; channel; clear list
         {key::Enter, key::Down, key::Enter, kTyped, key::Enter, key::Enter, key::Down, key::Enter, kTyped, key::Enter,
          kTyped, key::Enter, key::Enter, key::Down, key::Enter, key::Esc},
         {"7.5", "3", "12"},
         {c1 + "AHL", "$01M", c1 + "AHEE", "$01M", c1 + "AHU7.5", "$01M", c1 + "AHCS3CC", "$01M", c1 + "CH", "$01M",
          c1 + "CL", "$01M"},
         true,
         'L',
         7.5,
         '3',
         'C'},
        {"Disable sends no mode and the disable form; slot 5 keeps the old slot",
         0,
         true,
         // state list: Latch -> Disable; limit kept; mode; slot 5; channel kept; Esc on the clear
         {key::Enter, key::Up, key::Up, key::Enter, key::Enter, key::Down, kTyped, key::Enter, key::Enter, key::Esc},
         {"5"},
         {c0 + "AHED", "$01M", c0 + "AHU+05.000", "$01M", c0 + "AHCS2CC", "$01M"},
         false,
         'L',
         5.0,
         '2',
         'C'},
        {"output disabled goes out as * and *",
         0,
         false,
         // low side; mode list: Enable -> Disable, then Down passes slot and channel to the clear
         {key::Down, key::Down, key::Enter, key::Up, key::Enter, key::Esc},
         {},
         {c0 + "ALL", "$01M", c0 + "ALEE", "$01M", c0 + "ALU-07.000", "$01M", c0 + "ALCS*C*", "$01M"},
         true,
         'L',
         -7.0,
         '*',
         '*'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        keys.push(c.high ? std::vector<int>{key::Enter} : std::vector<int>{key::Down, key::Enter});
        for (int i = 0; i < c.channel; ++i) press(key::Down);
        press(key::Enter);
        std::size_t typed = 0;
        for (int k : c.keys) {
            if (k == kTyped) type(c.typed.at(typed++));
            else press(k);
        }
        press({'y', ' ', key::Esc});
        slot_alarm_settings(1, 0);

        const Commands expected = around(c.channel, c.commands);
        EXPECT_EQ(last(take_commands(), expected.size()), expected);
        const sim::SlotAlarm& a = alarm(0, c.channel, c.high);
        EXPECT_EQ(a.enabled, c.enabled);
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_DOUBLE_EQ(a.limit, c.limit);
        EXPECT_EQ(a.out_slot, c.out_slot);
        EXPECT_EQ(a.out_channel, c.out_channel);
        const screen_test::Frame* busy = frame_with(16, 16, "Now alarm setting is processing");
        ASSERT_TRUE(busy);
        expect_text(*busy, 16, 18, "Please wait a moment.... ");
        expect_colours(*busy, 16, 46, 16, 14, 1);
        EXPECT_EQ(busy->cell(50, 22).ch, 0xD9);
        EXPECT_TRUE(frame_with(22, 17, "Alarm setting is complete"));
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST_F(SlotAlarmTest, WrittenAlarmShowsInTheTableAndDrivesItsOutputWhenTheInputCrosses)
{
    open("slot0.ch0.value=0 slot0.ch1.value=6.0");
    // Channel 1: Latch, limit 7.5, output slot 2 channel 14, and the latch cleared: the momentary alarm
    // at -2.5 is active, so the mode command latches it before the new limit arrives.
    press({key::Enter, key::Down, key::Enter, key::Enter, key::Down, key::Enter});
    type("7.5");
    press({key::Enter, key::Enter, key::Down, key::Enter});
    type("2");
    press(key::Enter);
    type("14");
    press({key::Enter, key::Enter, key::Down, key::Enter, key::Esc, 'y', ' ', key::Esc});
    slot_alarm_settings(1, 0);

    const screen_test::Frame* f = frame_with(4, 10, row("1", "Latch    ", "+07.500", "Enable", "2", "14"));
    ASSERT_TRUE(f) << screen_text();
    take_commands();

    // Below the limit the output is off; above it the unit drives output 14 of slot 2. The output is
    // locked beside the two channel 0 drives (12 high, 3 low).
    std::uint8_t bytes[3] = {0, 0, 0};
    std::uint16_t locked = 0;
    ASSERT_EQ(slot_read_digital(1, 2, bytes), 1);
    EXPECT_EQ(bytes[0], 0x00);
    ASSERT_EQ(slot_read_lock_mask16(1, 2, locked), 1);
    EXPECT_EQ(locked, 0x5008);
    unit().slots[0].inputs[1].fixed = 8.0;
    ASSERT_EQ(slot_read_digital(1, 2, bytes), 1);
    EXPECT_EQ(bytes[0], 0x40);
    std::uint8_t status = 0;
    ASSERT_EQ(slot_read_alarm_status(1, 0, 1, status), 1);
    EXPECT_EQ(status, 0x10);
    // Latched: back under the limit it stays on until the clear.
    unit().slots[0].inputs[1].fixed = 6.0;
    ASSERT_EQ(slot_read_alarm_status(1, 0, 1, status), 1);
    EXPECT_EQ(status, 0x10);
    ASSERT_EQ(slot_clear_alarm(1, 0, 1, 'H'), 1);
    ASSERT_EQ(slot_read_alarm_status(1, 0, 1, status), 1);
    EXPECT_EQ(status, 0x00);
}

TEST_F(SlotAlarmTest, AnswerNWritesNothing)
{
    open();
    press({key::Enter, key::Enter, key::Enter, key::Up, key::Enter, key::Esc, 'n', key::Esc});
    slot_alarm_settings(1, 0);
    const Commands sent = take_commands();
    // The table, the editor's read, and the row read again: reads only.
    Commands expected;
    for (int i = 0; i < 8; ++i)
        for (const auto& r : reads(0, i)) expected.push_back(r);
    for (int n = 0; n < 3; ++n)
        for (const auto& r : reads(0, 0)) expected.push_back(r);
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(alarm(0, 0, true).kind, 'L');
    EXPECT_TRUE(alarm(0, 0, true).enabled);
    EXPECT_FALSE(frame_with(16, 16, "Now alarm setting is processing"));
}

TEST_F(SlotAlarmTest, RefusedCommandShowsItsMessageAndTheRestStillGoOut)
{
    open();
    // Low side of channel 0: Momentary, then a limit the unit refuses.
    press({key::Down, key::Enter, key::Enter, key::Enter, key::Up, key::Enter});
    type("-");
    press({key::Enter, key::Esc, 'y', ' ', ' ', key::Esc});
    slot_alarm_settings(1, 0);
    const std::string c0 = "$01S0C0";
    const Commands expected =
        around(0, {c0 + "ALM", "$01M", c0 + "ALEE", "$01M", c0 + "ALU-", "$01M", c0 + "ALCS2C3", "$01M"});
    EXPECT_EQ(last(take_commands(), expected.size()), expected);
    EXPECT_TRUE(frame_with(22, 17, "Low alarm limit setting error"));
    EXPECT_TRUE(frame_with(22, 17, "Alarm setting is complete"));
    EXPECT_EQ(alarm(0, 0, false).kind, 'M');
    EXPECT_DOUBLE_EQ(alarm(0, 0, false).limit, -7.0);
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(SlotAlarmTest, OutputNeverReadShowsBlankAndIsNotWritten)
{
    open();
    // Every reply loses its sixth byte: the short mode replies and acknowledgements pass, the limit
    // comes back cut ("+05.000" as "+0.000"), and the output replies are always too short.
    module_at(1).faults.drop_byte = 5;
    press({key::Enter, key::Enter, key::Esc, 'y', ' ', ' ', key::Esc});
    slot_alarm_settings(1, 0);
    EXPECT_TRUE(frame_with(4, 9, row("0", "Latch    ", "+0.000", "Enable"))) << screen_text();
    const std::string c0 = "$01S0C0";
    const Commands expected = around(0, {c0 + "AHL", "$01M", c0 + "AHEE", "$01M", c0 + "AHU+0.000", "$01M"});
    EXPECT_EQ(last(take_commands(), expected.size()), expected);
    // No connection command with empty characters: its message instead.
    EXPECT_TRUE(frame_with(22, 17, "High alarm connection setting error"));
    EXPECT_TRUE(frame_with(22, 17, "Alarm setting is complete"));
    EXPECT_EQ(alarm(0, 0, true).out_slot, '2');
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(SlotAlarmTest, UnitSilentAfterAWriteEndsInTheReportAndSendsNoMore)
{
    // The unit takes the mode command, then writes its EEPROM for a minute: longer than the name reads.
    open("busy_ms=60000");
    press({key::Enter, key::Enter, key::Esc, 'y'});
    const platform::Nanos start = clock.now();
    // The report's key, once the repeat gave up; then Esc leaves the table.
    keys.push_at(start + 30'000'000'000LL, ' ');
    keys.push_at(start + 30'100'000'000LL, key::Esc);
    slot_alarm_settings(1, 0);

    // The mode, the name reads up to the bound, and back in the table the row's reads, unanswered.
    Commands written = {"$01S0C0AHL"};
    for (int i = 0; i < kSlotAnswerTries; ++i) written.push_back("$01M");
    const Commands expected = around(0, written);
    EXPECT_EQ(last(take_commands(), expected.size()), expected);
    EXPECT_TRUE(frame_with(22, 17, "Module does not answer")) << screen_text();
    EXPECT_FALSE(frame_with(22, 17, "Alarm setting is complete"));
    EXPECT_EQ(keys.remaining(), 0u);
}

}  // namespace

// The base unit's slot pages against a simulated 7800 on the virtual clock: the I/O type items of each
// card, their lists and the codes they store, the write with its wait, and the channel enable page.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base_unit.hpp"
#include "link/base_unit_commands.hpp"
#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/base_unit/slot_pages.hpp"
#include "setup/base_unit/texts.hpp"

namespace {

using Cell = std::pair<int, int>;  // column, row

constexpr int kUnit = 0x21;
// One card of every kind the pages edit: a 7838 at slot 0, 7837 at 1, 7833 at 2 and a 7844 at 3 whose
// channel 2 gives percent of full scale (its format bits must survive a new slew rate).
const std::string kCards = "slot0=7838 slot1=7837 slot2=7833 slot3=7844 slot3.ch2.format=1";

std::string unit_line(const std::string& extra = "")
{
    return "model=7800 address=0x21 " + kCards + (extra.empty() ? "" : " " + extra) + "\n";
}

// The pane cells of the input items (range, data format, integration time) and of one output
// channel's two items (range, slew rate).
std::vector<Cell> input_items(int slot)
{
    const SlotPane p = slot_pane(slot);
    return {{p.x0 + 19, p.y0 + 1}, {p.x0 + 19, p.y0 + 2}, {p.x0 + 19, p.y0 + 3}};
}
std::vector<Cell> output_items(int slot, int channel)
{
    const SlotPane p = slot_pane(slot);
    return {{p.x0 + 10, p.y0 + 2 * channel + 1}, {p.x0 + 10, p.y0 + 2 * channel + 2}};
}
std::vector<Cell> channel_states(int slot, int count)
{
    const SlotPane p = slot_pane(slot);
    std::vector<Cell> out;
    for (int i = 0; i < count; ++i) out.push_back({p.x0 + 6 + 18 * (i % 2), p.y0 + 5 + i / 2});
    return out;
}

class BaseSlotTest : public setup_test::SetupTest {
protected:
    void unit_with(const std::string& extra = "")
    {
        choose(unit_line(extra), kUnit);
        backend.frames.clear();
    }
    // The key for the message after a write: pressed once the wait is over, since a key already
    // waiting while the wait repeats its read is dropped.
    void press_late(int k) { keys.push_at(clock.now() + 600'000'000'000LL, k); }
    sim::BaseUnit& unit() { return static_cast<sim::BaseUnit&>(module_at(kUnit)); }

    // The cell of `cells` on red in a frame, -1 for none; the frames one after another, repeats dropped.
    std::vector<int> trail(const std::vector<Cell>& cells) const
    {
        std::vector<int> out;
        for (const auto& f : backend.frames) {
            int on = -1;
            for (std::size_t i = 0; i < cells.size(); ++i)
                if (((f.attr(cells[i].first, cells[i].second) >> 4) & 7) == 4) on = int(i);
            if (out.empty() || out.back() != on) out.push_back(on);
        }
        return out;
    }
    // A frame in which the text stood at (x, y) on red.
    const screen_test::Frame* shown_current(int x, int y, const std::string& text) const
    {
        for (const auto& f : backend.frames)
            if (f.text(y, x, x + int(text.size()) - 1) == text && ((f.attr(x, y) >> 4) & 7) == 4) return &f;
        return nullptr;
    }
    // A frame with the text anywhere on its rows.
    bool ever_shown(const std::string& text) const
    {
        for (const auto& f : backend.frames)
            for (int y = 1; y <= 25; ++y)
                if (f.text(y, 1, 80).find(text) != std::string::npos) return true;
        return false;
    }
};

// --- I/O type: items and moves --------------------------------------------------------------------

TEST_F(BaseSlotTest, ItemsOfEachCardAndTheirMoves)
{
    struct Case {
        const char* what;
        int slot;
        std::vector<int> keys;
        std::vector<Cell> cells;
        std::vector<int> trail;
    };
    const std::vector<Case> cases = {
        // The data format is passed over both ways: Down from the range lands on the integration time.
        {"7838", 0, {key::Down, key::Down, key::Up, key::Up, key::Esc}, input_items(0), {0, 2, 0, 2, 0, -1}},
        {"7837", 1, {key::Down, key::Down, key::Up, key::Up, key::Esc}, input_items(1), {0, 2, 0, 2, 0, -1}},
        {"7833", 2, {key::Down, key::Down, key::Up, key::Up, key::Esc}, input_items(2), {0, 1, 2, 1, 0, -1}},
        // Channel 1 chosen first (the pane shows nothing current meanwhile), then its two items.
        {"7844",
         3,
         {key::Down, key::Enter, key::Down, key::Down, key::Up, key::Esc},
         output_items(3, 1),
         {-1, 0, 1, 0, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit_with();
        keys.push(c.keys);
        press('n');
        slot_module_setting(session, c.slot);
        EXPECT_EQ(trail(c.cells), c.trail);
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_TRUE(take_commands().empty());
    }
}

TEST_F(BaseSlotTest, CurrentValuesAreWhiteOnRedAndTheRtdFormatYellowOnRed)
{
    unit_with();
    press({key::Down, key::Down, key::Esc, 'n'});
    slot_module_setting(session, 2);
    const SlotPane p = slot_pane(2);
    const auto* range = shown_current(p.x0 + 19, p.y0 + 1,
                                      "Pt.00385 +/-100\xF8"
                                      "C   ");
    ASSERT_NE(range, nullptr);
    expect_colours(*range, p.x0 + 19, p.x0 + 38, p.y0 + 1, 15, 4);
    expect_text(*range, 3, 24, "<UP/DOWN> item select   <ENTER> confirm");
    expect_text(*range, 3, 25, "<ESC> exit");
    const auto* format = shown_current(p.x0 + 19, p.y0 + 2, "Engineering unit");
    ASSERT_NE(format, nullptr);
    expect_colours(*format, p.x0 + 19, p.x0 + 34, p.y0 + 2, 14, 4);
    expect_colours(*format, p.x0 + 19, p.x0 + 38, p.y0 + 1, 15, 1);  // the range, no longer current
    const auto* time = shown_current(p.x0 + 19, p.y0 + 3, "50 ms(60Hz)");
    ASSERT_NE(time, nullptr);
    expect_colours(*time, p.x0 + 19, p.x0 + 29, p.y0 + 3, 15, 4);
    expect_colours(*time, p.x0 + 19, p.x0 + 34, p.y0 + 2, 14, 1);
}

// --- I/O type: lists, stored codes, the write ------------------------------------------------------

TEST_F(BaseSlotTest, ListsBoxesStoredCodesAndTheWrite)
{
    struct Shown {
        int box_x, box_y, row;  // the list's box and the row of its current item as it opened
        const char* text;
    };
    struct Text {
        int x, y;
        const char* text;
    };
    struct Case {
        const char* what;
        int slot;
        std::vector<int> keys;
        std::vector<Shown> lists;
        std::vector<Text> confirmation;
        std::string command;
        int range, config;  // what the table and the card hold afterwards (7844: the channel's)
    };
    const int E = key::Enter, U = key::Up, D = key::Down;
    const std::vector<Case> cases = {
        {"7838 T/C Type J at index 7",
         0,
         {E, U, E, key::Esc},
         {{19, 6, 8, "T/C Type K   "}},
         {{11, 9, "Input range     :"},
          {29, 9, "T/C Type J   "},
          {11, 10, "Data format     :"},
          {29, 10, "Engineering unit"},
          {11, 11, "Integration time:"},
          {29, 11, "50 ms(60Hz)"}},
         "$21S0A0E00",
         0x0E,
         0x00},
        {"7837 +/-1V and 60 ms",
         1,
         {E, D, D, E, E, D, E, key::Esc},
         {{59, 6, 0, "+/-10V  "}, {60, 9, 0, "50 ms(60Hz)"}},
         {{29, 9, "+/-1V   "}, {29, 11, "60 ms(50Hz)"}},
         "$21S1A0A80",
         0x0A,
         0x80},
        {"7833 last range and ohms",
         2,
         {E, U, E, E, D, E, key::Esc},
         {{10, 11, 0,
           "Pt.00385 +/-100\xF8"
           "C   "},
          {20, 14, 0, "Engineering unit"}},
         {{29, 9,
           "Ni 0 to 100\xF8"
           "C   100\xEA"},
          {29, 10, "Ohms (\xEA)        "}},
         "$21S2A2903",
         0x29,
         0x03},
        {"7844 channel 2: 4 to 20 mA, 2 mA/sec",
         3,
         {D, D, E, E, U, E, E, D, E, key::Esc},
         {{51, 18, 0, "Channel 0"}, {59, 14, 2, "0 to 10 V  "}, {30, 5, 4, "   1.0 mA/sec     "}},
         {{11, 9, "Channel 2 setting"},
          {11, 10, "Range:"},
          {20, 10, "4 to 20 mA "},
          {11, 11, "Slewrate:"},
          {20, 11, "   2.0 mA/sec     "}},
         "$21S3C2A3115",
         '1',
         0x15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit_with();
        keys.push(c.keys);
        press('y');
        press_late(key::Enter);
        slot_module_setting(session, c.slot);
        EXPECT_EQ(keys.remaining(), 0u);

        for (const Shown& l : c.lists) {
            SCOPED_TRACE(l.text);
            const auto* f = shown_current(l.box_x + 1, l.box_y + 1 + l.row, l.text);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->cell(l.box_x, l.box_y).ch, 0xDA);  // the list's own single frame
        }
        const auto* confirm = frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?");
        ASSERT_NE(confirm, nullptr);
        for (const Text& t : c.confirmation) expect_text(*confirm, t.x, t.y, t.text);
        EXPECT_TRUE(ever_shown("Configuration is successful"));

        // The write, then the name read until the unit has stored it (busy 80 ms: the first read goes
        // unanswered).
        EXPECT_EQ(take_commands(), (std::vector<std::string>{c.command, "$21M", "$21M"}));
        const ModuleRecord& r = module_record(kUnit);
        if (c.slot == 3) {
            const sim::OutputChannel& o = unit().slots[3].outputs[2];
            EXPECT_EQ(o.range, 0x30 + c.range - '0');
            EXPECT_EQ(o.slew_code, c.config >> 2);
            EXPECT_EQ(o.format, c.config & 3);
            EXPECT_EQ(r.ao_range[3][2], c.range);
            EXPECT_EQ(r.ao_config[3][2], c.config);
            EXPECT_EQ(r.ao_range[3][1], '0');  // the other channels as they were
        } else {
            EXPECT_EQ(unit().slots[std::size_t(c.slot)].range, c.range);
            EXPECT_EQ(unit().slots[std::size_t(c.slot)].config, c.config);
            EXPECT_EQ(r.slot_range[c.slot], c.range);
            EXPECT_EQ(r.slot_format[c.slot], c.config);
        }
    }
}

TEST_F(BaseSlotTest, ListBoxesMoveWithTheSlot)
{
    // The cards the other way round, so that every range list opens in a right-hand or lower slot.
    struct Case {
        const char* what;
        int slot;
        std::vector<int> keys;
        int box_x, box_y, row;
        const char* text;
    };
    const int E = key::Enter, X = key::Esc;
    const std::vector<Case> cases = {
        {"7844 range, slot 0", 0, {E, E, X, X}, 19, 6, 1, "4 to 20 mA "},
        {"7838 range, slot 1", 1, {E, X, X}, 39, 6, 8, "T/C Type K   "},
        {"7837 range, slot 2", 2, {E, X, X}, 19, 16, 0, "+/-10V  "},
        {"7837 integration time, slot 2", 2, {key::Down, E, X, X}, 20, 19, 0, "50 ms(60Hz)"},
        {"7833 range, slot 3",
         3,
         {E, X, X},
         50,
         11,
         0,
         "Pt.00385 +/-100\xF8"
         "C   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choose("model=7800 address=0x21 slot0=7844 slot1=7838 slot2=7837 slot3=7833\n", kUnit);
        backend.frames.clear();
        keys.push(c.keys);
        press('n');
        slot_module_setting(session, c.slot);
        EXPECT_EQ(keys.remaining(), 0u);
        const auto* f = shown_current(c.box_x + 1, c.box_y + 1 + c.row, c.text);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cell(c.box_x, c.box_y).ch, 0xDA);
        EXPECT_TRUE(take_commands().empty());
    }
}

TEST_F(BaseSlotTest, ChannelZeroOfAnOutputCardIsAlsoItsSlotRange)
{
    unit_with();
    ASSERT_EQ(module_record(kUnit).slot_range[3], '1');
    press({key::Enter, key::Enter, key::Down, key::Enter, key::Esc, 'y'});
    press_late(key::Enter);
    slot_module_setting(session, 3);
    EXPECT_EQ(module_record(kUnit).ao_range[3][0], '2');
    EXPECT_EQ(module_record(kUnit).slot_range[3], '2');
    EXPECT_EQ(unit().slots[3].outputs[0].range, 0x32);
}

TEST_F(BaseSlotTest, NothingWrittenOnNoOrEscAtTheChannelChoice)
{
    struct Case {
        const char* what;
        int slot;
        std::vector<int> keys;
        bool asked;
    };
    const std::vector<Case> cases = {
        {"n after a new range", 0, {key::Enter, key::Up, key::Enter, key::Esc, 'n'}, true},
        {"N after a new slew rate", 3, {key::Enter, key::Down, key::Enter, key::Down, key::Enter, key::Esc, 'N'}, true},
        {"Esc at the channel choice", 3, {key::Esc}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit_with();
        keys.push(c.keys);
        slot_module_setting(session, c.slot);
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_TRUE(take_commands().empty());
        EXPECT_EQ(frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?") != nullptr, c.asked);
        EXPECT_FALSE(ever_shown("Configuration"));
        EXPECT_EQ(module_record(kUnit).slot_range[0], 0x0F);
        EXPECT_EQ(module_record(kUnit).ao_config[3][0], 0x00);
        EXPECT_EQ(unit().slots[0].range, 0x0F);
        EXPECT_EQ(unit().slots[3].outputs[0].slew_code, 0);
    }
}

TEST_F(BaseSlotTest, FailedOrUnansweredWriteLeavesTheTable)
{
    struct Case {
        const char* what;
        std::string extra;
        bool silent;  // the unit does not answer at all
        const char* message;
        int name_reads;
        int table_range;
    };
    const std::vector<Case> cases = {
        {"no answer to the write", "", true, "Configuration failure", 0, 0x0F},
        // Busy for 3 s: well inside the wait, so the name reads go on until it answers.
        {"a long EEPROM write", "busy_ms=3000", false, "Configuration is successful", 12, 0x0E},
        // Silent for a minute after it took the write: the wait gives up and says so.
        {"silent after the write", "busy_ms=60000", false, "Configuration failure", 25, 0x0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit_with(c.extra);
        unit().faults.no_reply = c.silent;
        press({key::Enter, key::Up, key::Enter, key::Esc, 'y'});
        press_late(key::Enter);
        slot_module_setting(session, 0);
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_TRUE(ever_shown(c.message));
        const auto sent = take_commands();
        std::vector<std::string> expected{"$21S0A0E00"};
        expected.insert(expected.end(), std::size_t(c.name_reads), "$21M");
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(module_record(kUnit).slot_range[0], c.table_range);
    }
}

// --- Channel setting ----------------------------------------------------------------------------

TEST_F(BaseSlotTest, ChannelMovesPerCard)
{
    struct Case {
        const char* what;
        int slot, count;
        std::vector<int> keys;
        std::vector<int> trail;
    };
    const int U = key::Up, D = key::Down, L = key::Left, R = key::Right;
    const std::vector<Case> cases = {
        {"7837: rows wrap, the other of the row", 1, 8, {D, D, D, D, U, R, R, L}, {0, 2, 4, 6, 0, 6, 7, 6, 7}},
        // Channel 6 alone on the last row: up from 0, down from 4; Left keeps it; 1 and 5 wrap.
        {"7838", 0, 7, {U, L, U, D, D, R, U, D, U}, {0, 6, 4, 6, 0, 1, 5, 1, 5}},
        // 0 and 2 swap, 1 stays; across the row channel 2 comes round to 0.
        {"7833", 2, 3, {D, R, R, D, L, U}, {0, 2, 0, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit_with();
        keys.push(c.keys);
        press(key::Esc);
        slot_channel_enable_page(session, c.slot);
        EXPECT_EQ(keys.remaining(), 0u);
        EXPECT_EQ(trail(channel_states(c.slot, c.count)), c.trail);
        EXPECT_EQ(take_commands(), (std::vector<std::string>{std::string("$21S") + char('0' + c.slot) + "6"}));
    }
}

TEST_F(BaseSlotTest, SpaceTogglesAndEnterWritesTheMask)
{
    unit_with();
    press({' ', key::Down, ' ', key::Enter});
    slot_channel_enable_page(session, 0);
    EXPECT_EQ(keys.remaining(), 0u);
    const SlotPane p = slot_pane(0);
    const auto& f = backend.frames.front();
    expect_text(f, 3, 24, "<SPACE> change channel status     <UP/DOWN> select channel");
    expect_text(f, 3, 25, "<ESC> exit       <ENTER> confirm  <LEFT/RIGHT>select channel");
    expect_text(f, p.x0 + 2, p.y0 + 5, "Ch0=Enable    ");
    expect_colours(f, p.x0 + 2, p.x0 + 5, p.y0 + 5, 14, 1);
    expect_colours(f, p.x0 + 6, p.x0 + 15, p.y0 + 5, 15, 4);
    expect_text(f, p.x0 + 2, p.y0 + 8, "Ch6=Enable    ");
    expect_colours(f, p.x0 + 6, p.x0 + 15, p.y0 + 8, 15, 1);

    expect_text(p.x0 + 2, p.y0 + 5, "Ch0=Disable   ");
    expect_text(p.x0 + 20, p.y0 + 5, "Ch1=Enable    ");
    expect_text(p.x0 + 2, p.y0 + 6, "Ch2=Disable   ");
    // 0x7F without channels 0 and 2; the read-back of the unit's own configuration after it.
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"$21S06", "$21S057A", "$212", "$212"}));
    EXPECT_EQ(unit().slots[0].channel_mask, 0x7A);
    EXPECT_EQ(session.working.slot_channel_mask[0], 0x7A);
    EXPECT_EQ(module_record(kUnit).slot_channel_mask[0], 0x7A);
}

TEST_F(BaseSlotTest, ThePageStartsFromTheUnitsMaskOrTheCopysWhenTheReadFails)
{
    struct Case {
        const char* what;
        bool silent;
        std::vector<const char*> states;
    };
    const std::vector<Case> cases = {
        {"the unit's 0x05", false, {"Enable    ", "Disable   ", "Enable    "}},
        {"the copy's 0x02", true, {"Disable   ", "Enable    ", "Disable   "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit_with("slot2.mask=0x05");
        session.working.slot_channel_mask[2] = 0x02;
        unit().faults.no_reply = c.silent;
        press(key::Esc);
        slot_channel_enable_page(session, 2);
        const auto cells = channel_states(2, 3);
        for (std::size_t i = 0; i < cells.size(); ++i) expect_text(cells[i].first, cells[i].second, c.states[i]);
        EXPECT_EQ(module_record(kUnit).slot_channel_mask[2], 0x05);  // Esc stores nothing
    }
}

TEST_F(BaseSlotTest, FailedChannelWriteStillStoresTheMask)
{
    // The card was pulled after the search: the unit refuses both the read and the write.
    choose("model=7800 address=0x21 slot0=7837 slot1=none\n", kUnit);
    module_record(kUnit).slot_type[1] = kCard7838;
    module_record(kUnit).slot_channel_mask[1] = 0x7F;
    session.working = module_record(kUnit);
    backend.frames.clear();
    press({' ', key::Enter});
    press_late(key::Enter);
    slot_channel_enable_page(session, 1);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_TRUE(ever_shown("Channel setting failure"));
    EXPECT_EQ(take_commands(), (std::vector<std::string>{"$21S16", "$21S157E", "$212"}));
    EXPECT_EQ(session.working.slot_channel_mask[1], 0x7E);
    EXPECT_EQ(module_record(kUnit).slot_channel_mask[1], 0x7E);
}

TEST_F(BaseSlotTest, AUnitSilentAfterTheChannelWriteEndsInTheReport)
{
    unit_with("busy_ms=60000");
    press({' ', key::Enter});
    press_late(key::Enter);
    slot_channel_enable_page(session, 1);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_TRUE(ever_shown("Module does not answer"));
    EXPECT_FALSE(ever_shown("Channel setting failure"));
    const auto sent = take_commands();
    ASSERT_EQ(sent.size(), 2u + 25u);
    EXPECT_EQ(sent[1], "$21S15FE");
    EXPECT_EQ(sent[26], "$212");
    EXPECT_EQ(unit().slots[1].channel_mask, 0xFE);
    EXPECT_EQ(module_record(kUnit).slot_channel_mask[1], 0xFF);  // the unit never said it is back
}

}  // namespace

// The setup pages say why they refuse: the reason on the help line beside the bells they always
// rang, gone at the next key; and every page and the tab menu name their help topic for F1.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/base_unit/output_pages.hpp"
#include "setup/base_unit/unit_setup.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/eeprom_question.hpp"
#include "setup/counter/counter_setup.hpp"
#include "setup/logger/logger_setup.hpp"
#include "setup/output/analog_output_setup.hpp"
#include "setup/strain_gauge/strain_gauge_pages.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/refusal.hpp"

namespace {

using setup_test::SetupTest;

// Fixture for the refusal line and the help topics. Both are state outside the session, kept by
// the shell, so the tests check them through refusal_on_show() and help_topic() as well as through
// the frames drawn.
class SetupRefusalTest : public SetupTest {
protected:
    ~SetupRefusalTest() override
    {
        // The refusal does not belong to the fixture and would outlive it, so it is ended here.
        // The requests a page may have left in the session are cleared before the base class is
        // torn down.
        end_refusal();
        session.requests = SetupRequests{};
    }

    // The first frame from `from` on whose row y some row of text holds `text`.
    int frame_holding(const std::string& text, int from = 0) const
    {
        // Rows are searched one by one, so a text that runs over two rows is not found. The result
        // is an index, and 0 is a valid hit; callers test for >= 0.
        for (std::size_t i = std::size_t(from); i < backend.frames.size(); ++i)
            for (int y = 1; y <= 25; ++y)
                if (backend.frames[i].text(y, 1, 80).find(text) != std::string::npos) return int(i);
        return -1;
    }
};

// One way to be refused: the network and address to choose, the keys queued beforehand, the page
// to run, and the reason and exact number of bells expected. An empty key list means the page
// refuses as soon as it is entered.
struct RefusalCase {
    const char* name;
    const char* network;
    int address;
    std::vector<int> keys;
    std::function<void(SetupSession&)> run;
    const char* reason;
    int bells;
};

TEST_F(SetupRefusalTest, EachRefusalSaysWhyOnTheHelpLineUntilTheNextKey)
{
    // The limits named in a reason follow the range of the module: 0x30 gives 0.000 to 20.000 mA,
    // 0x31 starts at 4.000 and 0x32 ends at 10.000 V. Some pages state the reason without ringing,
    // so their count is 0.
    const RefusalCase cases[] = {
        {"address above 255",
         "model=6832 address=0x0A range=0x08\n",
         0x0A,
         {'3', '0', '0', key::Enter},
         [](SetupSession&) {
             // The field edits a local value, not the session's address: 300 is above 255, so the
             // 10 must survive the Enter.
             int address = 10;
             edit_address_field(address, 40, 5, 3);
             EXPECT_EQ(address, 10);  // nothing stored
         },
         "Out of range: 0 to 255",
         1},
        {"another key at the EEPROM question",
         "model=6832 address=0x0A range=0x08\n",
         0x0A,
         {'x', 'n'},
         [](SetupSession&) { EXPECT_FALSE(ask_eeprom_write(22, 15)); },
         "Y writes to the EEPROM, N leaves it",
         1},
        {"output page while the alarm drives the outputs",
         "model=6832 address=0x0A range=0x08 value=1 alarm=momentary high=8 low=-8\n",
         0x0A,
         {},
         edit_digital_outputs,
         "The alarm drives DO0/DO1: disable it first",
         2},
        {"strain gauge DO0 while its alarm is on",
         "model=6836 address=0x36 range=0x01 value=0 alarm=latch\n",
         0x36,
         {key::Space, key::Esc},
         edit_gauge_outputs,
         "The alarm drives DO0/DO1: disable it first",
         0},
        {"counter output its alarm drives",
         "model=6890 address=0x20 range=0x50 alarm=1\n",
         0x20,
         {key::Space, key::Esc},
         counter_output_data,
         "DO0: its alarm drives it, disable the alarm first",
         2},
        {"threshold with the photo input",
         "model=6890 address=0x22 range=0x51 signal=photo\n",
         0x22,
         {},
         counter_threshold_setting,
         "Threshold setting: TTL input only",
         1},
        {"LED display page of a 6890",
         "model=6890 address=0x20 range=0x50\n",
         0x20,
         {},
         counter_led_display,
         "This module has no LED display",
         2},
        {"LED value with a channel shown",
         "model=6890D address=0x21 range=0x50 display=1\n",
         0x21,
         {key::Down, key::Enter, key::Esc},
         counter_led_display,
         "LED value: set Display channel to External input first",
         1},
        {"typed output above 20 mA",
         "model=6841 address=0x0C range=0x30 output=5\n",
         0x0C,
         {key::Tab, '2', '5', key::Enter, key::Esc},
         [](SetupSession& s) { edit_output_value(s); },
         "Out of range: 0.000 to 20.000 mA",
         1},
        {"typed output below 4 mA",
         "model=6841 address=0x0C range=0x31 output=5\n",
         0x0C,
         {key::Tab, '3', key::Enter, key::Esc},
         [](SetupSession& s) { edit_output_value(s); },
         "Out of range: 4.000 to 20.000 mA",
         1},
        {"typed output above 10 V",
         "model=6841 address=0x0C range=0x32 output=5\n",
         0x0C,
         {key::Tab, '1', '1', key::Enter, key::Esc},
         [](SetupSession& s) { edit_output_value(s); },
         "Out of range: 0.000 to 10.000 V",
         1},
        {"logger alarm in storage mode 0",
         "model=6838M address=0x38 storage=0\n",
         0x38,
         {key::Right, key::Enter, key::Esc},
         [](SetupSession& s) { memory_setup_program(s.address); },
         "Alarm setting needs a storage mode other than 0",
         2},
        {"7800 relay an input card's alarm drives",
         "model=7800 address=0x20 slot0=7879 slot2=7838 slot2.ch0.high_alarm=momentary slot2.ch0.high_limit=0.1"
         " slot2.ch0.high_output=0.5\n",
         0x20,
         {key::Right, key::Right, key::Right, key::Right, key::Right, key::Space, key::Esc},
         [](SetupSession& s) { digital_output_page(s.address, 0); },
         "X: an input card's alarm drives this output",
         0},
        {"7800 module setting on a digital input card",
         "model=7800 address=0x20 slot0=7871 slot1=7837\n",
         0x20,
         {key::Enter, key::Esc},
         [](SetupSession& s) { base_program(s.address).tabs[1].page(s); },
         "Nothing on this page for the card in slot 0",
         2},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.network, c.address);
        take_commands();
        // Frames of the case before, or of choosing the module, must not be searched for the
        // reason.
        backend.frames.clear();
        const int bells = backend.bells;
        for (int k : c.keys) keys.push(k);
        c.run(session);
        // Counted before the extra key below, so only bells rung by the page itself are compared.
        EXPECT_EQ(backend.bells - bells, c.bells);
        // Said in a frame the screen showed, or on the screen as the page left it.
        const std::string padded = std::string("  ") + c.reason;
        // The row is padded to the full 80 columns, so remains of the key help behind a short
        // reason would fail the comparison.
        const std::string row = padded + std::string(80 - padded.size(), ' ');
        // A page that reads another key, such as the closing Esc, has already wiped the reason
        // when it returns, so the frames are tried first. A page that refuses and returns at once
        // may leave it only on the screen itself.
        const screen_test::Frame* said = frame_with(3, 25, c.reason);
        if (said) {
            expect_text(*said, 1, 25, row);
            expect_colours(*said, 1, 80, 25, 14, 3);
        } else {
            expect_text(1, 25, row);
            expect_colours(1, 80, 25, 14, 3);
        }
        // The next key takes the reason away.
        if (refusal_on_show()) {
            // Reading a key is what takes the reason away, so the key must be both queued and read
            // here.
            press('x');
            read_key();
        }
        EXPECT_FALSE(refusal_on_show());
        // These are exactly the cells the reason filled: the 22 characters of "Out of range: 0 to
        // 255" take columns 3 to 24.
        EXPECT_NE(row_text(25, 3, 2 + int(std::string(c.reason).size())), c.reason);
    }
}

// --- Help topics ---

TEST_F(SetupRefusalTest, EachTabNamesItsPagesTopicAndTheMenuItsOwn)
{
    // The tabs built from this table differ in label and position only, and their pages do nothing
    // but note the current topic. Two labels share counter_setting.
    const struct {
        const char* label;
        HelpScreen topic;
    } tabs[] = {
        {"Module setting", HelpScreen::module_setting},
        {"Output data", HelpScreen::output_data},
        {"Alarm/Counter setting", HelpScreen::alarm_setting},
        {"Channel setting", HelpScreen::channel_setting},
        {"Linear Scaling", HelpScreen::linear_scaling},
        {"LED display", HelpScreen::led_display},
        {"Counter setting", HelpScreen::counter_setting},
        {"Threadhold setting", HelpScreen::counter_setting},
        {"Memory setting", HelpScreen::logger_memory},
        {"A/O setting", HelpScreen::strain_gauge},
        {"System setting", HelpScreen::base_unit},
        {"Download Firmware", HelpScreen::firmware_download},
    };
    std::vector<HelpScreen> seen;
    HelpScreen reading = HelpScreen::none;
    SetupProgram p;
    p.title = "TAVO-6832 Setup Program";
    // One pass of the readings, then the Enter that opens the page.
    p.reading_cycle = [this, &reading](SetupSession&) {
        reading = help_topic();
        // Enter is queued only when no key is waiting, so the topic is noted during the readings
        // before the page opens. In the F1 part below, the queued keys come first and no Enter
        // gets in between.
        if (keys.remaining() == 0) keys.push(key::Enter);
    };
    for (const auto& t : tabs) p.tabs.push_back({t.label, 2, [&seen](SetupSession&) { seen.push_back(help_topic()); }});
    SetupSession s;
    for (std::size_t i = 0; i < std::size(tabs); ++i) {
        s.tab = int(i);
        // The menu returns 1 once it has run a page and 0 when Esc leaves it, as the last run
        // below shows.
        EXPECT_EQ(run_setup_menu(p, s), 1);
        EXPECT_EQ(help_topic(), HelpScreen::none);  // given back after the menu
    }
    // An assertion, because the loop after it indexes seen by the tab number.
    ASSERT_EQ(seen.size(), std::size(tabs));
    for (std::size_t i = 0; i < std::size(tabs); ++i) EXPECT_EQ(seen[i], tabs[i].topic) << tabs[i].label;
    EXPECT_EQ(reading, HelpScreen::setup_menu);
    // F1 on the menu shows the menu's help and leaves the keys to the menu.
    backend.frames.clear();
    // F1 opens the help, 'x' closes it without reaching the menu, and Esc then leaves the menu.
    press({key::F1, 'x', key::Esc});
    EXPECT_EQ(run_setup_menu(p, s), 0);
    EXPECT_GE(frame_holding(help_text(HelpScreen::setup_menu)->lines[0]), 0) << screen_text();
}

TEST_F(SetupRefusalTest, The7800SlotChoiceAndItsPagesHaveTheirOwnTopics)
{
    choose("model=7800 address=0x20 slot0=7837 slot1=7844\n", 0x20);
    // The program is built from the address, so the 7800 must be chosen first.
    const SetupProgram p = base_program(session.address);
    // The slot choice: the base unit's help.
    backend.frames.clear();
    press({key::F1, 'x', key::Esc});
    p.tabs[1].page(session);
    EXPECT_GE(frame_holding(help_text(HelpScreen::base_unit)->lines[3]), 0) << screen_text();
    // A slot's alarm page: the slot alarm help.
    backend.frames.clear();
    // Enter opens the slot, Down and Enter go to its alarm page, F1 and 'x' show and close the
    // help, and the four Escs lead back out level by level.
    press({key::Enter, key::Down, key::Enter, key::F1, 'x', key::Esc, key::Esc, key::Esc, key::Esc});
    p.tabs[1].page(session);
    EXPECT_GE(frame_holding(help_text(HelpScreen::slot_alarm)->lines[3]), 0) << screen_text();
}

}  // namespace

namespace {

TEST_F(SetupRefusalTest, The7800SlotChoiceSaysSoBesideTheMenusKeyHelp)
{
    // Both tabs begin with the slot choice, so the same prompt and the same clean-up are expected
    // of them.
    for (int tab : {1, 2}) {
        SCOPED_TRACE(tab);
        choose("model=7800 address=0x20 slot0=7837 slot1=7844\n", 0x20);
        const SetupProgram p = base_program(session.address);
        // The page is called without the menu around it, so the menu's two help lines are drawn by
        // hand; otherwise there would be nothing to stand beside the prompt or to be put back.
        show_status_lines(p.help1, p.help2);
        const screen_test::Cells before = snapshot();
        backend.frames.clear();
        press(key::Esc);
        p.tabs[std::size_t(tab)].page(session);
        const screen_test::Frame* asked = frame_with(30, 25, "Choose a slot: <ARROWS> move  <ENTER> open it");
        // An assertion, since the pointer is used in the next lines.
        ASSERT_NE(asked, nullptr) << screen_text();
        expect_colours(*asked, 30, 75, 25, 15, 1);
        // The prompt starts at column 30, to the right of the menu's own key help, which has to
        // stay readable on both lines.
        expect_text(*asked, 3, 24, "<LEFT/RIGHT> menu select   <ENTER> confirm");
        expect_text(*asked, 3, 25, "<ESC> exit");
        // Esc left the choice: the line is the menu's again, cell for cell.
        const screen_test::Cells after = snapshot();
        // The last 80 cells of the snapshot are row 25, the line the prompt was written on.
        EXPECT_EQ(screen_test::Cells(after.end() - 80, after.end()),
                  screen_test::Cells(before.end() - 80, before.end()));
    }
}

}  // namespace

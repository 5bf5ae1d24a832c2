// The 7800 base unit's setup program against a simulated unit on the virtual clock: the panes of every
// card kind with their live data, the tabs, the slot choice, the system setting's write, the output
// editor's texts and the digital output page's writes, and the firmware tab ending the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_unit.hpp"
#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/base_unit/output_pages.hpp"
#include "setup/base_unit/system_setting.hpp"
#include "setup/base_unit/unit_setup.hpp"

namespace {

using Commands = std::vector<std::string>;

// Inputs at fixed values with a high alarm on and a low alarm on, channel 2 disabled; an output card
// with its defaults (4-20 mA, 0-20 mA, 0-10 V, 4-20 mA at 4, 10, 5, 12); a 7870 with inputs on 8-15.
constexpr const char* kInputsAndOutputs =
    "model=7800 address=0x20 firmware=B1.0 slot0=7837 slot0.value=1.25 slot0.mask=0xFB"
    " slot0.ch0.high_alarm=momentary slot0.ch0.high_limit=1.0 slot0.ch1.low_alarm=momentary"
    " slot0.ch1.low_limit=2.0 slot1=7844 slot2=7870 slot2.inputs=0x0300 slot3=7833 slot3.value=12.5\n";
constexpr const char* kDigitalInputs =
    "model=7800 address=0x20 slot0=7871 slot0.data=0x8001 slot1=7872 slot1.data=0x80 slot2=7876 slot3=7878\n";
// A relay locked by an alarm, an empty slot, a card in format 2, an unknown card.
constexpr const char* kRelaysAndHex =
    "model=7800 address=0x20 slot0=7879 slot1=none slot2=7838 slot2.format=2 slot2.value=0.5"
    " slot2.ch0.high_alarm=momentary slot2.ch0.high_limit=0.1 slot2.ch0.high_output=0.5 slot3=0x55\n";

class BaseSetupTest : public setup_test::SetupTest {
protected:
    BaseSetupTest() { setup_test::forget_screen_memory(); }
    ~BaseSetupTest() override { setup_test::forget_screen_memory(); }
    void esc_after(double seconds) { keys.push_at(clock.now() + platform::Nanos(seconds * 1e9), key::Esc); }
    sim::BaseUnit& unit() { return static_cast<sim::BaseUnit&>(module_at(address)); }
    // The commands sent that begin with `start`.
    Commands sent(char start)
    {
        Commands out;
        for (const std::string& c : take_commands())
            if (!c.empty() && c[0] == start) out.push_back(c);
        return out;
    }
    int address = 0x20;
};

struct Shown {
    int x, y;
    const char* text;
};

TEST_F(BaseSetupTest, PanesAndLiveDataOfEveryCardKind)
{
    struct Case {
        const char* network;
        std::vector<Shown> shown;
    };
    const Case cases[] = {
        {kInputsAndOutputs,
         {{25, 1, "TAVO-7800 Setup Program"},
          {60, 1, "Firmware Ver. B1.0"},
          {2, 2, "System setting"},
          {19, 2, "Module setting"},
          {35, 2, "Output data"},
          {48, 2, "Download Firmware"},
          {1, 3, "Address  :   32(20h)   "},
          {27, 3, "Baudrate :"},
          {39, 3, "9600  "},
          {53, 3, "Checksum :"},
          {65, 3, "Disable"},
          {13, 4, "Slot 0 TAVO-7837"},
          {3, 5, "Input range     :+/-10V   "},
          {3, 6, "Data format     :Engineering unit"},
          {3, 7, "Integration time:50 ms(60Hz)"},
          {3, 9, "Ch0=    1.2500 H  Ch1=    1.2500  L"},
          {3, 10, "Ch2=              Ch3=    1.2500   "},
          {3, 12, "Ch6=    1.2500    Ch7=    1.2500   "},
          {53, 4, "Slot 1 TAVO-7844"},
          {42, 5, "Range:   4 to 20 mA   Ch0= 04.000   mA"},
          {42, 6, "Slewrate:immediate changed "},
          {42, 7, "Range:   0 to 20 mA   Ch1= 10.000   mA"},
          {42, 8, "Slewrate: 0.250 mA/sec     "},
          {42, 9, "Range:   0 to 10 V    Ch2= 05.000   V "},
          {42, 10, "Slewrate: 0.5000 V/sec     "},
          {13, 14, "Slot 2 TAVO-7870"},
          {3, 15, "Bit       0 1 2 3 4 5 6 7"},
          {3, 16, "Dir       O O O O O O O O"},
          {3, 17, "Data:  5  1 0 1 0 0 0 0 0"},
          {3, 18, "Bit       8 9 A B C D E F"},
          {3, 19, "Dir       I I I I I I I I"},
          {3, 20, "Data:  3  1 1 0 0 0 0 0 0"},
          {53, 14, "Slot 3 TAVO-7833"},
          {43, 15,
           "Input range     :Pt.00385 +/-100\xF8"
           "C   "},
          {43, 19, "Ch0=    12.50     Ch1=    12.50  "},
          {43, 20, "Ch2=    12.50     "}}},
        {kDigitalInputs,
         {{13, 4, "Slot 0 TAVO-7871"},
          {3, 6, "Bit       0 1 2 3 4 5 6 7"},
          {3, 7, "DI :   1  1 0 0 0 0 0 0 0"},
          {3, 9, "Bit       8 9 A B C D E F"},
          {3, 10, "DI :  80  0 0 0 0 0 0 0 1"},
          {53, 4, "Slot 1 TAVO-7872"},
          {43, 6, "Bit       0 1 2 3 4 5 6 7"},
          {43, 7, "DI :  80  0 0 0 0 0 0 0 1"},
          {43, 9, "                         "},
          {13, 14, "Slot 2 TAVO-7876"},
          {3, 17, "DO :   3  1 1 0 0 0 0 0 0"},
          {3, 20, "DO :   0  0 0 0 0 0 0 0 0"},
          {53, 14, "Slot 3 TAVO-7878"},
          {43, 15, "Relay   :  0   1   2   3   4   5 "},
          {43, 16, "Out data: ON  ON  OFF OFF OFF OFF"}}},
        {kRelaysAndHex,
         {{13, 4, "Slot 0 TAVO-7879"},
          {3, 5, "Relay   :  0   1   2   3   "},
          {3, 6, "Out data: ON  ON  OFF OFF"},
          {3, 8, "Relay   :  4   5   6   7   "},
          {3, 9, "Out data: OFF X   OFF OFF"},
          {53, 4, "Slot 1         "},
          {42, 5, "                                      "},
          {13, 14, "Slot 2 TAVO-7838"},
          {3, 16, "Data format     :Twos complement "},
          {3, 19, "Ch0=000C HEX   H  Ch1=000C HEX    "},
          {3, 22, "Ch6=000C HEX "},
          {53, 14, "Slot 3         "}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        choose(c.network, address);
        esc_after(2);
        EXPECT_EQ(base_setup_program(session), 0);
        const screen_test::Frame& f = last_frame();
        for (const Shown& s : c.shown) expect_text(f, s.x, s.y, s.text);
        expect_text(f, 3, 24, "<LEFT/RIGHT> menu select   <ENTER> confirm");
    }
}

TEST_F(BaseSetupTest, ColoursOfTheScreen)
{
    choose(kInputsAndOutputs, address);
    esc_after(2);
    base_setup_program(session);
    const screen_test::Frame& f = last_frame();
    expect_colours(f, 1, 80, 1, 14, 3);
    expect_colours(f, 2, 15, 2, 15, 4);  // the selected tab
    expect_colours(f, 16, 80, 2, 15, 1);
    expect_colours(f, 1, 23, 3, 14, 3);  // labels and the address
    expect_colours(f, 39, 44, 3, 15, 3);
    expect_colours(f, 65, 71, 3, 15, 3);
    expect_colours(f, 1, 12, 4, 7, 1);    // the frame
    expect_colours(f, 13, 28, 4, 10, 1);  // the slot title
    expect_colours(f, 3, 19, 5, 14, 1);
    expect_colours(f, 20, 25, 5, 15, 1);  // the range
    expect_colours(f, 20, 35, 6, 14, 1);  // the data format, as a label
    expect_colours(f, 7, 17, 9, 15, 1);   // a reading
    expect_colours(f, 18, 18, 9, 15, 4);  // H
    expect_colours(f, 19, 19, 9, 15, 1);
    expect_colours(f, 36, 36, 9, 15, 1);
    expect_colours(f, 37, 37, 9, 15, 4);  // L
    expect_colours(f, 69, 79, 5, 15, 1);  // an output value
}

TEST_F(BaseSetupTest, CommErrorWhenTheUnitGoesSilent)
{
    choose(kInputsAndOutputs, address);
    module_at(address).faults.no_reply = true;
    esc_after(3);
    base_setup_program(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 60, 1, std::string(20, ' '));  // no firmware text
    expect_text(f, 3, 9, "Ch0=comm error    Ch1=comm error  ");
    expect_text(f, 3, 10, "Ch2=              Ch3=comm error  ");
    expect_text(f, 64, 5, "Ch0= comm error");
    expect_text(f, 3, 16, "Dir   comm error   ");
    expect_text(f, 43, 19, "Ch0=comm error    Ch1=comm error  ");

    // Back on the line: the values come back, the pane's line with them.
    module_at(address).faults.no_reply = false;
    esc_after(3);
    base_setup_program(session);
    expect_text(last_frame(), 3, 16, "Dir       O O O O O O O O ");
}

TEST_F(BaseSetupTest, TabMovesAndTheTabKeptBetweenRuns)
{
    struct Case {
        std::vector<int> keys;
        int tab;
    };
    const Case cases[] = {
        {{key::Right}, 1},
        {{key::Right, key::Right, key::Right}, 3},
        {{key::Left}, 3},
        {{key::Right, key::Right, key::Right, key::Right}, 0},
        {{key::Right, key::Left}, 0},
    };
    const int columns[] = {2, 19, 35, 48};
    const int widths[] = {14, 14, 11, 17};
    choose(kDigitalInputs, address);
    for (const Case& c : cases) {
        setup_test::forget_screen_memory();
        keys.push(c.keys);
        press(key::Esc);
        base_setup_program(session);
        EXPECT_EQ(Program.base_unit_tab, c.tab);
        const screen_test::Frame& f = last_frame();
        for (int t = 0; t < 4; ++t)
            expect_colours(f, columns[t], columns[t] + widths[t] - 1, 2, 15, t == c.tab ? 4 : 1);
    }
    // The next run starts on the tab the last one ended on.
    press(key::Esc);
    base_setup_program(session);
    expect_colours(last_frame(), 35, 45, 2, 15, 1);
    expect_colours(last_frame(), 2, 15, 2, 15, 4);
}

TEST_F(BaseSetupTest, SlotChoiceMenusAndRefusals)
{
    struct Case {
        const char* network;
        std::vector<int> keys;  // from the menu on "System setting"
        int bells;
        Shown shown;  // in some frame while the keys ran
    };
    const Case cases[] = {
        // An empty slot and an unknown card beep twice each; the choice goes on, from slot 0 again.
        {kRelaysAndHex,
         {key::Right, key::Enter, key::Right, key::Enter, key::Down, key::Right, key::Enter, key::Esc},
         4,
         {53, 14, "Slot 3         "}},
        // Output data on an input card beeps; the choice starts on slot 0 highlighted.
        {kRelaysAndHex,
         {key::Right, key::Right, key::Enter, key::Down, key::Enter, key::Esc},
         2,
         {13, 4, "Slot 0 TAVO-7879"}},
        // The slot menu of an input card, at the pane's corner.
        {kInputsAndOutputs, {key::Right, key::Enter, key::Enter, key::Esc}, 0, {11, 6, "I/O type       "}},
        {kInputsAndOutputs,
         {key::Right, key::Enter, key::Left, key::Down, key::Enter, key::Esc},
         0,
         {51, 18, "Channel setting"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        choose(c.network, address);
        setup_test::forget_screen_memory();
        backend.bells = 0;
        keys.push(c.keys);
        press(key::Esc);
        base_setup_program(session);
        EXPECT_EQ(backend.bells, c.bells);
        EXPECT_NE(frame_with(c.shown.x, c.shown.y, c.shown.text), nullptr) << c.shown.text;
        EXPECT_EQ(keys.remaining(), 0u);
    }
    // The slot being chosen is light green on red.
    choose(kInputsAndOutputs, address);
    setup_test::forget_screen_memory();
    press({key::Right, key::Enter, key::Right, key::Esc, key::Esc});
    base_setup_program(session);
    const screen_test::Frame* f = frame_with(53, 4, "Slot 1 TAVO-7844");
    ASSERT_NE(f, nullptr);
    bool chosen_shown = false;
    for (const screen_test::Frame& fr : backend.frames)
        chosen_shown |= fr.text(4, 53, 68) == "Slot 1 TAVO-7844" && (fr.attr(53, 4) & 0x7F) == 0x4A;
    EXPECT_TRUE(chosen_shown);
}

TEST_F(BaseSetupTest, SystemSettingWritesBaudAndChecksum)
{
    choose("model=7800 address=0x20 init=on\n", address);
    ASSERT_EQ(session.working.answers_at_00, 1);
    take_commands();
    // Baud list: 9600 -> 19200; checksum list: Disable -> Enable; Esc; yes; the message.
    press({key::Enter, key::Enter, key::Down, key::Enter, key::Enter, key::Down, key::Enter, key::Esc, 'y'});
    // Keys typed while the unit is read back would end the read-back: these come after it.
    keys.push_at(clock.now() + 10'000'000'000, 'x');
    keys.push_at(clock.now() + 10'000'000'000, key::Esc);
    base_setup_program(session);
    EXPECT_NE(frame_with(41, 9, "19200 "), nullptr);  // the list in its box at (40, 4)
    EXPECT_NE(frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?"), nullptr);
    EXPECT_NE(frame_with(26, 11, "19200 "), nullptr);
    EXPECT_NE(frame_with(26, 12, "Enable "), nullptr);
    const Commands writes = sent('%');
    EXPECT_EQ(writes, Commands{"%00200740"});
    EXPECT_EQ(unit().baud_code, 7);
    EXPECT_EQ(unit().format & 0x40, 0x40);
    EXPECT_EQ(module_record(address).baud_code, 7);
    EXPECT_EQ(module_record(address).checksum, 1);
    EXPECT_NE(frame_with(22, 17, "Configuration is successful"), nullptr);
}

TEST_F(BaseSetupTest, SystemSettingWritesAndReadsBackWhereTheUnitAnswers)
{
    // A unit in its INIT* state is written and read back at 00; any other unit at its own address, with
    // the rate and checksum it has (its lists are refused).
    struct Case {
        const char* network;
        int address;
        std::vector<int> keys;
        Commands sent;
        int baud_code;
    };
    const Case cases[] = {
        {"model=7800 address=0x20 init=on",
         0x20,
         {key::Enter, key::Down, key::Enter, key::Esc},
         {"%00200700", "$002"},
         7},
        {"model=7800 address=0x20", 0x20, {key::Esc}, {"%20200600", "$202"}, 6},
        {"model=7800 address=0x35", 0x35, {key::Enter, ' ', key::Esc}, {"%35350600", "$352"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        clear_module_table();  // a search from the menu starts from an empty table too
        choose(std::string(c.network) + "\n", c.address);
        take_commands();
        keys.push(c.keys);
        press('y');
        keys.push_at(clock.now() + 10'000'000'000, ' ');  // after the read-back, which a waiting key would end
        base_system_setting(session);
        Commands once;  // the read-back repeated while the unit writes its EEPROM, kept once
        for (const std::string& command : take_commands())
            if (once.empty() || once.back() != command) once.push_back(command);
        EXPECT_EQ(once, c.sent);
        EXPECT_NE(frame_with(22, 17, "Configuration is successful"), nullptr);
        EXPECT_EQ(module_record(c.address).baud_code, c.baud_code);
        EXPECT_EQ(module_record(c.address).present, 1);
        EXPECT_EQ(keys.remaining(), 0u);
        backend.frames.clear();
    }
}

TEST_F(BaseSetupTest, SystemSettingRefusalsAndFailures)
{
    struct Case {
        const char* network;
        bool silent;
        std::vector<int> keys;
        const char* message;  // at (22, 17)
        int bells;
    };
    const Case cases[] = {
        // Not in INIT* state: the list is refused, and "n" writes nothing.
        {"model=7800 address=0x20\n",
         false,
         {key::Enter, key::Enter, 'x', key::Esc, 'n'},
         "Init* terminal not grounded",
         2},
        // "n" writes nothing even with a change made.
        {"model=7800 address=0x20 init=on\n",
         false,
         {key::Enter, key::Enter, key::Down, key::Enter, key::Esc, 'q', 'n'},
         nullptr,
         1},
        // The unit does not answer the write.
        {"model=7800 address=0x20 init=on\n", true, {key::Enter, key::Esc, 'y', 'x'}, "Configuration failure", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        choose(c.network, address);
        setup_test::forget_screen_memory();
        const ModuleRecord before = module_record(address);
        module_at(address).faults.no_reply = c.silent;
        take_commands();
        backend.bells = 0;
        keys.push(c.keys);
        press(key::Esc);
        base_setup_program(session);
        const Commands writes = sent('%');
        EXPECT_EQ(writes.size(), c.silent ? 1u : 0u);
        EXPECT_EQ(backend.bells, c.bells);
        if (c.message) {
            EXPECT_NE(frame_with(22, 17, c.message), nullptr);
        }
        EXPECT_EQ(module_record(address).baud_code, before.baud_code);
        EXPECT_EQ(module_record(address).checksum, before.checksum);
        EXPECT_EQ(unit().baud_code, 6);
    }
}

TEST_F(BaseSetupTest, OutputEditorTexts)
{
    struct Case {
        int downs;  // channel
        const char* typed;
        const char* start;  // the field's starting text
        const char* sent;
    };
    const Case cases[] = {
        {0, "25", "  4.000", "#20S1C020.000"},                                          // 4-20 mA: held at 20
        {0, "2.5", "  4.000", "#20S1C004.000"},                                         // and at 4
        {1, "7.5", " 10.000", "#20S1C107.500"}, {2, "12", "  5.000", "#20S1C210.000"},  // 0-10 V
        {3, "FFF", "7FF", "#20S1C37FF"},                                                // hexadecimal, held at 7FF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        choose("model=7800 address=0x20 slot1=7844 slot1.ch3.format=2\n", address);
        setup_test::forget_screen_memory();
        take_commands();
        press({key::Right, key::Right, key::Enter, key::Right, key::Enter});
        for (int i = 0; i < c.downs; ++i) press(key::Down);
        press(key::Enter);
        type(c.typed);
        press({key::Enter, key::Esc, key::Esc});
        base_setup_program(session);
        EXPECT_NE(frame_with(69, 5 + 2 * c.downs, c.start), nullptr);
        EXPECT_EQ(sent('#'), (Commands{c.sent}));
    }
    // Esc in the field sends nothing.
    setup_test::forget_screen_memory();
    take_commands();
    press({key::Right, key::Right, key::Enter, key::Right, key::Enter, key::Enter, '9', key::Esc, key::Esc, key::Esc});
    base_setup_program(session);
    EXPECT_EQ(sent('#'), Commands{});
}

TEST_F(BaseSetupTest, DigitalOutputPageWrites)
{
    // Channel 0 of the 7870 is locked by slot 0's alarm; bits 8-15 are inputs, 8 set.
    choose(
        "model=7800 address=0x20 slot0=7837 slot0.value=5 slot0.ch0.high_alarm=momentary slot0.ch0.high_limit=1.0"
        " slot0.ch0.high_output=2.0 slot2=7870 slot2.direction=0xFF00 slot2.inputs=0x0100 slot3=7878\n",
        address);
    take_commands();
    press({key::Right, key::Right, key::Enter, key::Down, key::Enter});
    press({key::Space, key::Right, key::Space, key::Up, key::Left, key::Space, key::Esc});
    press({key::Enter, key::Down, key::Right, key::Enter, key::Space, key::Left, key::Space, key::Esc, key::Esc});
    base_setup_program(session);
    EXPECT_EQ(sent('#'), (Commands{"#20S21101", "#20S21801", "#20S31000", "#20S31501"}));
    EXPECT_EQ(unit().slots[2].data & 0xFF, 0x07);
    EXPECT_EQ(unit().slots[3].data, 0x22);
    EXPECT_NE(frame_with(3, 17, "Data:  7  X 1 1 0 0 0 0 0"), nullptr);
}

TEST_F(BaseSetupTest, FirmwareTabEndsTheProgram)
{
    choose(kDigitalInputs, address);
    press({key::Left, key::Enter, key::Esc});  // Esc at the loader's first question
    EXPECT_EQ(base_setup_program(session), 0);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(Program.base_unit_tab, 3);
}

}  // namespace

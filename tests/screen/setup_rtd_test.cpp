// The 6833 RTD input setup against the simulated network: its screen and live reading in every
// format, the RTD range and four-format lists, the field moves, and the configuration write with its
// wait on the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/analog_input/rtd_setup.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "setup/setup_entry.hpp"

namespace {

using setup_test::SetupTest;
using Commands = std::vector<std::string>;

constexpr platform::Nanos kSecond = 1'000'000'000;

// The row 11..15 whose value at column 18 is drawn as the current field (white on red); 0 for none.
int current_row(const screen_test::Frame& f)
{
    for (int y = 11; y <= 15; ++y)
        if (f.attr(18, y) == 0x4F) return y;
    return 0;
}

// The index of the oldest kept frame that showed the text at (x, y); -1 when none did.
int first_frame_index(const screen_test::RecordingBackend& b, int x, int y, const std::string& text)
{
    for (std::size_t i = 0; i < b.frames.size(); ++i)
        if (b.frames[i].text(y, x, x + int(text.size()) - 1) == text) return int(i);
    return -1;
}

platform::Nanos delay_units_time(int units)
{
    return platform::Nanos(units) * (Program.LoopsPerTick / 5) * platform::kPollNanos;
}

TEST_F(SetupTest, RtdScreenAndReadingInEveryFormat)
{
    struct Case {
        const char* line;
        const char* reading;
        const char* range;
        const char* format;
    };
    const Case cases[] = {
        {"range=0x20 format=0 value=50",
         " 50.00 \xF8"
         "C     ",
         "Pt.00385 +/-100\xF8"
         "C   ",
         "Engineering unit"},
        {"range=0x20 format=3 value=50", "  119.25 \xEA     ",
         "Pt.00385 +/-100\xF8"
         "C   ",
         "Ohms (\xEA)        "},
        {"range=0x2A format=3 value=25", "  10.000 \xEA     ",
         "Cu 25\xF8"
         "C 0 to 120\xF8"
         "C  ",
         "Ohms (\xEA)        "},
        {"range=0x20 format=1 value=50", "  +50.00 %     ",
         "Pt.00385 +/-100\xF8"
         "C   ",
         "% of FSR        "},
        {"range=0x20 format=2 value=50", "4000 HEX     ",
         "Pt.00385 +/-100\xF8"
         "C   ",
         "Twos complement "},
        {"range=0x21 format=0 value=over", "over limit   ",
         "Pt.00385 0 to 100\xF8"
         "C ",
         "Engineering unit"},
        {"range=0x21 format=0 value=under", "under limit  ",
         "Pt.00385 0 to 100\xF8"
         "C ",
         "Engineering unit"},
    };
    for (const Case& c : cases) {
        choose(std::string("model=6833 address=0x20 firmware=C1.4 ") + c.line + "\n", 0x20);
        keys.push_at(clock.now() + kSecond, key::Esc);
        dispatch_setup_program(session);
        const screen_test::Frame& f = last_frame();
        expect_text(f, 13, 7, c.reading);
        expect_colours(f, 13, 12 + int(std::string(c.reading).size()), 7, 15, 1);
        expect_text(f, 18, 12, c.range);
        expect_text(f, 18, 13, c.format);
        EXPECT_EQ(keys.remaining(), 0u) << c.line;
    }

    // The frame around them, from the last case.
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-6833 Setup Program");
    expect_text(f, 60, 1, "Firmware Ver. C1.4");
    expect_text(f, 2, 3, "Module setting");
    expect_colours(f, 2, 15, 3, 15, 4);
    expect_text(f, 16, 3, std::string(20, ' '));  // one tab only
    expect_text(f, 4, 7, "Reading:");
    expect_colours(f, 4, 11, 7, 14, 1);
    expect_text(f, 3, 9, std::string(75, '\xC4'));
    expect_colours(f, 3, 77, 9, 7, 1);
    EXPECT_EQ(f.cell(78, 9).ch, ' ');
    const char* labels[] = {"Address     : ", "Input range : ", "Data format : ", "Baudrate    : ", "Checksum    : "};
    for (int i = 0; i < 5; ++i) {
        expect_text(f, 4, 11 + i, labels[i]);
        expect_colours(f, 4, 17, 11 + i, 14, 1);
    }
    expect_text(f, 18, 11, " 32(20h)");
    expect_text(f, 18, 14, "9600  ");
    expect_text(f, 18, 15, "Disable");
    expect_colours(f, 18, 33, 13, 15, 1);
    expect_text(f, 3, 24, "<RIGHT/LEFT> menu select       <ENTER> confirm");
    expect_text(f, 3, 25, "<ESC> exit");
}

TEST_F(SetupTest, RtdSilentModuleShowsCommErrorAndLeftRightDoNothing)
{
    choose("model=6833 address=0x20 range=0x20 value=50\n", 0x20);
    module_at(0x20).faults.no_reply = true;
    keys.push_at(clock.now() + kSecond, key::Left);
    press({key::Right, key::Esc});
    dispatch_setup_program(session);
    expect_text(last_frame(), 13, 7, "comm error   ");
    expect_text(last_frame(), 48, 1, std::string(33, ' '));  // no firmware version
    expect_colours(last_frame(), 2, 15, 3, 15, 4);
    for (const std::string& c : take_commands()) EXPECT_NE(c[0], '%') << c;
}

TEST_F(SetupTest, RtdRangeListWrapsAndIsWrittenWithItsWait)
{
    choose("model=6833 address=0x20 range=0x2C value=20\n", 0x20);
    take_commands();
    // Down to the range field; the list opens on the thirteenth item, Down wraps to the first.
    press({key::Down, key::Enter});
    press({key::Down, key::Enter, key::Esc, 'y', ' '});
    edit_rtd_module_setting(session);

    const int opened = first_frame_index(backend, 29, 18,
                                         "T1 -50\xF8"
                                         "C to 150\xF8"
                                         "C");
    ASSERT_GE(opened, 0) << screen_text();
    const screen_test::Frame* open = &backend.frames[std::size_t(opened)];
    expect_colours(*open, 29, 45, 18, 7, 4);  // the highlight starts on 0x2C
    expect_colours(*open, 29, 48, 6, 0, 7);
    expect_text(*open, 29, 6,
                "Pt.00385 +/-100\xF8"
                "C   ");
    EXPECT_EQ(open->cell(28, 5).ch, 0xDA);
    EXPECT_EQ(open->cell(53, 5).ch, 0xBF);
    EXPECT_EQ(open->cell(28, 19).ch, 0xC0);
    EXPECT_EQ(open->cell(53, 19).ch, 0xD9);
    expect_text(*open, 3, 24, "<UP/DOWN> item select     <ENTER> confirm   ");
    const screen_test::Frame* wrapped = frame_with(29, 6,
                                                   "Pt.00385 +/-100\xF8"
                                                   "C   ");
    ASSERT_TRUE(wrapped);
    expect_colours(*wrapped, 29, 48, 6, 7, 4);

    // The confirmation names the RTD range and the four-format text.
    const screen_test::Frame* ask = frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(ask);
    expect_text(*ask, 26, 11,
                "Pt.00385 +/-100\xF8"
                "C   ");
    expect_text(*ask, 26, 12, "Engineering unit");

    // An RTD range is written in 2000 delay units, not the 6000 of the input ranges up to 0x14.
    ASSERT_EQ(tap.cr_times.size(), 2u);
    const platform::Nanos gap = tap.cr_times[1] - tap.cr_times[0];
    EXPECT_EQ(take_commands(), (Commands{"%2020200600", "$202"}));
    EXPECT_GE(gap, delay_units_time(2000));
    EXPECT_LT(gap, delay_units_time(2100));
    EXPECT_EQ(module_at(0x20).range, 0x20);
    EXPECT_EQ(module_record(0x20).range_code, 0x20);
    EXPECT_TRUE(frame_with(22, 17, "Configuration is successful"));
}

TEST_F(SetupTest, RtdOhmsFormatIsWrittenAndShowsInThePanel)
{
    choose("model=6833 address=0x20 range=0x22 value=20\n", 0x20);
    take_commands();
    // Format field: Up x3 from 0 wraps the four-item list to "Ohms".
    press({key::Down, key::Down, key::Enter, key::Up, key::Enter, key::Esc, 'y', ' '});
    edit_rtd_module_setting(session);
    const screen_test::Frame* list = frame_with(21, 18, "Ohms (\xEA)        ");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->cell(20, 19).ch, 0xC0);  // four items: height 5
    EXPECT_EQ(take_commands(), (Commands{"%2020220603", "$202"}));
    EXPECT_EQ(module_at(0x20).format, 0x03);
    EXPECT_EQ(module_record(0x20).data_format, 3);
    show_rtd_setting_panel(0x20);
    expect_text(18, 13, "Ohms (\xEA)        ");
    expect_text(18, 12,
                "Pt.00385 0 to 200\xF8"
                "C ");
}

TEST_F(SetupTest, RtdFieldMoves)
{
    struct Case {
        std::vector<int> keys;
        int row;
    };
    const Case cases[] = {
        {{key::Up}, 15},  // address: Up goes to the last field
        {{key::Down}, 12},
        {{key::Down, key::Down, key::Down, key::Down}, 15},
        {{key::Down, key::Down, key::Down, key::Down, key::Right}, 11},  // checksum wraps to the address
        {{key::Up, key::Left}, 14},
        {{key::Down, key::Up}, 11},
    };
    for (const Case& c : cases) {
        choose("model=6833 address=0x20 range=0x20\n", 0x20);
        for (int k : c.keys) press(k);
        press({key::Esc, 'n'});
        edit_rtd_module_setting(session);
        // The page's last wait before the EEPROM question.
        const int ask = first_frame_index(backend, 12, 17, "Write setting to EEPROM of the module (Y/N)?");
        ASSERT_GT(ask, 0);
        EXPECT_EQ(current_row(backend.frames[std::size_t(ask - 1)]), c.row) << c.keys.size();
        EXPECT_EQ(take_commands(), Commands{});
        backend.frames.clear();
    }
}

TEST_F(SetupTest, RtdAddressFieldText)
{
    choose("model=6833 address=0x20 range=0x20\n", 0x20);
    press({key::Down, key::Up, key::Esc, 'n'});
    edit_rtd_module_setting(session);
    // The address left as a normal field; the range field in normal colours too.
    expect_text(18, 11, " 32(20H)   ");
    expect_colours(18, 28, 11, 15, 1);
    expect_colours(18, 37, 12, 15, 1);
}

}  // namespace

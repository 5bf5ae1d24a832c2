// The 6834D's setup program against the simulated network: its screen with and without scaling, the
// module-setting page with its own range and format lists and its write, the linear-scaling write step by
// step, and the LED display page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/display/display_module_setup.hpp"
#include "setup/display/display_scaling.hpp"
#include "setup/setup_entry.hpp"

namespace {

using setup_test::SetupTest;
using Commands = std::vector<std::string>;

constexpr const char* kScaled =
    "model=6834D address=0x0A range=0x08 value=5 scaling=on module_low=0 module_high=10 scale_low=0 scale_high=500 "
    "firmware=D1.4 alarm=momentary high=400 low=100\n";
constexpr const char* kPlain = "model=6834D address=0x0A range=0x08 value=2.5\n";

TEST_F(SetupTest, DisplayProgramScreenWithScaling)
{
    choose(kScaled, 0x0A);
    keys.push_at(clock.now() + 1'000'000'000, key::Esc);
    dispatch_setup_program(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-6834D Setup Program");
    expect_text(f, 60, 1, "Firmware Ver. D1.4");
    const struct {
        int x;
        const char* label;
    } tabs[] = {
        {2, "Module setting"}, {18, "Output data"}, {31, "Alarm setting"}, {46, "Linear Scaling"}, {62, "LED display"}};
    for (const auto& t : tabs) expect_text(f, t.x, 3, t.label);
    expect_colours(f, 2, 15, 3, 15, 4);
    expect_colours(f, 18, 28, 3, 15, 3);
    for (int y : {9, 18}) {
        expect_text(f, 3, y, std::string(76, '\xC4'));
        expect_colours(f, 3, 78, y, 7, 1);
    }
    expect_text(f, 3, 7, " Reading:");
    expect_text(f, 13, 7, "250.0000 ");  // 5 V of 0..10 V onto 0..500
    expect_colours(f, 13, 21, 7, 15, 1);
    expect_text(f, 3, 8, "         ");  // no burn-out line
    expect_text(f, 4, 11, "Address     : ");
    expect_text(f, 18, 11, " 10(0AH)");
    expect_text(f, 18, 12, "+/-10V  ");
    expect_text(f, 18, 13, "Engineering unit");
    expect_text(f, 18, 14, "9600  ");
    expect_text(f, 18, 15, "Disable");
    expect_text(f, 40, 11, "Alarm setting       : ");
    expect_text(f, 62, 11, "Momentary");
    expect_text(f, 4, 19, "Module Input :");
    expect_colours(f, 4, 17, 19, 14, 1);
    expect_text(f, 19, 19, "0.0000");
    expect_text(f, 33, 19, "10.0000");
    expect_text(f, 4, 20, "Scaling Range:");
    expect_text(f, 19, 20, "0.0000");
    expect_text(f, 33, 20, "500.0000");
    expect_colours(f, 19, 40, 20, 15, 1);
    // The scaling reads: twice as the screen is built, then the two limits of the tab menu.
    const Commands sent = take_commands();
    const Commands start{"$0AF", "@0ADI", "@0ARH", "@0ARL", "$0A3", "$0A5", "$0A3", "$0A5", "@0ARH", "@0ARL", "#0A"};
    ASSERT_GE(sent.size(), start.size());
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + long(start.size())), start);
    EXPECT_EQ(sent[start.size()], "@0ADI");
    EXPECT_EQ(sent[start.size() + 1], "@0ARE");
}

TEST_F(SetupTest, DisplayProgramWithoutScaling)
{
    struct Case {
        const char* network;
        const char* reading;
        const char* format;
    };
    const Case cases[] = {
        {kPlain, " 2.500 V     ", "Engineering unit"},
        {"model=6834D address=0x0A range=0x08 value=2.5 format=1\n", "  +25.00 %     ", "% of FSR        "},
        // The linear-mapping format without scaling: the reading field is not written.
        {"model=6834D address=0x0A range=0x08 value=2.5 format=3\n", "              ", "Linear mapping  "},
        {"model=6834D address=0x0A range=0x08 value=over\n", "over limit   ", "Engineering unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        choose(c.network, 0x0A);
        keys.push_at(clock.now() + 1'000'000'000, key::Esc);
        display_module_setup(session);
        const screen_test::Frame& f = last_frame();
        expect_text(f, 13, 7, c.reading);
        expect_text(f, 18, 13, c.format);
        expect_text(f, 4, 19, std::string(40, ' '));  // no summary while scaling is off
        backend.frames.clear();
    }
}

TEST_F(SetupTest, DisplayRangeListAndWrite)
{
    choose(kPlain, 0x0A);
    // Range field: the list opens on +/-10V, Up wraps to +/-20mA, Enter; leave, confirm.
    press({key::Down, key::Enter, key::Up, key::Enter, key::Esc, 'y', ' '});
    edit_display_module_setting(session);
    const screen_test::Frame* list = frame_with(22, 19, "+/-20mA ");
    ASSERT_TRUE(list) << screen_text();
    EXPECT_EQ(list->cell(21, 13).ch, 0xDA);
    EXPECT_EQ(list->cell(38, 20).ch, 0xD9);
    expect_text(*list, 22, 14, "+/-10V  ");
    expect_colours(*list, 22, 29, 19, 7, 4);
    expect_text(*list, 3, 24, "<UP/DOWN> item select     <ENTER> confirm   ");

    const screen_test::Frame* asked = frame_with(12, 17, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(asked);
    const struct {
        int y;
        const char* label;
        const char* value;
    } rows[] = {
        {10, "Address     :", " 10(0AH)"}, {11, "Input range :", "+/-20mA "}, {12, "Data format :", "Engineering unit"},
        {13, "Baudrate    :", "9600  "},   {14, "Checksum    :", "Disable"},
    };
    for (const auto& r : rows) {
        expect_text(*asked, 12, r.y, r.label);
        expect_text(*asked, 26, r.y, r.value);
    }
    EXPECT_EQ(asked->cell(60, 8).ch, 0xBF);  // 50 wide

    EXPECT_EQ(take_commands(), (Commands{"%0A0A0D0600", "$0A2", "$0AB", "$0A3", "$0A5"}));
    EXPECT_EQ(module_at(0x0A).range, 0x0D);
    EXPECT_EQ(module_record(0x0A).range_code, 0x0D);
    EXPECT_TRUE(frame_with(22, 17, "Configuration is successful"));
}

TEST_F(SetupTest, DisplayFormatListKeepsTheLinearMapping)
{
    struct Case {
        const char* network;
        std::vector<int> keys;
        int stored;
        const char* current_line;
        int current_y;
    };
    const Case cases[] = {
        // Format 3: the highlight on a fourth line; Enter keeps it.
        {"model=6834D address=0x0A range=0x08 format=3\n", {key::Enter}, 3, "Linear mapping  ", 18},
        // Up from it goes to the third format.
        {"model=6834D address=0x0A range=0x08 format=3\n", {key::Up, key::Enter}, 2, "Twos complement ", 17},
        // Otherwise three formats, wrapping.
        {kPlain, {key::Up, key::Enter}, 2, "Twos complement ", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        choose(c.network, 0x0A);
        press({key::Down, key::Down, key::Left, key::Right, key::Enter});  // Left and Right do nothing here
        for (int k : c.keys) press(k);
        press({key::Esc, 'n'});
        edit_display_module_setting(session);
        EXPECT_EQ(session.working.data_format, c.stored);
        const screen_test::Frame* f = frame_with(21, c.current_y, c.current_line);
        ASSERT_TRUE(f);
        expect_colours(*f, 21, 36, c.current_y, 7, 4);
        EXPECT_EQ(f->cell(20, 14).ch, 0xDA);
        EXPECT_EQ(f->cell(38, 19).ch, 0xD9);
        EXPECT_EQ(take_commands(), Commands{});
        EXPECT_EQ(keys.remaining(), 0u);
        backend.frames.clear();
    }
}

TEST_F(SetupTest, LinearScalingWriteStepByStep)
{
    choose(kPlain, 0x0A);
    take_commands();
    // Enable with Space; module limits 0..5, scaling range -100..1000; confirm.
    press({' ', key::Down});
    type("0");
    press(key::Enter);
    type("5");
    press(key::Enter);
    type("-100");
    press(key::Enter);
    type("1000");
    press({key::Enter, key::Esc, 'y'});
    // The success box's key comes after the read-backs, which drop keys typed while they wait.
    keys.push_at(clock.now() + 20'000'000'000LL, ' ');
    EXPECT_EQ(edit_linear_scaling(0x0A, session.working), 1);

    // Each write keeps the module busy a little longer than the read-back's first try.
    EXPECT_EQ(take_commands(), (Commands{"$0AB", "$0A3", "$0A5", "$0A2", "$0AA1", "$0A2", "$0A2", "$0A6+00.000+05.000",
                                         "$0A2", "$0A2", "$0A7-0100.0+1000.0", "$0A2", "$0A2"}));
    const ModuleRecord& r = module_record(0x0A);
    EXPECT_EQ(r.scaling_on, 1);
    EXPECT_FLOAT_EQ(r.scaling_limits[0], 0.0f);
    EXPECT_FLOAT_EQ(r.scaling_limits[1], -100.0f);
    EXPECT_FLOAT_EQ(r.scaling_limits[2], 5.0f);
    EXPECT_FLOAT_EQ(r.scaling_limits[3], 1000.0f);
    EXPECT_TRUE(frame_with(22, 17, "Configuration is successful"));

    // The module reads in its new units: 2.5 V of 0..5 V is the middle of -100..1000.
    keys.push_at(clock.now() + 1'000'000'000, key::Esc);
    display_module_setup(session);
    expect_text(last_frame(), 13, 7, "450.0000 ");
    expect_text(last_frame(), 33, 20, "1000.0000");
}

TEST_F(SetupTest, LinearScalingPageCells)
{
    choose(kScaled, 0x0A);
    press({key::Down, key::Esc, 'n'});
    EXPECT_EQ(edit_linear_scaling(0x0A, session.working), 1);
    // The page as it waited on the module low limit, typed white on red.
    const screen_test::Frame* f = nullptr;
    for (const auto& frame : backend.frames)
        if (frame.text(7, 43, 48) == "0.0000" && ((frame.attr(43, 7) >> 4) & 7) == 4) f = &frame;
    ASSERT_TRUE(f);
    const struct {
        int y;
        const char* label;
        const char* value;
    } rows[] = {
        {6, "LinearScaling     :", "Enable             "},
        {8, "Module high limit :", "10.0000            "},
        {9, "Scaling low limit :", "0.0000             "},
        {10, "Scaling high limit:", "500.0000           "},
    };
    for (const auto& r : rows) {
        expect_text(*f, 23, r.y, r.label);
        expect_colours(*f, 23, 41, r.y, 14, 1);
        expect_text(*f, 43, r.y, r.value);
        expect_colours(*f, 43, 61, r.y, 15, 1);
    }
    expect_colours(*f, 43, 54, 7, 15, 4);  // the current field while it is typed
    EXPECT_EQ(f->cell(22, 5).ch, 0xDA);
    EXPECT_EQ(f->cell(68, 11).ch, 0xD9);
    const screen_test::Frame* asked = frame_with(24, 14, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->cell(68, 17).ch, 0xD9);
    // n: the reads only.
    EXPECT_EQ(take_commands(), (Commands{"$0AB", "$0A3", "$0A5"}));
}

TEST_F(SetupTest, LinearScalingStopsAtTheFirstFailedStep)
{
    struct Case {
        const char* limits;  // held by the module: the page refuses them when typed
        float scale_high;    // the module's, which the record keeps
        const char* message;
        Commands tail;
    };
    const Case cases[] = {
        // 12 V is outside the +/-10V range: nothing sent for the limits, nor anything after.
        {"module_low=0 module_high=12 scale_low=0 scale_high=500",
         500,
         " Input Setting failure",
         {"$0AA1", "$0A2", "$0A2"}},
        {"module_low=0 module_high=5 scale_low=0 scale_high=20000",
         20000,
         " Scaling Setting failure",
         {"$0AA1", "$0A2", "$0A2", "$0A6+00.000+05.000", "$0A2", "$0A2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        choose(std::string("model=6834D address=0x0A range=0x08 value=2.5 ") + c.limits + "\n", 0x0A);
        take_commands();
        press({' ', key::Esc, 'y'});
        keys.push_at(clock.now() + 20'000'000'000LL, ' ');
        EXPECT_EQ(edit_linear_scaling(0x0A, session.working), 0);
        Commands expected{"$0AB", "$0A3", "$0A5", "$0A2"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(take_commands(), expected);
        EXPECT_TRUE(frame_with(21, 20, c.message));
        // The module is scaled now; its record says so, its limits stay those the module holds.
        const ModuleRecord& r = module_record(0x0A);
        EXPECT_EQ(r.scaling_on, 1);
        EXPECT_FLOAT_EQ(r.scaling_limits[3], c.scale_high);
        EXPECT_EQ(keys.remaining(), 0u);
        backend.frames.clear();
    }
}

TEST_F(SetupTest, LedDisplayPage)
{
    choose(kPlain, 0x0A);
    take_commands();
    type("12.5");
    press(key::Enter);
    type("20000");
    press({key::Enter, ' '});  // refused before sending
    press(key::Esc);
    EXPECT_EQ(edit_display_value(0x0A), 1);
    EXPECT_EQ(take_commands(), (Commands{"$0A82", "$0A9+12.500", "$0A81"}));
    EXPECT_TRUE(frame_with(22, 17, "LED value setting failure"));
    const screen_test::Frame* f = frame_with(41, 9, "LED value :");
    ASSERT_TRUE(f);
    expect_colours(*f, 41, 51, 9, 14, 1);
    EXPECT_EQ(f->cell(40, 8).ch, 0xDA);
    EXPECT_EQ(f->cell(66, 11).ch, 0xD9);

    // A module that refuses the display mode: the message, and no value box.
    module_at(0x0A).faults.no_reply = true;
    backend.frames.clear();
    press(' ');
    EXPECT_EQ(edit_display_value(0x0A), 0);
    EXPECT_EQ(take_commands(), Commands{"$0A82"});
    EXPECT_TRUE(frame_with(22, 17, "LED mode setting failure"));
    EXPECT_FALSE(frame_with(41, 9, "LED value :"));
}

TEST_F(SetupTest, DisplayAlarmTabUsesTheScaledLimitField)
{
    choose(kScaled, 0x0A);
    // Alarm setting tab: high limit 450 in the scaled form, then Esc in the menu.
    press({key::Right, key::Right, key::Enter, key::Down});
    type("450");
    press({key::Enter, key::Esc, 'y', ' ', key::Esc});
    display_module_setup(session);
    bool sent = false;
    for (const std::string& c : take_commands()) sent = sent || c == "@0AHI+450.00";
    EXPECT_TRUE(sent);
    EXPECT_DOUBLE_EQ(module_at(0x0A).high_limit, 450);
}

}  // namespace

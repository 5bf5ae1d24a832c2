// The setup-program skeleton: its screen cell by cell, the tab keys, F10, and the 6832's program on it
// against the simulated network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/common/setup_helpers.hpp"
#include "shell/setup_skeleton.hpp"

namespace {

using screen_test::ScreenTest;
using setup_test::SetupTest;

// Three tabs whose pages note that they ran; F10 notes it too.
struct Recorder {
    std::vector<std::string> ran;
    int readings = 0;
    // The page, F10 and reading callbacks hold a pointer to this Recorder, so it must stay alive
    // and in place for as long as the program is used. The firmware flag is copied instead.
    SetupProgram program(bool firmware = true)
    {
        SetupProgram p;
        p.title = "TAVO-6832 Setup Program";
        p.firmware_version = [firmware](SetupSession&, std::string& v) {
            // The text is filled in even when the answer is false, so the test without a firmware
            // version shows that the return value decides what is drawn, not an empty string.
            v = "A2.1";
            return firmware;
        };
        p.reading_cycle = [this](SetupSession&) { ++readings; };
        // Each tab gives its title, its screen column and its page. "Module setting" has 14
        // characters from column 2, so the colour checks expect it in columns 2 to 15.
        p.tabs = {{"Module setting", 2, [this](SetupSession&) { ran.push_back("setting"); }},
                  {"Output data", 20, [this](SetupSession&) { ran.push_back("output"); }},
                  {"Alarm/Counter setting", 35, [this](SetupSession&) { ran.push_back("alarm"); }}};
        p.data_entry = [this](SetupSession&) { ran.push_back("F10"); };
        return p;
    }
};

class SkeletonTest : public ScreenTest {
protected:
    SetupSession session;  // the run the menu passes to its pages
};

TEST_F(SkeletonTest, ScreenCells)
{
    Recorder r;
    const SetupProgram p = r.program();
    // The middle tab is made current, so the check can tell the current tab's red background from
    // the colours of a neighbour on either side.
    session.tab = 1;
    press(key::Esc);
    EXPECT_EQ(run_setup_menu(p, session), 0);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-6832 Setup Program");
    expect_text(f, 60, 1, "Firmware Ver. A2.1");
    expect_colours(f, 1, 80, 1, 14, 3);
    for (int y : {2, 4}) {
        expect_text(f, 1, y, std::string(80, '\xC4'));
        expect_colours(f, 1, 80, y, 6, 3);
    }
    expect_text(f, 2, 3, "Module setting");
    expect_colours(f, 2, 15, 3, 15, 3);
    expect_text(f, 20, 3, "Output data");
    expect_colours(f, 20, 30, 3, 15, 4);  // the current tab
    expect_colours(f, 35, 55, 3, 15, 3);
    expect_colours(f, 1, 1, 3, 14, 3);
    expect_colours(f, 1, 80, 5, 14, 3);
    // The four double-line corners put the box at columns 2 to 79 and rows 6 to 21; column 1 and
    // row 22 are checked below to keep the background colour outside it.
    EXPECT_EQ(f.cell(2, 6).ch, 0xC9);
    EXPECT_EQ(f.cell(79, 6).ch, 0xBB);
    EXPECT_EQ(f.cell(2, 21).ch, 0xC8);
    EXPECT_EQ(f.cell(79, 21).ch, 0xBC);
    EXPECT_EQ(f.cell(2, 12).ch, 0xBA);
    expect_colours(f, 2, 79, 6, 7, 1);
    expect_colours(f, 3, 78, 12, 15, 1);
    expect_colours(f, 1, 1, 12, 14, 3);
    expect_colours(f, 1, 80, 22, 14, 3);
    expect_text(f, 3, 24, "<LEFT/RIGHT> menu select   <ENTER> confirm");
    expect_text(f, 3, 25, "<ESC> exit");
    expect_colours(f, 1, 80, 24, 15, 1);
}

TEST_F(SkeletonTest, NoFirmwareTextWhenTheModuleDoesNotAnswer)
{
    Recorder r;
    session.tab = 0;
    press(key::Esc);
    run_setup_menu(r.program(false), session);
    // 33 blanks from column 48 reach column 80, which covers column 60 where the version text
    // would start.
    expect_text(last_frame(), 48, 1, std::string(33, ' '));
}

TEST_F(SkeletonTest, TabKeysAndF10)
{
    struct Case {
        std::vector<int> keys;
        // 1 after a page or the F10 entry has run, 0 after Esc.
        int result;
        int tab;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {{key::Enter}, 1, 0, {"setting"}},
        {{key::Right, key::Enter}, 1, 1, {"output"}},
        {{key::Left, key::Enter}, 1, 2, {"alarm"}},                             // wraps at the left end
        {{key::Right, key::Right, key::Right, key::Enter}, 1, 0, {"setting"}},  // and at the right end
        {{key::Right, key::F10}, 1, 1, {"F10"}},
        {{'x', key::Up, key::Down, key::Tab, key::Esc}, 0, 0, {}},  // other keys do nothing
        {{key::Right, key::Esc}, 0, 1, {}},
    };
    for (const Case& c : cases) {
        // The session is shared by all cases, so the tab is set back to 0 and a new Recorder
        // starts with an empty list; otherwise one case's moves would carry into the next.
        Recorder r;
        const SetupProgram p = r.program();
        session.tab = 0;
        for (int k : c.keys) press(k);
        EXPECT_EQ(run_setup_menu(p, session), c.result) << c.keys.size();
        EXPECT_EQ(session.tab, c.tab) << c.keys.size();
        EXPECT_EQ(r.ran, c.ran) << c.keys.size();
        // An empty key queue shows that ignored keys are consumed too, and that the menu did not
        // stop before the last key of the case.
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST_F(SkeletonTest, ReadingsRunUntilAKeyAndTheKeyCounts)
{
    Recorder r;
    SetupProgram p = r.program();
    // This cycle moves the virtual clock by 0.1 s, as a module exchange would take time. Passes
    // start at 0.0, 0.1 and so on to 0.9 s, and the key due at 1.0 s ends them after the tenth.
    p.reading_cycle = [&](SetupSession&) {
        ++r.readings;
        clock.advance(100'000'000);
    };
    session.tab = 0;
    keys.push_at(clock.now() + 1'000'000'000, key::Right);
    press(key::Esc);
    EXPECT_EQ(run_setup_menu(p, session), 0);
    EXPECT_EQ(r.readings, 10);
    EXPECT_EQ(session.tab, 1);  // the key that stopped the readings moved the tab
}

// A pass that sends nothing (a closed line, a unit without cards) takes no time: the menu waits for a
// key between such passes, a tenth of a second each, instead of repeating them without end.
TEST_F(SkeletonTest, ReadingsThatTalkToNobodyWaitForTheKey)
{
    Recorder r;
    // The Recorder's own cycle only counts and leaves the clock alone, so time can pass only
    // through the menu's waits. Without them the key at 1 s would never fall due.
    const SetupProgram p = r.program();
    session.tab = 0;
    keys.push_at(clock.now() + 1'000'000'000, key::Right);
    press(key::Esc);
    EXPECT_EQ(run_setup_menu(p, session), 0);
    EXPECT_EQ(r.readings, 10);
    EXPECT_EQ(session.tab, 1);
}

TEST_F(SkeletonTest, PageReturnRedrawsWithAFreshWorkingCopy)
{
    Recorder r;
    SetupProgram p = r.program();
    // A reference into the module table, which outlives the test; the last line puts the record
    // back to its defaults so that other tests don't see range 0x08.
    ModuleRecord& rec = module_record(0x0A);
    rec.range_code = 0x08;
    session.address = 0x0A;
    p.tabs[0].page = [&](SetupSession&) {
        session.working.range_code = 0x0B;  // an edit abandoned: the table keeps its value
        r.ran.push_back("setting");
    };
    int passes = 0;
    // The labels are drawn once per pass: first on entry, then after the page returns. The second
    // pass must find 0x08 again although the page left 0x0B in the working copy, and Esc then ends
    // the program, which makes two passes.
    p.draw_labels = [&](SetupSession&) {
        EXPECT_EQ(session.working.range_code, 0x08);
        ++passes;
    };
    press({key::Enter, key::Esc});
    run_setup_program(p, session);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(r.ran, std::vector<std::string>{"setting"});
    rec = ModuleRecord{};
}

// From the first character that is not a hex digit, every position counts as zero but still shifts
// the value: "1G2" gives 0x100, not 0x102, and "A-B-" gives 0xA000. Only the low 16 bits are kept,
// so "12345" loses its leading 1. Empty text gives 0.
TEST(SetupHexText, Table)
{
    const struct {
        const char* text;
        unsigned value;
    } cases[] = {
        {"12G", 0x120},    {"ff", 0xFF}, {"1A2b", 0x1A2B}, {"", 0},        {"G1", 0x00},
        {"12345", 0x2345}, {"7", 0x7},   {"F-", 0xF0},     {"1G2", 0x100}, {"A-B-", 0xA000},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_hex_text(c.text), c.value) << c.text;
}

constexpr const char* k6832 = "model=6832 address=0x0A range=0x08 value=1.5 firmware=B3.2\n";

TEST_F(SetupTest, DataEntryScreenChangesNothing)
{
    choose(k6832, 0x0A);
    // Copied by value; a reference would follow any change to the table and the comparisons at the
    // end could not fail.
    const ModuleRecord before = module_record(0x0A);
    press(key::F10);
    type("abc");
    press(key::Enter);
    type("123");
    press(key::Enter);
    type("xyz");
    // Enter ends the third text, the space answers the prompt to continue, and Esc leaves the menu
    // that comes back afterwards.
    press({key::Enter, ' ', key::Esc});
    analog_input_setup(session);
    const screen_test::Frame* f = frame_with(1, 25, " Press any to continue...");
    ASSERT_TRUE(f);
    expect_text(*f, 1, 24, "Data:abc");
    expect_text(*f, 30, 24, "S/N:123");
    expect_text(*f, 50, 24, "Source:xyz");
    // Commands may still go out, since the menu takes readings, but none may start with %, the
    // lead character of a configuration write.
    for (const std::string& c : take_commands()) {
        EXPECT_NE(c[0], '%') << c;
        EXPECT_EQ(c.find("DO"), std::string::npos) << c;
    }
    // Both sides are compared: the program's own record of the module and the range held by the
    // simulated module.
    EXPECT_EQ(module_record(0x0A).range_code, before.range_code);
    EXPECT_EQ(module_record(0x0A).baud_code, before.baud_code);
    EXPECT_EQ(module_at(0x0A).range, 0x08);
}

TEST_F(SetupTest, AnalogInputProgramScreenAndReadings)
{
    choose("model=6832 address=0x0A range=0x08 value=1.5 firmware=B3.2 alarm=momentary high=7 low=-2\n", 0x0A);
    // Esc comes only after two seconds of virtual time, so the readings have been drawn before the
    // last frame is examined.
    keys.push_at(clock.now() + 2'000'000'000, key::Esc);
    analog_input_setup(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-6832 Setup Program");
    expect_text(f, 60, 1, "Firmware Ver. B3.2");
    expect_text(f, 2, 3, "Module setting");
    expect_colours(f, 2, 15, 3, 15, 4);
    expect_text(f, 20, 3, "Output data");
    expect_text(f, 35, 3, "Alarm/Counter setting");
    expect_text(f, 3, 7, " Reading:");
    expect_text(f, 13, 7, " 1.500 V     ");
    expect_text(f, 3, 8, "         ");  // no burn-out line on a voltage range
    expect_text(f, 29, 8, "Counter :");
    expect_text(f, 54, 7, "DO0:");
    expect_text(f, 4, 11, "Address     : ");
    // The address is shown in decimal padded to three places, then in hex padded to two: 0x0A
    // becomes " 10" and " A".
    expect_text(f, 18, 11, " 10( Ah)");
    expect_text(f, 18, 12, "+/-10V  ");
    expect_text(f, 18, 13, "Engineering unit");
    expect_text(f, 18, 14, "9600  ");
    expect_text(f, 18, 15, "Disable");
    expect_text(f, 40, 11, "Alarm setting       : ");
    expect_text(f, 62, 11, "Momentary");
    // A positive limit keeps a blank where the minus sign would stand, so 7 and -2 line up on the
    // decimal point.
    expect_text(f, 62, 12, " 7.000     V   ");
    expect_text(f, 62, 13, "-2.000     V   ");
    expect_text(f, 62, 14, "No");
    // 76 characters from column 3 end at column 78, which fills the row between the box sides at 2
    // and 79.
    expect_text(f, 3, 9, std::string(76, '\xC4'));
    expect_colours(f, 3, 78, 9, 7, 1);
}

}  // namespace

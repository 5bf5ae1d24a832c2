// Output trims at their points: the drive to the point, each arrow key's step on the wire and in the
// simulated output, Enter's calibration, Esc, the refusals, and the channel choice.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "analog_output.hpp"
#include "base_unit.hpp"
#include "calibrate/calibration_menu.hpp"
#include "calibrate/output_trim.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "screen/calibrate_fixture.hpp"
#include "shell/editors.hpp"
#include "shell/toolkit.hpp"

namespace {

using calibrate_test::CalibrateTest;
using calibrate_test::Commands;

// The output starts at 12 mA, away from both trim points, so a test can tell a driven output
// (target 4 or 20) from one that was left alone (target still 12).
constexpr const char* k6841 = "model=6841 address=0x0A range=0x30 output=12\n";

// The cast is to a reference, so a module without analog outputs throws std::bad_cast and fails
// the test instead of giving a null. The result refers into the simulated module and shows its
// state after whatever the test has just run.
sim::OutputChannel& output_of(sim::Module& m, int channel = 0)
{
    return dynamic_cast<sim::AnalogOutput&>(m).analog_outputs[std::size_t(channel)];
}

TEST_F(CalibrateTest, A4mATrimDrivesTheOutputStepsItAndCalibratesOnEnter)
{
    open(k6841);
    // Right and Left move the trim by 20 counts, Up and Down by 1, so these keys add up to 20 + 20
    // + 20 - 20 + 1 - 1 - 1 = 39. Enter then calibrates, and the space is for the result message.
    press({key::Right, key::Right, key::Right, key::Left, key::Up, key::Down, key::Down, key::Enter, ' '});
    output_point_calibration(record(0x0A), 0x0A, OutputPoint::mA4);

    // The drive to the point comes before the first step. Each step carries its signed count as
    // one two's complement byte in hex: 14 is +20, EC is -20, 01 is +1 and FF is -1. The closing
    // $0A0 calibrates the 4 mA point; the 20 mA point uses $0A1.
    EXPECT_EQ(take_commands(),
              (Commands{"#0A04.000", "$0A314", "$0A314", "$0A314", "$0A3EC", "$0A301", "$0A3FF", "$0A3FF", "$0A0"}));
    // The steps add up in trim and leave target at the driven value, so the two are checked
    // separately.
    const sim::OutputChannel& o = output_of(module_at(0x0A));
    EXPECT_EQ(o.target, 4.0);
    EXPECT_EQ(o.trim, 39);
    EXPECT_EQ(o.calibrations, 1);
    EXPECT_TRUE(showed_result(true));

    // The trim screen is looked up among the recorded frames because the call has already
    // returned. The pointer is null when no frame matches, hence the ASSERT before it is
    // dereferenced.
    const screen_test::Frame* f = frame_with(24, 7, "Model        : TAVO-6841 ");
    ASSERT_TRUE(f) << screen_text();
    expect_text(*f, 24, 8, "Address      :  10 (0AH)");
    expect_text(*f, 24, 9, "Output Range : 0 to 20 mA");
    expect_text(*f, 24, 11, kAttachLine);
    expect_text(*f, 24, 14, "Use <ARROW> keys to adjust");
    expect_colours(*f, 24, 49, 14, 4, 7);
    expect_text(*f, 24, 15, "Press <ENTER> to execute");
    // The title is centred in a box from column 20 to 71: 52 columns and 16 characters give 20 +
    // (52 - 16) / 2 = 38.
    expect_text(*f, 38, 5, "4 mA Calibration");
    expect_colours(*f, 38, 53, 5, 15, 4);
    expect_text(*f, 3, 25, "4 mA Calibration ");
    expect_text(*f, 3, 23, kOutputKeyHelp1);
    expect_text(*f, 3, 24, kOutputKeyHelp2);
    // 0xBF and 0xC0 are the top right and bottom left corners in code page 437, so these two cells
    // fix the box's extent on all four sides.
    EXPECT_EQ(f->cell(71, 5).ch, 0xBF);
    EXPECT_EQ(f->cell(20, 18).ch, 0xC0);
}

// The same current is written differently in each data format: format 0 in mA, format 1 in percent
// of the span, format 2 as three hex digits. Only the drive's text changes; the calibration
// command stays the same.
TEST_F(CalibrateTest, ThePointIsDrivenInTheModulesDataFormat)
{
    struct Case {
        int format;
        OutputPoint point;
        const char* drive;
        const char* calibrate;
        const char* help;
    };
    // Range 0x31 is 4 to 20 mA, so 4 mA is the bottom of the span (+000.00 or 000) and 20 mA the
    // top (+100.00 or FFF).
    const Case cases[] = {
        {0, OutputPoint::mA20, "#0A20.000", "$0A1", "20 mA Calibrating "},
        {1, OutputPoint::mA4, "#0A+000.00", "$0A0", "4 mA Calibration "},
        {1, OutputPoint::mA20, "#0A+100.00", "$0A1", "20 mA Calibrating "},
        {2, OutputPoint::mA4, "#0A000", "$0A0", "4 mA Calibration "},
        {2, OutputPoint::mA20, "#0AFFF", "$0A1", "20 mA Calibrating "},
    };
    // The network is opened again for each case, so every drive starts from a fresh module with
    // that case's format.
    for (const Case& c : cases) {
        open("model=6841 address=0x0A range=0x31 format=" + std::to_string(c.format) + "\n");
        press({key::Enter, ' '});
        output_point_calibration(record(0x0A), 0x0A, c.point);
        EXPECT_EQ(take_commands(), (Commands{c.drive, c.calibrate})) << c.drive;
        EXPECT_TRUE(frame_with(3, 25, c.help)) << c.drive;
        EXPECT_TRUE(frame_with(24, 9, "Output Range : 4 to 20 mA")) << c.drive;
        // Despite its name, low is the current of whichever point the case trims, 4 or 20 mA.
        // Comparing it with target shows that the module understood the text in its own format.
        const double low = c.point == OutputPoint::mA4 ? 4.0 : 20.0;
        EXPECT_EQ(output_of(module_at(0x0A)).target, low) << c.drive;
    }
}

TEST_F(CalibrateTest, DataFormat3IsNotDrivenAndTheScreenSaysWhy)
{
    open(k6841);
    // Only the program's record is changed, and only after open() has filled it. The record(0x0A)
    // passed below must already carry format 3.
    module_record(0x0A).data_format = 3;
    press({key::Up, key::Esc});
    output_point_calibration(record(0x0A), 0x0A, OutputPoint::mA4);
    // Without a drive the arrow keys still step the trim, so the Up step is the only command on
    // the wire.
    EXPECT_EQ(take_commands(), (Commands{"$0A301"}));
    EXPECT_TRUE(frame_with(24, 12, kNotDrivenLine));
    // The output is still at the 12 mA of the network line.
    EXPECT_EQ(output_of(module_at(0x0A)).target, 12.0);
}

TEST_F(CalibrateTest, EscLeavesTheTrimmedOutputAndSendsNothingMore)
{
    open(k6841);
    // The snapshot has to be taken before the call, as it is what the work area must look like
    // again once Esc has closed the trim screen.
    const auto before = snapshot();
    press({key::Up, key::Up, key::Esc});
    output_point_calibration(record(0x0A), 0x0A, OutputPoint::mA20);
    EXPECT_EQ(take_commands(), (Commands{"#0A20.000", "$0A301", "$0A301"}));
    // Two Up steps of 1 stay in the trim: Esc does not undo them, it only leaves out the $0A1 that
    // would calibrate.
    EXPECT_EQ(output_of(module_at(0x0A)).trim, 2);
    EXPECT_EQ(output_of(module_at(0x0A)).calibrations, 0);
    expect_work_area(before);
}

TEST_F(CalibrateTest, AVoltageRangeHasNoCurrentPoints)
{
    open("model=6841 address=0x0A range=0x32\n");
    output_point_calibration(record(0x0A), 0x0A, OutputPoint::mA4);
    output_point_calibration(record(0x0A), 0x0A, OutputPoint::mA20);
    // Each refusal rings twice, so two refused calls make 4. No key is queued, which also shows
    // that a refusal does not wait for one.
    EXPECT_EQ(backend.bells, 4);
    EXPECT_TRUE(take_commands().empty());
}

// Each of the three trims refuses a 0 to 10 V output with the same reason; the next key takes it away.
TEST_F(CalibrateTest, AVoltageOutputSaysWhyItHasNoTrim)
{
    constexpr const char* kReason = "0 to 10 V range: the 4 and 20 mA trims work on current ranges only";
    const struct Case {
        const char* what;
        const char* network;
        std::vector<int> keys;
        std::function<void()> run;
        const char* behind;  // the help line the reason stands in front of
    } cases[] = {
        {"6841",
         "model=6841 address=0x0A range=0x32\n",
         {},
         [this] { output_point_calibration(record(0x0A), 0x0A, OutputPoint::mA4); },
         "Select Calibrated functions "},
        {"6844 channel 2",
         "model=6844 address=0x44\n",
         {},
         [this] { channel_point_calibration(record(0x44), 0x44, 2, OutputPoint::mA20); },
         "Select Calibrated functions "},
        {"7844 card channel 2",
         "model=7800 address=0xC8 slot2=7844\n",
         {key::Down, key::Down, key::Enter},
         [this] { slot_point_calibration(record(0xC8), 0xC8, 2, OutputPoint::mA4); },
         "<ESC> exit"},  // the channel list's
    };
    // The lambdas call record() only when run, so each reads the network opened in its own pass of
    // the loop and not the one of the case before.
    for (const Case& c : cases) {
        open(c.network);
        show_help_line("Select Calibrated functions ");
        backend.bells = 0;
        // Only the card asks for its channel here: Down, Down, Enter moves from channel 0 to
        // channel 2. The other two cases are given theirs by the caller and must queue no key, or
        // the refusal's reason would meet it too early.
        for (int k : c.keys) press(k);
        c.run();
        EXPECT_EQ(backend.bells, 2) << c.what;
        // The last column is inclusive, so a text of n characters from column 3 ends at column 2 +
        // n.
        EXPECT_EQ(row_text(25, 3, 2 + int(std::strlen(kReason))), kReason) << c.what;
        EXPECT_TRUE(take_commands().empty()) << c.what;
        // The key that takes the reason away is not swallowed: read_key() still returns it, and
        // the help line that stood there before is back.
        press(' ');
        EXPECT_EQ(read_key(), ' ');
        EXPECT_EQ(row_text(25, 3, 2 + int(std::strlen(c.behind))), c.behind) << c.what;
    }
}

TEST_F(CalibrateTest, ATrimStepNotAcknowledgedEndsInTheFailure)
{
    // The module answers one command, the drive, and is silent from then on, so the first arrow
    // step is the one that fails.
    open_silent_after(k6841, 0x0A, 1);  // the drive only
    press({key::Right, ' '});
    output_point_calibration(record(0x0A), 0x0A, OutputPoint::mA4);
    // The failed step is sent once and ends the trim: no further step and no $0A0 follow.
    EXPECT_EQ(take_commands(), (Commands{"#0A04.000", "$0A314"}));
    EXPECT_TRUE(showed_result(false));
}

TEST_F(CalibrateTest, ADriveNeverAcknowledgedIsGivenUpAndReported)
{
    open(k6841);
    module_at(0x0A).faults.no_reply = true;
    std::vector<std::string> reports;
    // The reporter captures a local vector by reference, so it must be taken out again before the
    // test returns; otherwise a later report would write to a vector that no longer exists.
    set_no_answer_reporter([&](const char* l1, const char*, ReportPlace) { reports.push_back(l1); });
    output_point_calibration(record(0x0A), 0x0A, OutputPoint::mA4);
    set_no_answer_reporter({});
    // The parentheses select the count constructor: kDriveTries copies of the same drive and
    // nothing after them.
    EXPECT_EQ(take_commands(), Commands(std::size_t(kDriveTries), "#0A04.000"));
    EXPECT_EQ(reports, (std::vector<std::string>{kNoAnswerLine1}));
    // The drive comes before the screen, so a module that never acknowledges it gets no trim
    // screen at all.
    EXPECT_FALSE(frame_with(24, 7, "Model        : TAVO-6841 "));
}

TEST_F(CalibrateTest, The6844ChoosesItsChannelFirst)
{
    open("model=6844 address=0x44\n");
    // 4 mA item: Channel 1 (4-20 mA range) chosen; a step and the calibration.
    press({key::Enter, key::Down, key::Enter, key::Right, key::Enter, ' ', key::Esc});
    calibration_menu(0x44);
    // The channel digit follows the command character or, in the drive, the address: #44 1 04.000
    // drives channel 1, $443 1 14 steps it by +20 and $440 1 calibrates it.
    EXPECT_EQ(take_commands(), (Commands{"#44104.000", "$443114", "$4401"}));
    EXPECT_EQ(output_of(module_at(0x44), 1).trim, 20);
    EXPECT_EQ(output_of(module_at(0x44), 1).calibrations, 1);
    const screen_test::Frame* f = frame_with(24, 9, "Channel      : 1        ");
    ASSERT_TRUE(f) << screen_text();
    expect_text(*f, 24, 7, "Model        : TAVO-6844 ");
    expect_text(*f, 24, 10, "Output Range : 4 to 20 mA");
    expect_text(*f, 24, 11, kAttachLine);

    // Channel 2 is a 0 to 10 V output: two bells. Esc in the channel list: nothing at all.
    press({key::Enter, key::Down, key::Down, key::Enter, key::Enter, key::Esc, key::Esc});
    // The second Enter pair chooses channel 2, which is refused. The next Enter opens the channel
    // list again, the first Esc leaves that list and the last one the menu.
    calibration_menu(0x44);
    EXPECT_EQ(backend.bells, 2);
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(CalibrateTest, ChannelListWrapsAndLooksLikeTheSetupLists)
{
    open(k6841);
    press({key::Up, key::Enter});
    // Up on channel 0 wraps to the last of the 4 channels, so Enter returns 3. The result is the
    // channel's index; Esc gives -1, which no channel can have.
    EXPECT_EQ(select_channel(40, 5, 4), 3);
    const auto& frames = backend.frames;
    // The last two frames are the list as it opened and as it stood after Up, so the highlight is
    // checked on row 6 first and then on row 9.
    const screen_test::Frame& first = frames[frames.size() - 2];
    expect_text(first, 41, 6, "Channel 0");
    expect_colours(first, 41, 49, 6, 7, 4);
    expect_text(first, 41, 9, "Channel 3");
    EXPECT_EQ(first.cell(50, 5).ch, 0xBF);
    expect_text(first, 3, 24, "<UP/DOWN> item select     <ENTER> confirm   ");
    expect_colours(frames.back(), 41, 49, 9, 7, 4);
    press(key::Esc);
    EXPECT_EQ(select_channel(40, 5, 4), -1);
}

TEST_F(CalibrateTest, The6836TrimsItsExcitationAt0And10Volts)
{
    open("model=6836 address=0x36 range=0x01 output=5\n");
    // Keys once the module answers again (a key waiting during the polls would be taken by them).
    press_after(2, key::Right);
    press({key::Up, key::Enter});
    press_after(5, ' ');
    gauge_point_calibration(record(0x36), 0x36, OutputPoint::volts10);
    // The module writes the value before it takes a step: the configuration is polled until it answers.
    Commands sent = take_commands();
    // Five is the least that can be right: the write, one poll, two steps and the calibration. It
    // also keeps the three-element tail taken below within the vector.
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(sent.front(), "$367+10.000");
    // The loop stops short of the last three commands, so everything between the write and the
    // first step has to be a poll.
    for (std::size_t i = 1; i + 3 < sent.size(); ++i) EXPECT_EQ(sent[i], "$362");
    EXPECT_EQ(Commands(sent.end() - 3, sent.end()), (Commands{"$36E14", "$36E01", "$36B"}));
    EXPECT_TRUE(showed_result(true));
    EXPECT_TRUE(frame_with(24, 9, "Output Range : 0 to 10 V"));
    EXPECT_TRUE(frame_with(3, 25, "A/O 10V Calibration "));

    press_after(2, key::Left);
    press(key::Enter);
    press_after(5, ' ');
    gauge_point_calibration(record(0x36), 0x36, OutputPoint::volts0);
    sent = take_commands();
    // The 0 V trim uses one step, so its tail is two commands long: EC for Left, then $36A where
    // the 10 V point has $36B.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.front(), "$367+00.000");
    EXPECT_EQ(Commands(sent.end() - 2, sent.end()), (Commands{"$36EEC", "$36A"}));
}

TEST_F(CalibrateTest, ABaseUnitCardTrimsTheChannelChosenFirst)
{
    open("model=7800 address=0xC8 slot2=7844\n");
    press({key::Enter, key::Left, key::Enter, ' '});
    slot_point_calibration(record(0xC8), 0xC8, 2, OutputPoint::mA20);
    // Card commands put slot and channel after the unit's address: S2C0 is slot 2, channel 0. What
    // follows is the value 20.000, the step 3EC (-20) and the calibration 1.
    EXPECT_EQ(take_commands(), (Commands{"#C8S2C020.000", "$C8S2C03EC", "$C8S2C01"}));
    auto& unit = dynamic_cast<sim::BaseUnit&>(module_at(0xC8));
    EXPECT_EQ(unit.slots[2].outputs[0].trim, -20);
    EXPECT_EQ(unit.slots[2].outputs[0].calibrations, 1);
    const screen_test::Frame* f = frame_with(24, 9, "Slot number = 2 ");
    ASSERT_TRUE(f) << screen_text();
    expect_text(*f, 24, 7, "Model        : TAVO-7800 ");
    expect_text(*f, 24, 10, "Channel number =0");
    expect_text(*f, 24, 11, "Output Range : 4 to 20 mA");
    expect_text(*f, 24, 12, kAttachLine);
    expect_text(*f, 3, 25, "20 mA Calibration ");

    // Esc in the channel list: no bell, nothing sent; channel 2 (0 to 10 V): two bells.
    press(key::Esc);
    slot_point_calibration(record(0xC8), 0xC8, 2, OutputPoint::mA4);
    // The count also covers the successful trim above, which must not have rung either.
    EXPECT_EQ(backend.bells, 0);
    press({key::Down, key::Down, key::Enter});
    slot_point_calibration(record(0xC8), 0xC8, 2, OutputPoint::mA4);
    EXPECT_EQ(backend.bells, 2);
    EXPECT_TRUE(take_commands().empty());
}

}  // namespace

// Zero and span calibration of analog inputs: the screens by model and range, the commands in order,
// the wait for the module, the simulated module's offset and gain after it, and what ends it early.
#include <gtest/gtest.h>

#include <cmath>

#include "base_unit.hpp"
#include "calibrate/zero_span.hpp"
#include "link/general_commands.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "screen/calibrate_fixture.hpp"

namespace {

using calibrate_test::CalibrateTest;
using calibrate_test::Commands;

// The apply row as the screen shows it: the signal written over its gap at column 20.
std::string with_signal(const std::string& row, const std::string& signal)
{
    // The row starts at column 12, so index 8 is column 20. As many characters are replaced as the
    // signal has, so the text after the gap keeps its columns.
    std::string out = row;
    out.replace(8, signal.size(), signal);
    return out;
}

// The command first, then polls of the configuration until the module answered.
void expect_command_then_polls(const Commands& sent, const std::string& command, const std::string& poll)
{
    // One command and at least one poll are required, so a calibration that never waited for the
    // module fails too. An ASSERT ends only this helper, not the test that called it.
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], command);
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i], poll) << i;
}

TEST_F(CalibrateTest, ZeroCalibrationOfA6831TakesThePresentSignalAsZero)
{
    // The module sees 0.02 V while the user applies 0 V: its offset is off by that much.
    open("model=6831 address=0x05 range=0x05 value=0.02\n");
    // The space for the result message is held back: a key that is ready during the wait would be
    // taken by the polling.
    press(key::Enter);
    press_after(5, ' ');
    zero_calibration(record(0x05), 0x05);

    const screen_test::Frame* f = frame_with(12, 8, " Model            : TAVO-6831");
    ASSERT_TRUE(f) << screen_text();
    expect_text(*f, 12, 9, " Address (Dec/Hex):   5(05H)");
    expect_text(*f, 12, 10, " Input Range      : +/-2.5V   ");
    expect_text(*f, 12, 12, with_signal(" Apply         to the input terminal of the module", "0 V"));
    expect_colours(*f, 20, 22, 12, 4, 7);
    expect_text(*f, 12, 13, " Press <Enter> to execute ");
    expect_text(*f, 29, 5, "Zero Calibration");
    expect_colours(*f, 29, 44, 5, 15, 4);
    expect_text(*f, 3, 25, " Zero/Offset calibration");
    EXPECT_TRUE(frame_with(22, 9, "Now calibration is processing "));

    // $051 is the zero command and $050 the span; $052 reads the configuration and serves only to
    // find out when the module answers again.
    expect_command_then_polls(take_commands(), "$051", "$052");
    EXPECT_TRUE(showed_result(true));
    EXPECT_NEAR(module_at(0x05).input_calibration.offset, 0.02, 1e-9);
    // v starts away from the expected 0, so a read that reports success without writing it would
    // still fail. The module still sees 0.02 V, and the new offset takes it to 0.
    double v = 1;
    ASSERT_EQ(read_analog_input(0x05, 0, v), 1);
    EXPECT_EQ(v, 0.0);
}

TEST_F(CalibrateTest, SpanCalibrationScalesTheReadingToTheTopOfTheRange)
{
    open("model=6831 address=0x05 range=0x05 value=2.4\n");
    press(key::Enter);
    press_after(5, ' ');
    span_calibration(record(0x05), 0x05);

    const screen_test::Frame* f = frame_with(12, 10, " Input range      : +/-2.5V   ");
    ASSERT_TRUE(f) << screen_text();
    expect_text(*f, 12, 12, with_signal(" Apply         to the input terminal of the module", "2.5 V"));
    expect_text(*f, 12, 13, " Press <ENTER> to execute ");
    expect_text(*f, 29, 5, "Span Calibration");
    expect_text(*f, 3, 25, " Span Calibration");
    expect_command_then_polls(take_commands(), "$050", "$052");
    EXPECT_TRUE(showed_result(true));
    // The module reads 2.4 V while 2.5 V is taken as applied, so the gain becomes 2.5 / 2.4, about
    // 1.0417, and the same input then reads 2.5.
    EXPECT_NEAR(module_at(0x05).input_calibration.gain, 2.5 / 2.4, 1e-9);
    double v = 0;
    ASSERT_EQ(read_analog_input(0x05, 0, v), 1);
    EXPECT_EQ(v, 2.5);
}

TEST_F(CalibrateTest, TheScreensNameTheRangeAndTheSignalOfEachModel)
{
    struct Case {
        const char* network;
        int address;
        InputPoint point;
        const char* title;
        const char* range_row;
        std::string apply_row;
        const char* signal;
    };
    // 0xF8 and 0xEA are the degree and ohm signs of code page 437. The literals are split before
    // "C" because C is a hex digit and would otherwise become part of the escape.
    const Case cases[] = {
        {"model=6833 address=0x20 range=0x20", 0x20, InputPoint::zero, "Offset Calibration",
         " Input Range      : Pt.00385 +/-100\xF8"
         "C",
         with_signal(" Apply         to the input terminal of the module", "60 \xEA"), "60 \xEA"},
        {"model=6833 address=0x20 range=0x20", 0x20, InputPoint::span, "Span Calibration",
         " Input range      : Pt.00385 +/-100\xF8"
         "C",
         with_signal(" Apply         to the input terminal of the module", "140 \xEA"), "140 \xEA"},
        {"model=6838 address=0x38 range=0x0F", 0x38, InputPoint::span, "Span Calibration",
         " Input range      : T/C Type K", with_signal(" Apply         to the channel 0 of the module", "50 mV"),
         "50 mV"},
        {"model=6837 address=0x37 range=0x08", 0x37, InputPoint::zero, "Zero Calibration",
         " Input Range      : +/-10V    ", with_signal(" Apply         to the channel 0 of the module", "0 V"), "0 V"},
        {"model=6832 address=0x0A range=0x0D", 0x0A, InputPoint::zero, "Zero Calibration",
         " Input Range      : +/-20mA   ", with_signal(" Apply         to the input terminal of the module", "0 mA"),
         "0 mA"},
        {"model=6833 address=0x21 range=0x2C", 0x21, InputPoint::span, "Span Calibration",
         " Input range      : T1 sensor -50 to 150\xF8"
         "C",
         with_signal(" Apply         to the input terminal of the module", "4000\xEA"), "4000\xEA"},
    };
    for (const Case& c : cases) {
        open(std::string(c.network) + "\n");
        // Old frames are dropped so that last_frame() can only be one of this case. It still holds
        // the calibration screen after Esc has left it.
        backend.frames.clear();
        press(key::Esc);
        const ModuleRecord r = record(c.address);
        if (c.point == InputPoint::zero) zero_calibration(r, c.address);
        else span_calibration(r, c.address);
        const screen_test::Frame& f = last_frame();
        // The title is centred in a width of 55 from column 10: "Zero Calibration" has 16
        // characters, and 10 + 39 / 2 gives column 29, the half being cut off.
        const int title_x = 10 + (55 - int(std::string(c.title).size())) / 2;
        expect_text(f, title_x, 5, c.title);
        expect_text(f, 12, 10, c.range_row);
        expect_text(f, 12, 12, c.apply_row);
        // The signal starts at column 20, so one of n characters ends at 19 + n: "0 V" takes
        // columns 20 to 22.
        expect_colours(f, 20, 19 + int(std::string(c.signal).size()), 12, 4, 7);
        EXPECT_TRUE(take_commands().empty()) << c.network;
    }
}

TEST_F(CalibrateTest, AnyKeyButEnterLeavesTheScreenWithNothingSent)
{
    open("model=6831 address=0x05 range=0x05\n");
    const auto before = snapshot();
    // The plain letter and the space show that the test is for Enter alone and not merely for Esc.
    // Each key is queued once per screen, as each call takes one.
    for (int k : {int(key::Esc), int(' '), int(key::Down), int('y')}) {
        press(k);
        zero_calibration(record(0x05), 0x05);
        press(k);
        span_calibration(record(0x05), 0x05);
    }
    EXPECT_TRUE(take_commands().empty());
    // The two counters are added, so a zero or a span that reached the module shows up here.
    EXPECT_EQ(module_at(0x05).input_calibration.zeros + module_at(0x05).input_calibration.spans, 0);
    expect_work_area(before);
}

TEST_F(CalibrateTest, ARefusedCalibrationCommandShowsTheFailureAndPollsNothing)
{
    open("model=6831 address=0x05 range=0x05\n");
    module_at(0x05).faults.no_reply = true;
    press({key::Enter, ' '});
    zero_calibration(record(0x05), 0x05);
    // The unanswered command is sent once, and no poll follows because the module never confirmed
    // that it had begun. The processing message is left out for the same reason.
    EXPECT_EQ(take_commands(), (Commands{"$051"}));
    EXPECT_TRUE(showed_result(false));
    EXPECT_FALSE(frame_with(22, 9, "Now calibration is processing "));
}

TEST_F(CalibrateTest, AModuleThatNeverAnswersAgainIsGivenUpAfterTheBound)
{
    // The simulated calibration lasts far longer than the polling, so the bound ends the wait and
    // not the module.
    open("model=6831 address=0x05 range=0x05 calibrate_ms=60000\n");
    press(key::Enter);
    press_after(120, ' ');
    zero_calibration(record(0x05), 0x05);
    const Commands sent = take_commands();
    // The 1 is the calibration command itself; the rest are the polls up to the bound.
    EXPECT_EQ(sent.size(), std::size_t(1 + kCalibrationPolls));
    expect_command_then_polls(sent, "$051", "$052");
    EXPECT_TRUE(showed_result(false));
    // The module did accept the command. The failure shown means only that it was not heard from
    // again, not that its offset is unchanged.
    EXPECT_EQ(module_at(0x05).input_calibration.zeros, 1);
}

TEST_F(CalibrateTest, EscDuringTheWaitStopsPollingAndReportsNoSuccess)
{
    open("model=6831 address=0x05 range=0x05 calibrate_ms=60000\n");
    press(key::Enter);
    press_after(2, key::Esc);
    press_after(3, ' ');
    zero_calibration(record(0x05), 0x05);
    const Commands sent = take_commands();
    // More than two commands means that polling was under way when Esc came; fewer than the full
    // count means that Esc and not the bound ended it. The result is then the failure, although
    // the module may still be calibrating.
    EXPECT_GT(sent.size(), 2u);
    EXPECT_LT(sent.size(), std::size_t(1 + kCalibrationPolls));
    EXPECT_TRUE(showed_result(false));
}

TEST_F(CalibrateTest, AModuleInItsInitStateIsCalibratedAt00)
{
    // The record is still looked up under 0x12, but in the init state the module is spoken to at
    // 00, so both the command and its polls must go there.
    open("model=6831 address=0x12 range=0x05 init=on\n");
    press(key::Enter);
    press_after(5, ' ');
    zero_calibration(record(0x12), 0x12);
    expect_command_then_polls(take_commands(), "$001", "$002");
    EXPECT_TRUE(showed_result(true));
}

TEST_F(CalibrateTest, The6836UsesItsOwnCommandsAndNamesChannel0)
{
    open("model=6836 address=0x36 range=0x01 value=0.4\n");
    press(key::Enter);
    press_after(5, ' ');
    gauge_zero_calibration(record(0x36), 0x36);
    const screen_test::Frame* f =
        frame_with(12, 12, with_signal(" Apply         to the channel 0 of the module", "0 mV"));
    ASSERT_TRUE(f) << screen_text();
    expect_text(*f, 29, 5, "Zero Calibration");
    // take_commands() is called before the second calibration, so each check sees the commands of
    // one run only: $361 for the zero here, $360 for the span below.
    expect_command_then_polls(take_commands(), "$361", "$362");
    EXPECT_TRUE(showed_result(true));
    EXPECT_NEAR(module_at(0x36).input_calibration.offset, 0.4, 1e-9);

    press(key::Enter);
    press_after(5, ' ');
    gauge_span_calibration(record(0x36), 0x36);
    expect_command_then_polls(take_commands(), "$360", "$362");
}

TEST_F(CalibrateTest, ASlotZeroCalibratesTheCardAndPollsTheUnit)
{
    open("model=7800 address=0xC8 slot0=7871 slot1=7838 slot1.value=0.5 slot1.range=0x01 slot2=7844 slot3=7833\n");
    press(key::Enter);
    press_after(10, ' ');
    slot_zero_calibration(record(0xC8), 0xC8, 1);
    const screen_test::Frame* f = frame_with(12, 10, " Slot number      : 1       ");
    ASSERT_TRUE(f) << screen_text();
    expect_text(*f, 12, 8, " Model            : TAVO-7800");
    expect_text(*f, 12, 9, " Address (Dec/Hex): 200(C8H)");
    expect_text(*f, 12, 11, " Input range      : +/-50mV   ");
    expect_text(*f, 12, 12, with_signal(" Apply         to the channel 0 of this slot  ", "0 mV"));
    expect_text(*f, 27, 5, "Zero Calibration");
    EXPECT_EQ(f->cell(60, 5).ch, 0xBF);  // 50 wide
    // The command names the slot: S1 and then 1 for the zero. The polls go to the unit as $C82,
    // since it is the unit that falls silent while its card calibrates.
    expect_command_then_polls(take_commands(), "$C8S11", "$C82");
    EXPECT_TRUE(showed_result(true));
    auto& unit = dynamic_cast<sim::BaseUnit&>(module_at(0xC8));
    // Both the count and the offset are read from slot 1, so a calibration that went to another
    // card would not pass.
    EXPECT_EQ(unit.slots[1].zero_calibrations, 1);
    EXPECT_NEAR(unit.slots[1].calibration.offset, 0.5, 1e-9);

    // The RTD card: "Offset Calibration", its rows one higher.
    backend.frames.clear();
    press(key::Esc);
    slot_zero_calibration(record(0xC8), 0xC8, 3);
    const screen_test::Frame& g = last_frame();
    expect_text(g, 26, 5, "Offset Calibration");
    expect_text(g, 12, 7, " Model            : TAVO-7800");
    expect_text(g, 12, 9, " Slot number      : 3       ");
    expect_text(g, 12, 11,
                " Input range      : Pt.00385 +/-100\xF8"
                "C");
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(CalibrateTest, ASlotThatNeverAnswersIsGivenUpAfter400Polls)
{
    open("model=7800 address=0xC8 slot1=7838 calibrate_ms=60000\n");
    // The first run only puts up the screen and leaves it with Esc, sending nothing, so the count
    // of commands further down belongs to the second run alone.
    press(key::Esc);
    slot_span_calibration(record(0xC8), 0xC8, 1);
    expect_text(last_frame(), 12, 12, with_signal(" Apply         to the channel 0 of the module", "50 mV"));
    expect_text(last_frame(), 12, 13, " Press <ENTER> to execute ");
    expect_text(last_frame(), 27, 5, "Span Calibration");
    press(key::Enter);
    press_after(200, ' ');
    slot_span_calibration(record(0xC8), 0xC8, 1);
    const Commands sent = take_commands();
    // A card has its own bound, kSlotCalibrationPolls, separate from the kCalibrationPolls of a
    // module.
    EXPECT_EQ(sent.size(), std::size_t(1 + kSlotCalibrationPolls));
    expect_command_then_polls(sent, "$C8S10", "$C82");
    EXPECT_TRUE(showed_result(false));
}

TEST_F(CalibrateTest, EachPollOfASlotCalibrationWaitsItsOwnTimeout)
{
    // While the card calibrates the unit is silent: every poll waits out its whole reply time, the zero's
    // at TimeoutCount 10 and the span's at 2, then the next poll goes out.
    struct Case {
        InputPoint point;
        const char* command;
        int timeout_count;
    };
    const Case cases[] = {{InputPoint::zero, "$C8S11", 10}, {InputPoint::span, "$C8S10", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Two seconds are long enough for several polls to go unanswered and short enough for the
        // unit to answer before the bound, so the result is a success.
        open("model=7800 address=0xC8 slot1=7838 calibrate_ms=2000\n");
        press(key::Enter);
        press_after(60, ' ');
        if (c.point == InputPoint::zero) slot_zero_calibration(record(0xC8), 0xC8, 1);
        else slot_span_calibration(record(0xC8), 0xC8, 1);
        EXPECT_TRUE(showed_result(true));
        // Times and replies are copied before take_commands() so that all three lists belong to
        // the same run and can be compared by index.
        const std::vector<platform::Nanos> at = tap.cr_times;
        const std::vector<std::string> replies = tap.replies;
        const Commands sent = take_commands();
        expect_command_then_polls(sent, c.command, "$C82");
        ASSERT_GT(sent.size(), 4u);
        // Each command has one entry in replies, left empty when nothing came back. The last poll
        // must have an answer, as that is what ended the wait.
        ASSERT_EQ(replies.size(), sent.size());
        EXPECT_FALSE(replies.back().empty());
        // A tick is LoopsPerTick + 1 polls of the clock and a timeout lasts its count plus one
        // ticks: 11 ticks for the zero, 3 for the span. The cast comes first so that the whole
        // product is computed in Nanos.
        const platform::Nanos wait =
            (platform::Nanos(Program.LoopsPerTick) + 1) * (c.timeout_count + 1) * platform::kPollNanos;
        const platform::Nanos tick = (platform::Nanos(Program.LoopsPerTick) + 1) * platform::kPollNanos;
        // The loop starts behind the calibration command and ends before the last poll, which was
        // answered and has no next command to measure to.
        for (std::size_t i = 1; i + 1 < sent.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(replies[i].empty());
            const platform::Nanos gap = at[i + 1] - at[i];
            // The gap may not be shorter than the full timeout, nor longer by a whole tick, so the
            // next poll has to follow without any added delay.
            EXPECT_GE(gap, wait);
            EXPECT_LT(gap, wait + tick);
        }
    }
}

}  // namespace

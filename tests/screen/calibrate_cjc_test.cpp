// The cold-junction screens: the temperature as the module reports it, the offset as it goes on the
// wire and into the simulated module, and every way the calibration ends without sending.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base_unit.hpp"
#include "calibrate/cold_junction.hpp"
#include "model/keycodes.hpp"
#include "network/search.hpp"
#include "screen/calibrate_fixture.hpp"

namespace {

using calibrate_test::CalibrateTest;
using calibrate_test::Commands;

// Runs the cold-junction read and calibration screens against a simulated module, then checks the
// commands on the wire, the offset the module holds and the frames drawn. Keys are queued before
// the screen is called, because the call returns only once the screen has closed. A calibration
// that goes through sends a read, the offset, then a read back; one that is left early sends the
// first read alone. The module starts with an offset of 1.0, so an untouched one can be told from
// one set to 0 or 1.5.
constexpr const char* kThermocouple = "model=6831 address=0x01 range=0x0E cjc=1.0\n";

// The text of the last reply after its ">" and before the CR.
std::string reply_text(const std::string& reply) { return reply.substr(1, reply.find('\r') - 1); }

TEST_F(CalibrateTest, ReadCjcShowsTheTemperatureUntilEsc)
{
    open(kThermocouple);
    press(key::Esc);
    read_cjc_screen(0x01);
    // Exactly one exchange is needed before replies[0] may be used as the expected temperature.
    ASSERT_EQ(tap.replies.size(), 1u);
    const std::string t = reply_text(tap.replies[0]);
    const screen_test::Frame& f = last_frame();
    // The literal is split after \xF8, the degree sign of code page 437: C is a hex digit, so
    // written together it would be read as part of the escape.
    expect_text(f, 14, 8,
                "CJC temperature = " + t +
                    " \xF8"
                    "C ");
    expect_text(f, 14, 10, " Press <ESC> to quit");
    expect_text(f, 21, 5, "Read CJC Data");
    expect_text(f, 3, 25, "Read Cold Junction Temperature ");
    EXPECT_EQ(take_commands(), (Commands{"$013"}));

    module_at(0x01).faults.no_reply = true;
    press(key::Esc);
    read_cjc_screen(0x01);
    expect_text(last_frame(), 14, 8, "Communication  error ! ");
}

TEST_F(CalibrateTest, TheOffsetGoesOutAsASignAndCountsOf1Over110Degree)
{
    struct Case {
        const char* typed;
        const char* field;
        double offset;
    };
    // The field is a sign and four hex digits of the offset times 110: 1.5 gives 165, 00A5; -2
    // gives 220, 00DC; 99.9 gives 10989, 2AED. The sign is kept even when the count comes to zero,
    // so -0.001 goes out as -0000.
    const Case cases[] = {
        {"1.5", "+00A5", 1.5},
        {"-2", "-00DC", -2.0},
        {"99.9", "+2AED", 10989 / 110.0},  // the ends of the prompt's range
        {"-99.9", "-2AED", -10989 / 110.0},
        {"0", "+0000", 0},
        {"-0.001", "-0000", 0},
        {"abc", "+0000", 0},  // letters are not taken: the field keeps +0.0
    };
    for (const Case& c : cases) {
        open(kThermocouple);
        type(c.typed);
        // Enter takes the field, x is refused at the question with a bell, and y confirms.
        press({key::Enter, 'x', 'y'});
        // Due 10 virtual seconds from now, past the 2.4 s EEPROM pause, so it is still there for
        // the result box.
        press_after(10, ' ');
        cjc_calibration(0x01);
        const Commands sent = take_commands();
        // A lower bound, since the read back may be repeated; it also guards the three indexes
        // below.
        ASSERT_GE(sent.size(), 3u) << c.typed;
        EXPECT_EQ(sent[0], "$013") << c.typed;
        EXPECT_EQ(sent[1], std::string("$019") + c.field) << c.typed;
        EXPECT_EQ(sent[2], "$013") << c.typed;
        // The module holds counts divided by 110, which a double cannot hold exactly, hence the
        // tolerance.
        EXPECT_NEAR(module_at(0x01).cjc_offset, c.offset, 1e-9) << c.typed;
        EXPECT_TRUE(frame_with(22, 9, "Calibration is successful ")) << c.typed;
        EXPECT_TRUE(frame_with(22, 10, "CJC data is ")) << c.typed;
        EXPECT_EQ(backend.bells, 1) << c.typed;  // the x at the question
        backend.bells = 0;
    }
}

// An offset outside the prompt's -99.9 to 99.9 is refused with the range and edited again: Esc
// then leaves with nothing sent after the first read.
TEST_F(CalibrateTest, AnOffsetOutsideThePromptsRangeIsRefusedAndNothingIsSent)
{
    // 99.91 would pass if it were first rounded to one decimal, so the limit has to be applied to
    // the value as typed.
    for (const char* typed : {"150", "-150", "100.0", "-100.0", "99.95", "-99.99", "99.91"}) {
        open(kThermocouple);
        backend.bells = 0;
        type(typed);
        press({key::Enter, key::Esc});
        cjc_calibration(0x01);
        EXPECT_EQ(take_commands(), (Commands{"$013"})) << typed;
        EXPECT_EQ(module_at(0x01).cjc_offset, 1.0) << typed;
        const screen_test::Frame* f = frame_with(3, 25,
                                                 "Out of range: -99.9 to 99.9 \xF8"
                                                 "C");
        ASSERT_TRUE(f) << typed << screen_text();
        // Both columns are inclusive: the three characters of 150 stand in 52 to 54.
        EXPECT_EQ(f->text(9, 52, 52 + int(std::strlen(typed)) - 1), typed);  // the refused value stays
        EXPECT_FALSE(frame_with(15, 12, "Write setting")) << typed;
        EXPECT_EQ(backend.bells, 1) << typed;
        // Esc took the reason away: the screen's help line is back.
        expect_text(3, 25, "Cold Junction Calibration ");
    }
}

TEST_F(CalibrateTest, AfterARefusedOffsetAValueInRangeGoesOut)
{
    open(kThermocouple);
    type("150");
    press(key::Enter);
    // The refused 150 is still in the field, so its three characters must go before 1.5 is typed.
    press({key::Backspace, key::Backspace, key::Backspace});
    type("1.5");
    press({key::Enter, 'y'});
    press_after(10, ' ');
    cjc_calibration(0x01);
    const Commands sent = take_commands();
    ASSERT_GE(sent.size(), 2u);
    // The offset directly follows the first read, so the refused 150 put nothing on the wire.
    EXPECT_EQ(sent[1], "$019+00A5");
    EXPECT_NEAR(module_at(0x01).cjc_offset, 1.5, 1e-9);
}

TEST_F(CalibrateTest, AKeyOtherThanYOrNAtTheQuestionSaysWhatTheyDo)
{
    open(kThermocouple);
    type("2");
    press({key::Enter, 'x', 'n'});
    cjc_calibration(0x01);
    EXPECT_EQ(backend.bells, 1);
    const screen_test::Frame* f = frame_with(3, 25, "Y writes to the EEPROM, N leaves it");
    ASSERT_TRUE(f) << screen_text();
    // Checked in the same frame as the reason: the question stays open after a wrong key.
    expect_text(*f, 15, 12, "Write setting to EEPROM of the module (Y/N)?");
    // n took the reason away before the box closed.
    expect_text(3, 25, "Cold Junction Calibration ");
    EXPECT_EQ(take_commands(), (Commands{"$013"}));
}

TEST_F(CalibrateTest, TheEepromPauseCountsDownInsideTheProcessingBox)
{
    open(kThermocouple);
    type("1");
    press({key::Enter, 'y'});
    press_after(10, ' ');
    cjc_calibration(0x01);
    // 2000 delay units of 1.2 ms: 2.4 s, the bar on the box's free row (22..50, 12).
    const screen_test::Frame* start = frame_with(22, 12, std::string(21, '\xB0') + "   2.4 s");
    ASSERT_TRUE(start) << screen_text();
    expect_text(*start, 22, 9, "Now calibration is processing");
    // Columns 22 to 50 are 29 cells: 21 of bar and 8 for the time text.
    expect_colours(*start, 22, 50, 12, 14, 1);
    EXPECT_TRUE(frame_with(22, 12, std::string(21, '\xDB') + "   0.0 s"));
    EXPECT_TRUE(frame_with(22, 9, "Calibration is successful "));
}

TEST_F(CalibrateTest, TheCjcScreenAsksBeforeItWrites)
{
    open(kThermocouple);
    type("2");
    press({key::Enter, 'n'});
    cjc_calibration(0x01);
    const screen_test::Frame* f = frame_with(15, 12, "Write setting to EEPROM of the module (Y/N)?");
    ASSERT_TRUE(f) << screen_text();
    expect_colours(*f, 15, 58, 12, 4, 7);
    expect_text(*f, 15, 9,
                "Input CJC offset (-99.9 to 99.9 \xF8"
                "C)=");
    expect_text(*f, 15, 7,
                "CJC Temperature = " + reply_text(tap.replies[0]) +
                    " \xF8"
                    "C .");
    expect_text(*f, 32, 5, "CJC Calibration");
    // n and Esc in the field send nothing after the first read.
    EXPECT_EQ(take_commands(), (Commands{"$013"}));
    // A second run on the same network, this time left from the offset field before the question
    // comes up.
    press(key::Esc);
    cjc_calibration(0x01);
    EXPECT_EQ(take_commands(), (Commands{"$013"}));
    EXPECT_EQ(module_at(0x01).cjc_offset, 1.0);
}

TEST_F(CalibrateTest, NoFirstReadMeansNoOffset)
{
    open(kThermocouple);
    module_at(0x01).faults.no_reply = true;
    // The one key closes the failure box; no offset is asked for.
    press(' ');
    cjc_calibration(0x01);
    EXPECT_EQ(take_commands(), (Commands{"$013"}));
    EXPECT_TRUE(frame_with(22, 9, "Calibration failure"));
}

TEST_F(CalibrateTest, AnOffsetNotAcknowledgedShowsTheFailureAfterThePause)
{
    // The fixture adds this count to the replies already given during the search, so the module
    // answers the read and then ignores the offset.
    open_silent_after(kThermocouple, 0x01, 1);  // the first read only
    type("1");
    press({key::Enter, 'y'});
    press_after(10, ' ');
    cjc_calibration(0x01);
    // 1 degree is 110 counts, 006E. Without an acknowledgement no read back follows.
    EXPECT_EQ(take_commands(), (Commands{"$013", "$019+006E"}));
    EXPECT_TRUE(frame_with(22, 9, "Calibration failure "));
}

TEST_F(CalibrateTest, ASilentModuleAfterTheOffsetIsGivenUpAfterTheBound)
{
    open_silent_after(kThermocouple, 0x01, 2);  // the read and the offset
    type("1");
    press({key::Enter, 'y'});
    // Later than in the other tests, because the read backs that time out also use up virtual time
    // before the result box.
    press_after(60, ' ');
    cjc_calibration(0x01);
    // One read, one offset, then the full number of read-back tries, and no more.
    EXPECT_EQ(take_commands().size(), std::size_t(2 + kCjcReadBackTries));
    EXPECT_TRUE(frame_with(22, 9, "Calibration failure "));
}

TEST_F(CalibrateTest, ACardsColdJunctionIsReadAndSetInItsSlot)
{
    open("model=7800 address=0xC8 slot3=7838\n");
    press(key::Esc);
    read_cjc_screen(0xC8, 3);
    const std::string t = reply_text(tap.replies[0]);
    char shown[16];
    // For a card the screen shows the number reformatted to one decimal, not the reply text as it
    // came, so the expected text is built the same way.
    std::snprintf(shown, sizeof shown, "%5.1f", std::stod(t));
    expect_text(last_frame(), 14, 8,
                std::string("CJC temperature = ") + shown +
                    " \xF8"
                    "C ");
    // The slot goes between address and command: C8, S3, then 3 to read or 9 to set.
    EXPECT_EQ(take_commands(), (Commands{"$C8S33"}));

    type("1.5");
    // A capital Y confirms as well.
    press({key::Enter, 'Y'});
    press_after(10, ' ');
    cjc_calibration(0xC8, 3);
    const Commands sent = take_commands();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[1], "$C8S39+00A5");
    EXPECT_EQ(sent[2], "$C8S33");
    EXPECT_TRUE(frame_with(15, 7, "Slot 3 CJC Temperature = "));
    // The cast to a reference throws if the module at C8 is not a base unit, so the slot is never
    // read from another type.
    auto& unit = dynamic_cast<sim::BaseUnit&>(module_at(0xC8));
    EXPECT_NEAR(unit.slots[3].cjc_offset, 1.5, 1e-9);
}

}  // namespace

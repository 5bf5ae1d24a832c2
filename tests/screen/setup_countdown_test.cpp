// The waits of the setup pages' EEPROM writes count down inside their boxes: a bar and the seconds
// left on the box's free row, from the whole wait to 0.0 s, with the total wait unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/common/alarm_setting.hpp"
#include "setup/common/config_write.hpp"

namespace {

using setup_test::SetupTest;

class SetupCountdownTest : public SetupTest {
protected:
    // The frames whose row y shows `text` from x, in order.
    int frames_with(int x, int y, const std::string& text) const
    {
        int n = 0;
        for (const auto& f : backend.frames) n += f.text(y, x, x + int(text.size()) - 1) == text;
        return n;
    }
};

TEST_F(SetupCountdownTest, TheConfigurationWaitCountsDownInItsBox)
{
    const struct {
        const char* network;
        int address;
        const char* first;  // the seconds at the start of the wait
    } cases[] = {
        {"model=6832 address=0x0A range=0x08\n", 0x0A, "   7.2 s"},  // 6000 units
        {"model=6833 address=0x20 range=0x20\n", 0x20, "   2.4 s"},  // 2000 units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.network);
        choose(c.network, c.address);
        take_commands();
        backend.frames.clear();
        session.old_address = session.new_address = c.address;
        press({'y', ' '});
        EXPECT_EQ(write_module_configuration(session), 1);
        // The box's free row: from column 12, 32 cells, a 24-cell bar and the seconds.
        const screen_test::Frame* start = frame_with(12, 11, std::string(24, '\xB0') + c.first);
        ASSERT_NE(start, nullptr) << screen_text();
        expect_text(*start, 12, 7, "Now Configuration is processing");
        expect_text(*start, 12, 9, "Please wait a moment.... ");
        expect_colours(*start, 12, 43, 11, 14, 1);
        EXPECT_NE(frame_with(12, 11, std::string(12, '\xDB') + std::string(12, '\xB0')), nullptr);
        EXPECT_EQ(frames_with(12, 11, std::string(24, '\xDB') + "   0.0 s"), 1);
    }
}

TEST_F(SetupCountdownTest, TheAlarmPagesPauseCountsDownInItsBox)
{
    choose("model=6832 address=0x0A range=0x08 alarm=momentary high=8 low=-8\n", 0x0A);
    take_commands();
    backend.frames.clear();
    // Leave the fields; y; the completion box.
    press({key::Esc, 'y'});
    keys.push_at(clock.now() + 60'000'000'000LL, ' ');
    edit_alarm_setting(session);
    // The box from (10, 7), 36 wide: its free row 15, a 25-cell bar; 2000 units are 2.4 s.
    const screen_test::Frame* start = frame_with(12, 15, std::string(25, '\xB0') + "   2.4 s");
    ASSERT_NE(start, nullptr) << screen_text();
    expect_text(*start, 12, 11, "Now alarm setting is processing");
    EXPECT_NE(frame_with(12, 15, std::string(25, '\xDB') + "   0.0 s"), nullptr);
    EXPECT_TRUE(frame_with(22, 17, "Alarm setting is complete"));
}

}  // namespace

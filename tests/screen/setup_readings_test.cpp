// The live line of the 6831/6832 program against the simulated network: the reading in each of its
// forms, the burn-out line of the thermocouple ranges, and the outputs with their alarm texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/analog_input/analog_input_setup.hpp"

namespace {

using setup_test::SetupTest;

struct Cell {
    int x, y;
    const char* text;
    int fg, bg;
};
struct Case {
    const char* network;
    Cell cells[5];
};

TEST_F(SetupTest, ReadingLineByRangeFormatAndAlarm)
{
    const Case cases[] = {
        // A thermocouple range: the burn-out line, "Normal  " while the input is whole.
        {"model=6831 address=0x0A range=0x0F value=100\n",
         {{13, 7,
           " 100.0 \xF8"
           "C     ",
           15, 1},
          {3, 8, " BurnOut:", 14, 1},
          {13, 8, "Normal  ", 15, 1},
          {39, 7, "", 15, 1},
          {64, 7, "         ", 15, 1}}},
        {"model=6831 address=0x0A range=0x0E value=100 burnout=on\n",
         {{13, 8, "Burn-Out", 15, 4},
          {3, 8, " BurnOut:", 14, 1},
          {3, 7, " Reading:", 14, 1},
          {29, 7, "DI      :", 14, 1},
          {54, 8, "DO1:", 14, 1}}},
        // Two's complement: four hex digits of 1.5 V in 10 V full scale.
        {"model=6832 address=0x0A range=0x08 value=1.5 format=2\n",
         {{13, 7, "1333 HEX     ", 15, 1},
          {3, 8, "         ", 15, 1},
          {59, 7, "0     ", 15, 1},
          {59, 8, "0     ", 15, 1},
          {64, 8, "         ", 15, 1}}},
        {"model=6832 address=0x0A range=0x08 value=over\n",
         {{13, 7, "over limit   ", 15, 1},
          {59, 7, "0", 15, 1},
          {59, 8, "0", 15, 1},
          {64, 7, " ", 15, 1},
          {64, 8, " ", 15, 1}}},
        {"model=6832 address=0x0A range=0x08 value=under format=1\n",
         {{13, 7, "under limit  ", 15, 1},
          {59, 7, "0", 15, 1},
          {59, 8, "0", 15, 1},
          {64, 7, " ", 15, 1},
          {64, 8, " ", 15, 1}}},
        // A momentary alarm above its high limit: DO1 set, "HI Alarm " in white on red.
        {"model=6832 address=0x0A range=0x08 value=9 alarm=momentary high=8 low=-8\n",
         {{13, 7, " 9.000 V     ", 15, 1},
          {59, 7, "0     ", 15, 1},
          {59, 8, "1    ", 15, 1},
          {64, 7, "         ", 15, 1},
          {64, 8, "HI Alarm ", 15, 4}}},
        // A latching alarm that went low: DO0 and "LO Alarm ".
        {"model=6832 address=0x0A range=0x08 value=-9 alarm=latch high=8 low=-8\n",
         {{13, 7, "-9.000 V     ", 15, 1},
          {59, 7, "1    ", 15, 1},
          {59, 8, "0     ", 15, 1},
          {64, 7, "LO Alarm ", 15, 4},
          {64, 8, "         ", 15, 1}}},
        // An output set while the alarm is off has no alarm text.
        {"model=6832 address=0x0A range=0x08 value=1 do=3\n",
         {{59, 7, "1     ", 15, 1},
          {59, 8, "1     ", 15, 1},
          {64, 7, "         ", 15, 1},
          {64, 8, "         ", 15, 1},
          {13, 7, " 1.000 V     ", 15, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.network);
        choose(c.network, 0x0A);
        keys.push_at(clock.now() + 1'000'000'000, key::Esc);
        analog_input_setup(session);
        const screen_test::Frame& f = last_frame();
        // The count the module holds as the readings stop (its input toggles every few seconds).
        char count[16];
        std::snprintf(count, sizeof count, "%05u       ", unsigned(module_at(0x0A).event_count(clock.now())));
        expect_text(f, 39, 8, count);
        for (const Cell& cell : c.cells) {
            if (!*cell.text) continue;
            expect_text(f, cell.x, cell.y, cell.text);
            expect_colours(f, cell.x, cell.x + int(std::string(cell.text).size()) - 1, cell.y, cell.fg, cell.bg);
        }
        backend.frames.clear();
    }
}

TEST_F(SetupTest, SilentModuleShowsCommErrorAndTheRecordsOutputs)
{
    choose("model=6832 address=0x0A range=0x08 value=1.5 do=2\n", 0x0A);
    module_at(0x0A).faults.no_reply = true;
    keys.push_at(clock.now() + 2'000'000'000, key::Esc);
    analog_input_setup(session);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 13, 7, "comm error   ");
    expect_text(f, 39, 7, "0            ");
    expect_text(f, 39, 8, "00000       ");  // no count before the first read
    expect_text(f, 59, 7, "0     ");        // the outputs the search read into the record
    expect_text(f, 59, 8, "1     ");
    expect_text(f, 60, 1, std::string(21, ' '));  // no firmware version either
}

// The output page: Space sends both outputs at once, Down goes to the other output and Up back to DO0;
// with the alarm on the outputs are the alarm's, and the page only rings.
TEST_F(SetupTest, OutputDataPageSendsBothOutputsAndUpGoesToTheFirst)
{
    choose("model=6832 address=0x0A range=0x08 value=1\n", 0x0A);
    take_commands();
    press(
        {key::Right, key::Enter, key::Space, key::Down, key::Space, key::Up, key::Up, key::Space, key::Esc, key::Esc});
    analog_input_setup(session);
    std::vector<std::string> outputs;
    for (const std::string& c : take_commands())
        if (c.rfind("@0ADO", 0) == 0) outputs.push_back(c);
    EXPECT_EQ(outputs, (std::vector<std::string>{"@0ADO01", "@0ADO03", "@0ADO02"}));
    EXPECT_EQ(module_record(0x0A).do_status, 2);

    choose("model=6832 address=0x0A range=0x08 value=1 alarm=momentary high=8 low=-8\n", 0x0A);
    take_commands();
    const int bells = backend.bells;
    press({key::Right, key::Enter, key::Space, key::Esc});
    analog_input_setup(session);
    EXPECT_EQ(backend.bells - bells, 2);
    for (const std::string& c : take_commands()) EXPECT_NE(c.rfind("@0ADO", 0), 0u) << c;
}

}  // namespace

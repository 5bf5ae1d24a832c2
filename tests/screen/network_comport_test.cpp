// The COMport panel: its items, the port and rate lists re-opening the line, the time-out and the
// pre-defined characters.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "link/line.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/comport_panel.hpp"
#include "network/link_settings.hpp"
#include "platform/sim_port.hpp"
#include "platform/trace_port.hpp"
#include "screen/network_fixture.hpp"
#include "unit/temp_dir.hpp"

namespace {

using network_test::NetworkTest;

class ComportTest : public NetworkTest {
protected:
    ComportTest()
    {
        Program.LoopsPerTick = 6037;
        open_current_line();
        opens.clear();
    }

    // The panel item whose value a frame showed highlighted (light grey on black), or -1.
    static int highlighted_item(const screen_test::Frame& f)
    {
        int found = -1;
        for (int item = 0; item < 4; ++item)
            if (f.attr(16, 3 + item) == 0x07) found = item;
        return found;
    }
};

TEST_F(ComportTest, PanelShowsTheSettings)
{
    set_pre_chars("~");
    press(key::Esc);
    communication_settings();
    const auto& f = last_frame();
    expect_text(f, 4, 3, "COM  Port : COM1");
    expect_text(f, 4, 4, "Baudrate  : 9600  ");
    expect_text(f, 4, 5, "Timeout   : 60");
    expect_text(f, 4, 6, "Pre_Chars : ~");
    expect_colours(f, 16, 19, 3, 7, 0);
    expect_colours(f, 4, 15, 4, 0, 7);
    expect_text(f, 3, 25, "Select COM1..COM4 for use with TAVO network COM port");
    expect_text(f, 3, 23, "<UP/DOWN> item select       <ENTER> confirm ");
    EXPECT_EQ(f.cell(2, 2).ch, 0xDA);
    EXPECT_EQ(f.cell(27, 7).ch, 0xD9);
    // Esc closes the panel and puts the screen back.
    expect_text(4, 3, std::string(16, ' '));
}

TEST_F(ComportTest, EachItemHighlightsItsFixedWidthValueAndHelpLine)
{
    Program.LoopsPerTick = 100000;
    set_pre_chars("~");
    struct Case {
        int item;
        const char* shown;
        const char* help;
    };
    const Case cases[] = {
        {0, "COM1", "Select COM1..COM4 for use with TAVO network COM port"},
        {1, "9600  ", "Select the TAVO network baud rate"},
        {2, "1000    ", "Select the TAVO network timeout count setting"},
        {3, "~       ", "Set the TAVO network pre_defined chars"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        backend.frames.clear();
        for (int i = 0; i < c.item; ++i) press(key::Down);
        press(key::Esc);
        communication_settings();
        const auto& f = last_frame();
        const int end = 16 + int(std::strlen(c.shown)) - 1;
        expect_text(f, 16, 3 + c.item, c.shown);
        expect_colours(f, 16, end, 3 + c.item, 7, 0);
        EXPECT_EQ(f.text(25, 3, 2 + int(std::strlen(c.help))), c.help);
        // The item left behind is written again in the same form, black on light grey.
        if (c.item > 0) expect_colours(f, 16, 16 + int(std::strlen(cases[c.item - 1].shown)) - 1, 2 + c.item, 0, 7);
    }
}

TEST_F(ComportTest, ShorterTimeoutOverwritesTheLongerOne)
{
    Program.LoopsPerTick = 100000;
    press({key::Down, key::Down, key::Enter});
    type("80");
    press({key::Enter, key::Esc});
    communication_settings();
    EXPECT_EQ(Program.LoopsPerTick, 8000);
    const auto& f = last_frame();
    expect_text(f, 16, 5, "80      ");
    expect_colours(f, 16, 23, 5, 0, 7);
}

struct TimeoutCase {
    const char* typed;
    int loops_after;
};

class TimeoutTest : public ::testing::TestWithParam<TimeoutCase>, public network_test::NetworkFixture {};

TEST_P(TimeoutTest, TypedValueSetsLoopsPerTickWithinItsRange)
{
    Program.LoopsPerTick = 6037;
    press({key::Down, key::Down, key::Enter});
    type(GetParam().typed);
    press({key::Enter, key::Esc});
    communication_settings();
    EXPECT_EQ(Program.LoopsPerTick, GetParam().loops_after);
}

INSTANTIATE_TEST_SUITE_P(Values, TimeoutTest,
                         ::testing::Values(TimeoutCase{"80", 8000}, TimeoutCase{"1", 6037}, TimeoutCase{"2500", 6037},
                                           TimeoutCase{"2", 200}, TimeoutCase{"1000", 100000},
                                           TimeoutCase{"\b\b", 6037}, TimeoutCase{"-5", 6037},
                                           // Enter on the field as offered keeps it in hundreds.
                                           TimeoutCase{"", 6000}));

TEST_F(ComportTest, TimeoutFieldOffersTheCurrentValue)
{
    press({key::Down, key::Down, key::Enter});
    press({key::Esc, key::Esc});
    communication_settings();
    EXPECT_EQ(Program.LoopsPerTick, 6037);
    // The editor's frame: "60" in white on red at (16, 5), eight wide.
    bool seen = false;
    for (const auto& f : backend.frames)
        if (f.text(5, 16, 23) == "60      " && (f.attr(16, 5) & 0x7F) == 0x4F) seen = true;
    EXPECT_TRUE(seen);
}

TEST_F(ComportTest, EnterMovesToTheNextItemAndUpWraps)
{
    // Up on the first item; Enter on Pre_Chars (accepting the field) goes back to the first.
    press({key::Up, key::Enter, key::Enter, key::Esc});
    communication_settings();
    std::vector<int> seen;
    for (const auto& f : backend.frames) {
        const int item = highlighted_item(f);
        if (item >= 0 && (seen.empty() || seen.back() != item)) seen.push_back(item);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 0}));
    // Enter on the port (its list left with Esc) moves to the rate.
    backend.frames.clear();
    press({key::Enter, key::Esc, key::Esc});
    communication_settings();
    EXPECT_EQ(highlighted_item(backend.frames.back()), 1);
}

TEST_F(ComportTest, PortThatCannotBeOpenedRingsAndKeepsTheOldPort)
{
    // COM2 is held by another program, COM3 is absent; the list stays open after each.
    press({key::Enter, key::Down, key::Enter, key::Down, key::Enter, key::Esc, key::Esc});
    communication_settings();
    EXPECT_EQ(backend.bells, 6);
    EXPECT_EQ(Program.link.com_port, 0);
    EXPECT_TRUE(line_is_open());
    EXPECT_EQ(opens, (std::vector<std::string>{"/dev/held@9600", "sim1@9600", "/dev/absent@9600", "sim1@9600"}));
    // Why COM2 failed, on the help line while the list waited for the next key.
    EXPECT_TRUE(frame_showed(3, 25, std::string("COM2: /dev/held: ") + kBusyReason));
    EXPECT_TRUE(frame_showed(3, 25, "COM3: /dev/absent: No such file or directory"));
    EXPECT_TRUE(frame_showed(17, 6, "COM2"));  // the list was still open
}

TEST_F(ComportTest, PortThatOpensClosesTheList)
{
    press({key::Enter, key::Up, key::Enter, key::Esc});
    communication_settings();
    EXPECT_EQ(Program.link.com_port, 3);
    EXPECT_EQ(opens, (std::vector<std::string>{"sim4@9600"}));
    EXPECT_EQ(backend.bells, 0);
    EXPECT_TRUE(frame_showed(4, 3, "COM  Port : COM4"));
}

TEST_F(ComportTest, RateChangeReopensTheLine)
{
    press({key::Down, key::Enter, key::Down, key::Enter, key::Esc});
    communication_settings();
    EXPECT_EQ(Program.link.baud_index, 7);
    EXPECT_EQ(opens, (std::vector<std::string>{"sim1@19200"}));
    EXPECT_TRUE(frame_showed(16, 4, "19200 "));
    // The list, while it waited: eight rates, the current one highlighted.
    EXPECT_TRUE(frame_showed(17, 6, "1200  "));
    EXPECT_TRUE(frame_showed(17, 13, "115200"));
}

TEST_F(ComportTest, RateChangeOverRawTcpSaysOnceThatTheServerKeepsItsRate)
{
    const std::string note = "tcp: the server's own line rate is not changed (rfc2217:HOST:PORT is)";
    const test_files::ScopedTempDir dir{"comport"};
    const std::string trace = dir.file("raw_rate.trace");
    struct Case {
        const char* path;
        int notes;
    };
    // The raw server last: the note is said once a run, and the others must not have used it up.
    const Case cases[] = {{"rfc2217:server:4001", 0}, {"sim1", 0}, {"tcp:server:4001", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Link.ComPaths[0] = c.path;
        platform::set_port_opener(
            [this](const std::string&, long baud, std::string&) { return platform::make_sim_port(*net, baud); });
        ASSERT_TRUE(platform::set_trace_file(trace));
        backend.frames.clear();
        // 19200, then the same 19200 again, then 38400: two changes, and one choice that is none.
        press({key::Down, key::Enter, key::Down, key::Enter, key::Up, key::Enter, key::Enter, key::Up, key::Enter,
               key::Down, key::Enter, key::Esc});
        communication_settings();
        platform::set_trace_file("");
        EXPECT_EQ(Program.link.baud_index, 8);
        std::stringstream text;
        text << std::ifstream(trace).rdbuf();
        int in_trace = 0;
        for (auto at = text.str().find(note); at != std::string::npos; at = text.str().find(note, at + 1)) ++in_trace;
        EXPECT_EQ(in_trace, c.notes);
        int on_help_line = 0;
        for (const auto& f : backend.frames) on_help_line += f.text(25, 3, 2 + int(note.size())) == note;
        EXPECT_EQ(on_help_line > 0, c.notes > 0);
        Program.link.baud_index = 6;
    }
}

TEST_F(ComportTest, RateThatCannotBeOpenedOnThePortMovesToCom1)
{
    Program.link.com_port = 1;
    press({key::Down, key::Enter, key::Up, key::Enter, key::Esc});
    communication_settings();
    EXPECT_EQ(Program.link.baud_index, 5);
    EXPECT_EQ(Program.link.com_port, 0);
    EXPECT_EQ(opens, (std::vector<std::string>{"/dev/held@4800", "sim1@4800"}));
    EXPECT_EQ(backend.bells, 0);
}

TEST_F(ComportTest, EscInAListChangesNothing)
{
    press({key::Enter, key::Down, key::Esc, key::Enter, key::Down, key::Esc, key::Esc});
    communication_settings();
    EXPECT_EQ(Program.link.com_port, 0);
    EXPECT_EQ(Program.link.baud_index, 6);
    EXPECT_TRUE(opens.empty());
}

TEST_F(ComportTest, PreCharsAreEditedAndEscKeepsThem)
{
    press({key::Up, key::Enter});
    type("AB");
    press(key::Enter);
    press({key::Up, key::Enter});
    type("ZZ");
    press({key::Esc, key::Esc});
    communication_settings();
    EXPECT_EQ(Link.PreChars, "AB");
    EXPECT_TRUE(frame_showed(16, 6, "AB      "));
    EXPECT_TRUE(opens.empty());  // the line is not re-opened for them
}

TEST_F(ComportTest, PreCharsTakeEightCharactersAtMost)
{
    press({key::Up, key::Enter});
    type("123456789");
    press({key::Enter, key::Esc});
    communication_settings();
    EXPECT_EQ(Link.PreChars, "12345678");
}

}  // namespace

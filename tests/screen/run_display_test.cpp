// The run display against the simulated network: a row of every family with its columns and
// colours, the limit and failure texts, the page keys, and a module that falls silent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/run_display.hpp"
#include "display/run_rules.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/module_list.hpp"
#include "screen/tools_fixture.hpp"

namespace {

using platform::Nanos;
using tools_test::ToolsTest;

constexpr Nanos kSecond = 1'000'000'000;

// The page as the search would leave it, written by hand so that only the display is under test.
ModuleRecord& listed(int n, int address, const char* name, int range, int format = 0)
{
    ModuleRecord& r = module_record(address);
    r = ModuleRecord{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.model_code = std::int16_t(model_code_of(name));
    r.range_code = std::int16_t(range);
    r.data_format = std::int16_t(format);
    r.present = 1;
    Program.list_pages[std::size_t(n / kListPageSize)][std::size_t(n % kListPageSize)] = std::int16_t(address);
    Program.module_count = std::max(Program.module_count, n + 1);
    Program.modules_found = 1;
    return r;
}

// One module of every family, each with a fixed signal.
constexpr const char* kEveryFamily =
    "model=6831 address=0x01 range=0x04 value=0.9 alarm=momentary high=0.8 low=0.1\n"
    "model=6832 address=0x02 range=0x08 value=over\n"
    "model=6833 address=0x20 range=0x20 format=0x03 value=0\n"
    "model=6834D address=0x34 range=0x08 value=2.5 alarm=latch high=5 low=3\n"
    "model=6836 address=0x36 range=0x05 value=1.25\n"
    "model=6837 address=0x37 range=0x08 mask=0x08 value=1.25\n"
    "model=6841 address=0x41 range=0x30 output=12.5\n"
    "model=6844 address=0x44 ch0.range=0x31 ch0.output=8\n"
    "model=6870 address=0x70 do=0x81 di=0x05\n"
    "model=6878 address=0x78 do=0x05\n"
    "model=6890 address=0x90 range=0x51 freq0=1234\n"
    "model=6890 address=0x91 range=0x50 count0=42 running0=off alarm=3\n"
    "model=7800 address=0xC8 slot0=7837 slot0.mask=0x04 slot0.ch2.value=3.5\n"
    "model=7800 address=0xC9 slot0=7871\n"
    "model=6831 address=0x12 range=0x05 value=1.0 init=on\n"
    "model=6832 address=0xFF range=0x0D format=0x02 value=0 checksum=on\n";

void list_every_family()
{
    listed(0, 0x01, "6831", 0x04);
    listed(1, 0x02, "6832", 0x08);
    listed(2, 0x20, "6833", 0x20, 3);
    listed(3, 0x34, "6834D", 0x08);
    listed(4, 0x36, "6836", 0x05);
    listed(5, 0x37, "6837", 0x08);
    listed(6, 0x41, "6841", 0x30);
    listed(7, 0x44, "6844", 0x31);
    listed(8, 0x70, "6870", 0x40);
    listed(9, 0x78, "6878", 0x40).io_subtype = 1;
    listed(10, 0x90, "6890", 0x51);
    listed(11, 0x91, "6890", 0x50);
    ModuleRecord& base = listed(12, 0xC8, "7800", 0x53);
    base.slot_type[0] = 0x37, base.slot_range[0] = 0x08;
    listed(13, 0xC9, "7800", 0x53).slot_type[0] = 0x71;
    listed(14, 0x12, "6831", 0x05).answers_at_00 = 1;
    ModuleRecord& hex = listed(15, 0xFF, "6832", 0x0D, 2);
    hex.checksum = 1;
}

int row_of(int entry) { return 6 + entry; }

class RunDisplayTest : public ToolsTest {
protected:
    // Runs the display until Esc arrives at `at`.
    void run_until(Nanos at)
    {
        keys.push_at(at, key::Esc);
        EXPECT_EQ(run_display(), 0);
    }
    void expect_number(int x, int y, int width, double value, double tolerance,
                       screen_test::Where w = screen_test::Where::current())
    {
        const std::string text = row_text(y, x, x + width - 1);
        EXPECT_NEAR(std::atof(text.c_str()), value, tolerance)
            << "\"" << text << "\" at (" << x << ", " << y << "), seen from line " << w.line();
    }
    // What the network last answered to a command (checksum digits included in the command).
    std::string last_reply(const std::string& command) const
    {
        std::string reply, line;
        std::size_t n = 0;
        for (char c : tap.sent) {
            if (c != '\r') {
                line.push_back(c);
                continue;
            }
            if (line == command && n < tap.replies.size()) reply = tap.replies[n];
            line.clear();
            ++n;
        }
        EXPECT_FALSE(reply.empty()) << command << " was never answered";
        return reply;
    }
    // The DI/Counter column as the module's last @AADI (DI byte) and @AARE (event count) replies give it.
    std::string counter_column(const char* address) const
    {
        const std::string di = last_reply(std::string("@") + address + "DI");
        const std::string re = last_reply(std::string("@") + address + "RE");
        if (di.size() < 8 || re.size() < 8) return "?";
        char shown[32];
        std::snprintf(shown, sizeof shown, " %1ld /%5ld  ", std::strtol(di.substr(6, 2).c_str(), nullptr, 16),
                      std::strtol(re.substr(3, 5).c_str(), nullptr, 10));
        return shown;
    }
    // The ten digits of a counter module's last #AAN reply.
    std::string counter_value(const std::string& command) const
    {
        const std::string r = last_reply(command);
        if (r.size() < 9 || r[0] != '>') return "?";
        char shown[16];
        std::snprintf(shown, sizeof shown, "%010lu", std::strtoul(r.substr(1, 8).c_str(), nullptr, 16));
        return shown;
    }
};

TEST_F(RunDisplayTest, EveryFamilyWritesItsColumns)
{
    use_network(kEveryFamily);
    list_every_family();
    run_until(clock.now() + 20 * kSecond);

    // 6831: four decimals on the 1 V range; momentary alarm above its high limit: DO1 and HIGH in red.
    expect_text(3, row_of(0), "  1(01H) 6831   ");
    expect_text(18, row_of(0), "  0.9000  V   ");
    expect_text(33, row_of(0), counter_column("01"));
    expect_text(44, row_of(0), " 0   1  HIGH");
    expect_colours(44, 51, row_of(0), 15, 1);
    expect_colours(52, 55, row_of(0), 15, 4);
    expect_text(59, row_of(0), "+/-1V               ");
    // 6832 over range: the text in the value column, the alarm (off) and counter columns still filled.
    expect_text(18, row_of(1), "over limit");
    expect_text(44, row_of(1), " 0   0        ");
    expect_text(33, row_of(1), counter_column("02"));
    // 6833 in ohms: two decimals and the ohm sign; no alarm or counter columns.
    expect_text(18, row_of(2), "  100.00  \xEA  ");
    expect_text(33, row_of(2), std::string(25, ' '));
    expect_text(59, row_of(2), "PT/.00385 +/-100    ");
    // 6834D below its low limit, latching: DO0 and LOW in red.
    expect_text(18, row_of(3), "   2.500  V   ");
    expect_text(44, row_of(3), " 1   0  LOW ");
    expect_colours(52, 55, row_of(3), 15, 4);
    expect_text(33, row_of(3), counter_column("34"));
    // 6836: its own status read fills the alarm column; it has no counter.
    expect_text(18, row_of(4), "  1.2500  V   ");
    expect_text(44, row_of(4), " 0   0        ");
    expect_text(33, row_of(4), std::string(10, ' '));
    // 6837: the lowest enabled channel, then its value from column 20.
    expect_text(18, row_of(5), "3    1.250  V ");
    // Output modules: the measured output of the 6841, channel 0 of the 6844.
    expect_number(18, row_of(6), 10, 12.5, 0.01);
    expect_text(28, row_of(6), "mA");
    expect_number(18, row_of(7), 10, 8.0, 0.01);
    expect_text(28, row_of(7), "mA");
    // Digital modules by sub-type: outputs and inputs of the 6870, the relays of the 6878.
    // (the unit column is written over the 14-character data field)
    expect_text(18, row_of(8), "  81 05   HEX ");
    expect_text(18, row_of(9), "  05      HEX ");
    expect_text(59, row_of(9), "Relay output        ");
    // Counter modules: frequency with Hz and no alarm; counter mode with its alarm column.
    expect_text(18, row_of(10), counter_value("#900"));  // 1234 Hz over a gate time
    expect_number(18, row_of(10), 10, 1234, 20);
    expect_text(28, row_of(10), "Hz  ");
    expect_text(44, row_of(10), std::string(14, ' '));
    expect_text(18, row_of(11), "0000000042");
    // Both counters' alarms on (state 3), neither count at its limit: on, no output, no text.
    expect_text(44, row_of(11), " 0   0       ");
    // Base units: an input card's lowest enabled channel; a card the display does not read.
    expect_text(18, row_of(12), "     3.500      ");
    expect_text(59, row_of(12), "Slot 0 TAVO-7837");
    expect_text(18, row_of(13), std::string(40, ' '));
    expect_text(59, row_of(13), "Slot 0 TAVO-7871");
    // The INIT* module shows its own address; the hexadecimal module its word and HEX.
    expect_text(3, row_of(14), " 18(12H) 6831   ");
    expect_text(18, row_of(14), "  1.0000  V   ");
    expect_text(3, row_of(15), "255(FFH) 6832   ");
    expect_text(18, row_of(15), "    0000  HEX");
    // Everything but the alarm texts white on blue.
    for (int e = 1; e < 16; ++e)
        if (e != 3) expect_colours(3, 78, row_of(e), 15, 1);
}

TEST_F(RunDisplayTest, EachFamilyIsAskedWithItsOwnCommands)
{
    use_network(kEveryFamily);
    list_every_family();
    module_record(0x90).led_config = 1;  // a 6890D showing counter 1
    module_record(0x90).range_code = 0x51;
    run_until(clock.now() + kSecond);
    std::vector<std::string> sent = take_commands();
    ASSERT_GE(sent.size(), 20u);
    // One sweep, in row order; checksum digits where the record asks for them.
    const std::vector<std::string> sweep = {"#01",    "@01DI",   "@01RE", "#02",   "@02DI", "@02RE", "#20",
                                            "#34",    "@34DI",   "@34RE", "#36",   "@36DI", "$376",  "#373",
                                            "$418",   "$4460",   "$706",  "$786",  "#901",  "#910",  "@91DI",
                                            "$C8S06", "#C8S0C2", "#00",   "@00DI", "@00RE", "#FFAF"};
    sent.resize(sweep.size());
    EXPECT_EQ(sent, sweep);
    EXPECT_EQ(take_commands().size(), 0u);
}

TEST_F(RunDisplayTest, FailuresShowInTheirColumnsAndTheSweepGoesOn)
{
    // The 6831 answers its first sweep and one more command, then falls silent.
    use_network(
        "model=6831 address=0x01 range=0x04 value=0.5 fault=silent-after:4\n"
        "model=6832 address=0x02 range=0x08 value=under\n"
        "model=6841 address=0x41 range=0x30 fault=no-reply\n"
        "model=6870 address=0x70 fault=no-reply\n");
    listed(0, 0x01, "6831", 0x04);
    listed(1, 0x02, "6832", 0x08);
    listed(2, 0x41, "6841", 0x30);
    listed(3, 0x70, "6870", 0x40);
    listed(4, 0x05, "6831", 0x04);  // not on the network at all
    run_until(clock.now() + 10 * kSecond);
    const auto& frames = backend.frames;
    // The first sweep's frame after row 0, and the second sweep's after its row 0.
    ASSERT_GT(frames.size(), 20u);
    expect_text(frames[0], 18, row_of(0), "  0.5000  V   ");
    expect_text(frames[16], 18, row_of(0), "  0.5000  V   ");
    expect_text(frames[16], 45, row_of(0), " comm error");
    expect_text(frames[16], 33, row_of(0), "comm error");
    // Later sweeps: every column of the silent module failed; the others carry on.
    expect_text(18, row_of(0), "comm error");
    expect_text(18, row_of(1), "under limit");
    expect_text(18, row_of(2), " comm error  ");
    expect_text(18, row_of(3), " comm error  ");
    expect_text(18, row_of(4), "comm error");
    expect_text(45, row_of(4), " comm error");
    expect_text(3, row_of(5), std::string(54, ' '));
    EXPECT_GE(take_commands().size(), 3u * 9u);  // three sweeps at least, whatever failed
}

TEST_F(RunDisplayTest, ScreenOnEntryAndEmptyRows)
{
    use_network("model=6832 address=0x02 range=0x08 value=1.5\n");
    listed(0, 0x02, "6832", 0x08);
    paint_pattern();
    run_until(clock.now() + kSecond);
    expect_text(3, 4, "Address  Model    Data   Unit DI/Counter DO   /  Alarm        Remark       ");
    expect_text(3, 5, "Dec(Hex)         (Ch0)                   DO0 DO1                           ");
    expect_colours(3, 10, 4, 0, 3);
    expect_colours(11, 11, 4, 0, 1);  // the gaps between headings cleared black on blue
    expect_colours(59, 78, 5, 0, 3);
    expect_text(3, 25, "Display Input/output data from TAVO modules");
    expect_text(3, 23, "<PGUP> previous page     <PGDN> next page ");
    expect_text(3, 24, "<ESC> exit");
    for (int e = 1; e < 16; ++e) {
        expect_text(3, row_of(e), std::string(76, ' '));
        expect_colours(3, 78, row_of(e), 15, 1);
    }
    // The frame and the menu bar were the main screen's, left as they were.
    EXPECT_NE(char_at(1, 1), ' ');
    EXPECT_NE(char_at(2, 3), ' ');
}

TEST_F(RunDisplayTest, PageKeysChangeThePageAndRestartTheSweep)
{
    std::string network;
    for (int n = 0; n < 17; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "model=6832 address=0x%02X range=0x08 value=%.1f\n", n + 1, n * 0.5);
        network += line;
        listed(n, n + 1, "6832", 0x08);
    }
    use_network(network);
    const Nanos t0 = clock.now();
    keys.push_at(t0 + 2 * kSecond, key::PgUp);  // on the first page: only the restart
    keys.push_at(t0 + 4 * kSecond, key::PgDn);
    keys.push_at(t0 + 6 * kSecond, key::PgDn);  // on the last page: only the restart
    run_until(t0 + 8 * kSecond);
    EXPECT_EQ(Program.list_page, 1);
    expect_text(3, row_of(0), " 17(11H) 6832   ");
    expect_number(18, row_of(0), 10, 8.0, 0.001);
    for (int e = 1; e < 16; ++e) expect_text(3, row_of(e), std::string(54, ' '));
    expect_text(26, 1, "Run");
    expect_colours(26, 28, 1, 7, 0);
    expect_text(3, 25, "Now it is continue to scan data...");
    expect_text(3, 23, "<PGUP> previous page     <PGDN> next page ");
    expect_text(3, 4, "Address ");
    EXPECT_EQ(char_at(2, 3), 0xC9);
    // After every key the next row read is the first of the page on show (the row under way when
    // the key came finishes first).
    const auto times = tap.cr_times;
    const auto sent = take_commands();
    auto first_after = [&](Nanos t) {
        for (std::size_t i = 0; i < times.size(); ++i)
            if (times[i] > t && sent[i][0] == '#') return sent[i];
        return std::string();
    };
    EXPECT_EQ(first_after(t0 + 2 * kSecond).substr(0, 3), "#01");
    EXPECT_EQ(first_after(t0 + 4 * kSecond).substr(0, 3), "#11");
    EXPECT_EQ(first_after(t0 + 6 * kSecond).substr(0, 3), "#11");
}

TEST_F(RunDisplayTest, NoEnabledChannelOrNothingToReadNeverSpins)
{
    // A multi-channel module without an enabled channel, and a base unit whose card is not read.
    use_network("model=6837 address=0x37 range=0x08 mask=0x00\nmodel=7800 address=0xC9 slot0=7871\n");
    listed(0, 0x37, "6837", 0x08);
    listed(1, 0xC9, "7800", 0x53).slot_type[0] = 0x71;
    run_until(clock.now() + kSecond);
    std::vector<std::string> sent = take_commands();
    ASSERT_FALSE(sent.empty());
    for (const auto& c : sent) EXPECT_EQ(c, "$376");  // the channel mask, and nothing else
    expect_text(18, row_of(0), std::string(15, ' '));
    expect_text(18, row_of(1), std::string(26, ' '));
    // A page of the base unit alone sends nothing at all: about ten sweeps a second, not thousands.
    Program.list_pages[0][0] = 0xC9;
    Program.module_count = 1;
    const std::size_t before = backend.presented;
    run_until(clock.now() + kSecond);
    EXPECT_TRUE(take_commands().empty());
    EXPECT_LT(backend.presented - before, 16u * 12u) << "sweeps without a wait";
}

TEST_F(RunDisplayTest, AChannelMaskReadWaitsAsLongAsTheReadBeforeIt)
{
    // The mask read of a multi-channel row has no count of its own: the first of a display waits the
    // count in force (2: 18 ms), a later one as long as the row before it last waited (the 6831's
    // event count, 20: 126 ms). The 6837's first reply leaves 60 ms after its command.
    struct Case {
        const char* what;
        bool after_6831;
        const char* channel_column;  // the 6837's row as the first sweep leaves it
    };
    const Case cases[] = {
        {"first row of the display", false, "comm error"},
        {"after a row that waited 20", true, "1.250  V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        use_network(std::string(c.after_6831 ? "model=6831 address=0x01 range=0x04 value=0.5\n" : "") +
                    "model=6837 address=0x37 range=0x08 mask=0x08 value=1.25 fault=late:60\n");
        Program.module_count = 0;
        int n = 0;
        if (c.after_6831) listed(n++, 0x01, "6831", 0x04);
        listed(n, 0x37, "6837", 0x08);
        backend.frames.clear();
        run_until(clock.now() + kSecond / 2);
        const int y = row_of(n);
        const screen_test::Frame* first = nullptr;
        for (const auto& f : backend.frames)
            if (f.text(y, 18, 40) != std::string(23, ' ')) {
                first = &f;
                break;
            }
        ASSERT_TRUE(first);
        const std::string expected = c.channel_column;
        EXPECT_NE(first->text(y, 20, 20 + int(expected.size()) + 4).find(expected), std::string::npos)
            << "'" << first->text(y, 18, 40) << "'";
    }
}

TEST_F(RunDisplayTest, AlarmColumnCoversExactlyItsText)
{
    struct Case {
        const char* what;
        AlarmState alarm;
        int x;
        const char* text;
        bool red;
    };
    const Case cases[] = {
        {"alarm off", {true, 0, 2, 0}, 44, " 0   1        ", false},
        {"on, no output", {true, 1, 0, 0}, 44, " 0   0       ", false},
        {"on, DO 1", {true, 1, 1, 0}, 44, " 1   0  LOW ", true},
        {"on, DO 2", {true, 1, 2, 0}, 44, " 0   1  HIGH", true},
        {"on, DO 3", {true, 1, 3, 0}, 44, " 1   1  HIGH", true},
        {"no reply", {false, 0, 0, 0}, 45, " comm error", false},
    };
    const RunRow row{6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        row.text(40, std::string(30, 'x'));
        alarm_rule(row, c.alarm, "LOW ", "HIGH");
        const int end = c.x + int(std::strlen(c.text));
        expect_text(c.x - 1, 6, "x");
        expect_text(c.x, 6, c.text);
        expect_text(end, 6, "x");  // nothing written past the text
        if (c.red) {
            expect_colours(44, 51, 6, 15, 1);
            expect_colours(52, 55, 6, 15, 4);
        } else {
            expect_colours(40, 69, 6, 15, 1);
        }
    }
}

// A counter module's alarm texts: DO 1 is its high alarm, DO 2 or 3 its high-high alarm.
TEST_F(RunDisplayTest, CounterAlarmTextFollowsTheOutputs)
{
    struct Case {
        const char* what;
        const char* model;
        const char* settings;  // counters stopped, so that the outputs stay as set
        const char* text;
        bool red;
    };
    const Case cases[] = {
        {"counter 0 at its limit", "6890", "count0=150 limit0=100 alarm=1", " 1   0  HIGH", true},
        {"counter 1 at its limit", "6890", "count1=300 limit1=200 alarm=2", " 0   1  HIHI", true},
        {"both at their limits", "6890", "count0=150 limit0=100 count1=300 limit1=200 alarm=3", " 1   1  HIHI", true},
        {"alarms on, below the limits", "6890", "count0=50 limit0=100 alarm=3", " 0   0       ", false},
        {"alarms off", "6890", "count0=150 limit0=100 alarm=0 do=2", " 0   1        ", false},
        {"momentary, high", "6890D", "count0=150 limit0=100 limit1=200 alarm=momentary", " 1   0  HIGH", true},
        {"latching, high-high", "6890D", "count0=250 limit0=100 limit1=200 alarm=latch", " 1   1  HIHI", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ", " + c.what);
        use_network(std::string("model=") + c.model + " address=0x91 range=0x50 running0=off running1=off " +
                    c.settings + "\n");
        listed(0, 0x91, c.model, 0x50);
        run_until(clock.now() + kSecond);
        expect_text(44, row_of(0), c.text);
        expect_colours(44, 51, row_of(0), 15, 1);
        if (c.red) expect_colours(52, 55, row_of(0), 15, 4);
        else expect_colours(44, 61, row_of(0), 15, 1);
    }
}

// The module list and the run display read one counter's alarm state alike: on in one is on in the
// other, and only the 6890D knows a latching alarm.
TEST_F(RunDisplayTest, CounterAlarmStateAgreesWithTheModuleList)
{
    struct Case {
        const char* what;
        const char* module;
        const char* list;  // the alarm status in the list line
        const char* run;   // the run display's alarm column
    };
    const Case cases[] = {
        {"6890, alarms off", "model=6890 alarm=0", "Disable  ", " 0   0        "},
        {"6890, counter 0's alarm on", "model=6890 count0=150 limit0=100 alarm=1", "Momentary", " 1   0  HIGH"},
        {"6890, counter 1's alarm on", "model=6890 alarm=2", "Momentary", " 0   0       "},
        {"6890, both alarms on", "model=6890 count0=150 limit0=100 alarm=3", "Momentary", " 1   0  HIGH"},
        {"6890D, latching", "model=6890D count0=150 limit0=100 limit1=200 alarm=latch", "Latch    ", " 1   0  HIGH"},
        {"6890D, momentary", "model=6890D alarm=momentary", "Momentary", " 0   0       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_module_table();
        use_network(std::string(c.module) + " address=0x91 range=0x50 running0=off running1=off\n");
        search(0x91);
        ASSERT_EQ(Program.module_count, 1);
        ASSERT_EQ(list_address(0), 0x91);
        EXPECT_EQ(module_line_text(0x91).substr(21, 9), c.list);
        run_until(clock.now() + kSecond);
        expect_text(44, row_of(0), c.run);
    }
}

TEST_F(RunDisplayTest, FormatsByRecord)
{
    struct Case {
        const char* name;
        int range, format, scaling;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"6831", 0x00, 0, 0, 1.5, "   1.500      "},    {"6831", 0x0F, 0, 0, 300.25, "   300.2      "},
        {"6833", 0x2C, 0, 0, 20.5, "   20.50      "},   {"6831", 0x07, 0, 0, 1.0, ""},
        {"6831", 0x04, 1, 0, 50.0, "   50.00      "},   {"6833", 0x2A, 3, 0, 10.25, "  10.250      "},
        {"6833", 0x29, 3, 0, 10.25, "   10.25      "},  {"6832", 0x08, 2, 0, 5.0, ""},
        {"6834D", 0x08, 2, 1, 123.25, " 123.2500    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " range " + std::to_string(c.range));
        ModuleRecord& r = listed(0, 0x10, c.name, c.range, c.format);
        r.scaling_on = std::int16_t(c.scaling);
        EXPECT_EQ(format_run_value(0x10, c.value), c.text);
    }
    ModuleRecord& base = listed(0, 0x10, "7800", 0x53);
    base.slot_range[0] = 0x0F;  // the base unit's decimals come from slot 0
    EXPECT_EQ(format_run_value(0x10, 12.34), "    12.3      ");
}

}  // namespace

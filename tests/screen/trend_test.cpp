// The trend of a module's main value: the chart's exact cells for readings with a gap and alarm
// limits, the bounded history, and T on the Run display and back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "display/run_display.hpp"
#include "display/run_rules.hpp"
#include "display/trend_view.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/module_list.hpp"
#include "screen/screen_fixture.hpp"
#include "screen/tools_fixture.hpp"
#include "shell/toolkit.hpp"

namespace {

using screen_test::Frame;
using screen_test::printable;
using screen_test::ScreenTest;

RunReading reading(double v)
{
    RunReading r;
    r.set(v, "V");
    return r;
}

// A default-made reading is not valid, which is how a sweep without an answer enters the history.
RunReading gap() { return RunReading{}; }

class TrendTest : public ScreenTest {
protected:
    // Module 01 is written straight into the table, so the chart has a name, a range and two alarm
    // limits without a search or a simulated line.
    TrendTest()
    {
        clear_module_table();
        ModuleRecord& r = module_record(0x01);
        std::snprintf(r.name, sizeof r.name, "6831");
        r.model_code = std::int16_t(model_code_of("6831"));
        r.range_code = 0x04;  // +/-1V, four decimals
        r.present = 1;
        r.alarm_enabled = 1;
        r.high_alarm = 0.8f;
        r.low_alarm = 0.1f;
    }
    // The table is shared by the whole program, so the record must not stay behind for the next
    // test.
    ~TrendTest() override { clear_module_table(); }
};

TEST_F(TrendTest, ChartOfReadingsWithAGapAndLimits)
{
    RunHistory h;
    // The gap takes a column of its own but stays out of the figures: the minimum is 0.0, the
    // maximum 1.0, and the last reading 0.25.
    for (const RunReading& r : {reading(0.0), reading(0.5), gap(), reading(1.0), reading(0.25)}) h.add(0x01, r);
    draw_trend(0x01, h.track(0x01));

    expect_text(1, 1, " Trend     1(01H)  6831");
    expect_text(59, 1, "+/-1V               ");
    expect_text(3, 2, "Last 0.2500 V     Min 0.0000     Max 1.0000");
    expect_text(3, 3, "Scale 0.0000 to 1.0000 V     High limit 0.8000     Low limit 0.1000");

    // Scale 0..1 in 40 half cells; the five sweeps take columns 76..80, the gap is column 78. High
    // limit 0.8 is half level 32 (row 8), low limit 0.1 half level 5 (row 21).
    const std::string B = "\xDB", H = "\xDC", L = "\xC4", _ = " ";
    struct Row {
        int y;
        std::string left;  // columns 1..75, each this
        std::string last;  // columns 76..80
        bool limit;
    };
    // Rows 4 to 23 hold 40 half cells, counted from 1 at the bottom, and the bars fit 1 + 39 x
    // value, rounded. So 0.0 still shows one half cell in row 23, 0.25 fills 11 (row 18 half, 19
    // to 23 full), 0.5 fills 21 (row 13 half, 14 to 23 full) and 1.0 fills 40. A limit line runs
    // through empty columns and the gap, but a bar hides it.
    const Row rows[] = {
        {4, _, _ + _ + _ + B + _, false},  {7, _, _ + _ + _ + B + _, false},  {8, L, L + L + L + B + L, true},
        {12, _, _ + _ + _ + B + _, false}, {13, _, _ + H + _ + B + _, false}, {14, _, _ + B + _ + B + _, false},
        {17, _, _ + B + _ + B + _, false}, {18, _, _ + B + _ + B + H, false}, {19, _, _ + B + _ + B + B, false},
        {20, _, _ + B + _ + B + B, false}, {21, L, L + B + L + B + B, true},  {22, _, _ + B + _ + B + B, false},
        {23, _, H + B + _ + B + B, false},
    };
    for (const Row& r : rows) {
        std::string want;
        for (int x = 1; x <= 75; ++x) want += r.left;
        want += r.last;
        EXPECT_EQ(printable(row_text(r.y, 1, 80)), printable(want)) << "row " << r.y;
        if (r.limit) expect_colours(1, 80, r.y, 14, 1);  // the lines, and the bars where they cross
        else expect_colours(1, 80, r.y, 15, 1);
    }
    expect_text(3, 23 + 1, "<UP/DOWN> previous / next module     <ESC> back to the Run display");
    expect_text(3, 25, "Trend: one column a sweep, the newest at the right");
}

TEST_F(TrendTest, LimitsOnlyWhereTheModuleHasThemOnTheReadingsScale)
{
    struct Case {
        const char* name;
        int enabled, format, scaling;
        const char* model;
        bool drawn;
    };
    // Each refused case differs from a drawn one in a single respect: the alarm is off, the data
    // format is not 0, scaling is on, or the model is another one. Limits on a different scale
    // from the readings would put the lines at a wrong height.
    const Case cases[] = {
        {"6831 alarm on", 1, 0, 0, "6831", true},     {"6831 alarm off", 0, 0, 0, "6831", false},
        {"6831 in % of FSR", 1, 1, 0, "6831", false}, {"6834D scaled", 1, 0, 1, "6834D", false},
        {"6834D unscaled", 1, 0, 0, "6834D", true},   {"6837 has none", 1, 0, 0, "6837", false},
    };
    for (const Case& c : cases) {
        // The same record serves every case, so each field that decides the result is written
        // again on each pass; the limits themselves stay as the constructor set them.
        ModuleRecord& r = module_record(0x01);
        std::snprintf(r.name, sizeof r.name, "%s", c.model);
        r.model_code = std::int16_t(model_code_of(c.model));
        r.alarm_enabled = std::int16_t(c.enabled);
        r.data_format = std::int16_t(c.format);
        r.scaling_on = std::int16_t(c.scaling);
        double high = 0, low = 0;
        EXPECT_EQ(trend_limits(0x01, high, low), c.drawn) << c.name;
    }
}

TEST_F(TrendTest, TheHistoryKeepsTheLast80SweepsOfEachModule)
{
    RunHistory h;
    EXPECT_EQ(h.track(0x01), nullptr);
    // The readings are 0 to 99 and 80 are kept, so 0 to 19 fall out: at(0) is the oldest left, 20,
    // and at(79) the newest, 99.
    for (int i = 0; i < 100; ++i) h.add(0x01, reading(i));
    h.add(0x02, gap());
    const TrendTrack* t = h.track(0x01);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 80);
    EXPECT_EQ(t->at(0).value, 20);
    EXPECT_EQ(t->at(79).value, 99);
    EXPECT_EQ(t->unit, "V");
    // A gap counts as a sweep, so this module has a track of one entry that is not valid.
    EXPECT_EQ(h.track(0x02)->count, 1);
    EXPECT_FALSE(h.track(0x02)->at(0).valid);
    // Addresses run from 0 to 255; the numbers just outside give null, as a module without any
    // sweep does.
    EXPECT_EQ(h.track(-1), nullptr);
    EXPECT_EQ(h.track(256), nullptr);
}

TEST_F(TrendTest, NoReadingYetSaysSo)
{
    RunHistory h;
    h.add(0x01, gap());
    draw_trend(0x01, h.track(0x01));
    expect_text(3, 2, "No reading yet");
    // Row 23 is the lowest chart row, where even a reading of 0.0 draws a half cell, so blanks
    // here mean that no bar was drawn.
    EXPECT_EQ(row_text(23, 1, 80), std::string(80, ' '));
}

// Runs against the simulated network, since the Run display has to sweep real replies, not a table
// filled by hand.
class RunTrendTest : public tools_test::ToolsTest {};

TEST_F(RunTrendTest, TOnTheRunDisplayOpensTheTrendAndEscGoesBackAsItWas)
{
    use_network(
        "model=6831 address=0x01 range=0x04 value=0.9\n"
        "model=6832 address=0x02 range=0x08 value=2.5\n");
    search(2);
    draw_main_screen();
    // All keys are queued before the display starts: T opens the trend, Down and Up go to module 2
    // and back, the first Esc closes the trend and the second leaves the Run display.
    press({'T', key::Down, key::Up, key::Esc, key::Esc});
    EXPECT_EQ(run_display(), 0);

    int trend = -1;
    for (std::size_t i = 0; i < backend.frames.size() && trend < 0; ++i)
        if (backend.frames[i].text(1, 1, 6) == " Trend") trend = int(i);
    // At least 1, not 0, because the frame before the trend is needed for the comparison below.
    ASSERT_GE(trend, 1) << screen_text();
    const Frame& before = backend.frames[std::size_t(trend) - 1];
    const Frame& first = backend.frames[std::size_t(trend)];
    // The first module of the page, with the reading of the Run display's sweep.
    expect_text(first, 1, 1, " Trend     1(01H)  6831");
    expect_text(first, 3, 2, "Last 0.9000 V     Min 0.9000     Max 0.9000");
    // Down went to the next module of the page.
    bool second = false;
    for (std::size_t i = std::size_t(trend); i < backend.frames.size(); ++i)
        second = second || backend.frames[i].text(1, 1, 23) == " Trend     2(02H)  6832";
    EXPECT_TRUE(second);
    // After Esc the Run display is back as it was: the first frame that is no trend again.
    int back = -1;
    for (std::size_t i = std::size_t(trend); i < backend.frames.size() && back < 0; ++i)
        if (backend.frames[i].text(1, 1, 6) != " Trend") back = int(i);
    ASSERT_GE(back, 0);
    int differing = 0;
    for (std::size_t i = 0; i < before.cells.size(); ++i)
        differing += !(before.cells[i] == backend.frames[std::size_t(back)].cells[i]);
    EXPECT_EQ(differing, 0);
    // Shows that the frame compared was the Run display itself; two equal frames of some other
    // screen would also have passed the count above.
    expect_text(before, 3, 6, "  1(01H) 6831 ");
}

}  // namespace

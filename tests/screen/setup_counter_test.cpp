// The counter module's setup against the simulated network: the screens by mode and model, the
// preset and alarm forms' writes on the wire and in the module, and the filter page's width rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "link/counter_commands.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "platform/clock.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/counter/counter_settings.hpp"
#include "setup/counter/counter_setup.hpp"

namespace {

using Commands = std::vector<std::string>;

constexpr const char* kCounters =
    "model=6890 address=0x20 range=0x50 limit0=50 limit1=70 preset0=5 preset1=9 max1=1000\n"
    "model=6890D address=0x21 range=0x50 display=1 alarm=momentary limit0=30 limit1=60\n"
    "model=6890 address=0x22 range=0x51 signal=photo\n";

class CounterTest : public setup_test::SetupTest {
protected:
    ~CounterTest() override { session.requests = SetupRequests{}; }

    // Keys pressed a minute on: the read-backs between the commands take what is typed ahead.
    void press_later(std::initializer_list<int> codes)
    {
        const platform::Nanos at = platform::clock().now() + 60'000'000'000LL;
        for (int k : codes) keys.push_at(at, k);
    }

    // The commands sent, each run of one repeated read-back kept once.
    Commands sent_once()
    {
        Commands out;
        for (const auto& c : take_commands())
            if (out.empty() || out.back() != c) out.push_back(c);
        return out;
    }

    std::string preset_of(int address, int counter)
    {
        std::string text;
        EXPECT_EQ(read_preset_value(address, counter, text), 1);
        return text;
    }
};

TEST(CounterNumberValue, TypedTextsAsTheFormsStoreThem)
{
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"123.9", 123}, {"-1", 4294967295u}, {"abc", 0}, {"0000000042", 42}, {"4294967296", 0}, {"-2.7", 4294967294u},
    };
    for (const auto& c : cases) EXPECT_EQ(counter_number_value(c.text), c.value) << c.text;
}

TEST_F(CounterTest, PresetOfCounterOneIsWrittenStepByStepAndReadBack)
{
    choose(kCounters, 0x20);
    take_commands();
    // Menu: Down to CN1, Enter. Form: Status, Clear count, Max. count passed with Down; Preset mode:
    // Enter, Down to "Enable ", Enter; Preset value 1234; Initial value 77; Esc; y; the completion box.
    press({key::Down, key::Enter, key::Down, key::Down, key::Down, key::Enter, key::Down, key::Enter, '1', '2', '3',
           '4', key::Enter, '7', '7', key::Enter, key::Esc, 'y'});
    press_later({' ', key::Esc});
    counter_settings_menu(session);

    // The whole sequence: the form's reads, then each command with the configuration read back after it
    // (the clear step, with no clear asked, only reads back), but the alarm state, the last.
    EXPECT_EQ(sent_once(),
              (Commands{"$2031", "$2051", "@20DI", "@20RP", "@20RA", "@20G0", "@20G1", "$20510", "$202",
                        "$2031000003E8", "$202", "@20SA000004D2", "$202", "@20P10000004D", "$202", "@20EA1"}));
    EXPECT_TRUE(frame_with(22, 17, "Counter setting is complete"));
    EXPECT_EQ(preset_of(0x20, 1), "77");
    EXPECT_EQ(module_record(0x20).alarm_limit[1], 1234u);
    EXPECT_EQ(module_record(0x20).alarm_enabled & 2, 2);
}

// The initial value is loaded at a count clear, not when it is written: a form whose only change is
// the maximum count sends no initial value, and the running count goes on from where it was.
TEST_F(CounterTest, ChangingOnlyTheMaximumCountLeavesTheRunningCountRunning)
{
    choose("model=6890 address=0x20 range=0x50 running0=on rate0=0 count0=4321 preset0=5 max0=100000 limit0=50\n",
           0x20);
    take_commands();
    // CN0: Status and Clear count passed with Down; Max. count 200000; Esc; y; the completion box.
    press({key::Enter, key::Down, key::Down, '2', '0', '0', '0', '0', '0', key::Enter, key::Esc, 'y'});
    press_later({' ', key::Esc});
    counter_settings_menu(session);
    EXPECT_EQ(sent_once(), (Commands{"$2030", "$2050", "@20DI", "@20RP", "@20RA", "@20G0", "@20G1", "$20501", "$202",
                                     "$203000030D40", "$202", "@20PA00000032", "$202", "@20DA0"}));
    std::uint32_t count = 0;
    EXPECT_EQ(read_counter_value(0x20, 0, count), 1);
    EXPECT_EQ(count, 4321u);
    int running = 0;
    EXPECT_EQ(read_counter_running(0x20, 0, running), 1);
    EXPECT_EQ(running, 1);
    // The count clear is what restarts the count, from the initial value.
    ASSERT_EQ(clear_counter(0x20, 0), 1);
    EXPECT_EQ(read_counter_value(0x20, 0, count), 1);
    EXPECT_EQ(count, 5u);
}

// A count outside what the ten digits of the field hold is refused with the range, and nothing of it
// is sent; Esc then leaves the maximum count as it came.
TEST_F(CounterTest, ACountOutsideTheFieldIsRefusedWithItsRange)
{
    for (const char* typed : {"4294967296", "-1", "99999999999"}) {
        SCOPED_TRACE(typed);
        choose("model=6890 address=0x20 range=0x50 running0=on rate0=0 count0=4321 max0=100000 limit0=50\n", 0x20);
        take_commands();
        backend.frames.clear();
        const int bells = backend.bells;
        // CN0: Status and Clear count passed with Down; the typed maximum count; Enter; Esc; Esc; y.
        press({key::Enter, key::Down, key::Down});
        type(typed);
        press({key::Enter, key::Esc, 'y'});
        press_later({' ', key::Esc});
        counter_settings_menu(session);
        EXPECT_EQ(backend.bells - bells, 1);
        EXPECT_TRUE(frame_with(3, 25, "Out of range: 0 to 4294967295")) << screen_text();
        const Commands sent = sent_once();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "$2030000186A0"), 1);  // the maximum count as it came
        std::uint32_t max = 0;
        EXPECT_EQ(read_max_count(0x20, 0, max), 1);
        EXPECT_EQ(max, 100000u);
    }
}

// A line whose replies take 50 ms: longer than a wait of TimeoutCount 2, well within one of 20. Each
// read-back goes with the count of the command before it, so none runs out; the one after the maximum
// count is sent while the module still writes its EEPROM and is answered at its second try.
TEST_F(CounterTest, ReadBacksWaitAsLongAsTheCommandBeforeThem)
{
    constexpr const char* kLatching = "model=6890D address=0x23 range=0x50 display=1 alarm=latch\n";
    const struct {
        const char* network;
        int address;
        std::vector<int> keys;  // the menu item, the form's keys, yes
        const char* read_back;
        int read_backs;
        const char* completion;
    } cases[] = {
        // The initial value unchanged is not sent: no read-back after it.
        {kCounters, 0x20, {key::Down, key::Enter, key::Esc, 'y'}, "$202", 5, "Counter setting is complete"},
        {kCounters, 0x21, {key::Enter, key::Esc, 'y'}, "$212", 6, "Counter#0 setting is complete"},
        {kCounters, 0x21, {key::Down, key::Enter, key::Esc, 'y'}, "$212", 2, "Counter#1 setting is complete"},
        // "Clear latch alarm" on "Yes": one read-back more, before the clear.
        {kLatching,
         0x23,
         {key::Enter, key::Down, key::Down, key::Down, key::Down, key::Down, key::Down, key::Enter, key::Up, key::Enter,
          key::Esc, 'y'},
         "$232",
         7,
         "Counter#0 setting is complete"},
    };
    for (const auto& c : cases) {
        choose(c.network, c.address);
        net->turnaround = 50'000'000;
        take_commands();
        backend.frames.clear();
        for (int k : c.keys) press(k);
        press_later({' ', key::Esc});
        counter_settings_menu(session);
        const Commands sent = take_commands();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), c.read_back), c.read_backs) << c.completion;
        EXPECT_EQ(frame_with(22, 17, kNoAnswerLine1), nullptr) << c.completion;
        EXPECT_TRUE(frame_with(22, 17, c.completion)) << c.completion;
        EXPECT_EQ(keys.remaining(), 0u) << c.completion;
    }
}

TEST_F(CounterTest, AnsweringNoKeepsTheClearRequestForTheNextWrite)
{
    choose(kCounters, 0x20);
    // CN0: Status Down, Clear count Enter -> list on "No ", Up to "Yes", Enter; Esc; n.
    press({key::Enter, key::Down, key::Enter, key::Up, key::Enter, key::Esc, 'n', key::Esc});
    counter_settings_menu(session);
    EXPECT_EQ(session.requests.clear_count[0], 1);
    take_commands();
    press({key::Enter, key::Esc, 'y'});
    press_later({' ', key::Esc});
    counter_settings_menu(session);
    const Commands sent = take_commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$2060"), 1);
    EXPECT_EQ(session.requests.clear_count[0], 0);
}

TEST_F(CounterTest, DisplayModelsCounterZeroSendsHiHiWithSaAndRefusesAnUnlatchedClear)
{
    choose(kCounters, 0x21);
    take_commands();
    // Status, Clear, Max, Alarm mode passed; High alarm passed; HiHi 99; Clear latch: Enter, "Yes"; Esc.
    press({key::Enter, key::Down, key::Down, key::Down, key::Down, key::Down, '9', '9', key::Enter, key::Enter, key::Up,
           key::Enter, key::Esc, 'y'});
    press_later({' ', ' ', key::Esc});
    counter_settings_menu(session);
    const Commands sent = take_commands();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "@21SA00000063"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "@21EAM"), sent.end());
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "@21CA"), sent.end());
    EXPECT_TRUE(frame_with(22, 17, "Alarm clear setting error"));
    EXPECT_TRUE(frame_with(22, 17, "Counter#0 setting is complete"));
    EXPECT_EQ(session.requests.counter_clear_latch, 0);
    std::string text;
    ASSERT_EQ(read_alarm_limit_1(0x21, text), 1);
    EXPECT_EQ(text, "99");
}

TEST_F(CounterTest, ScreensByModelAndMode)
{
    const struct {
        int address;
        const char* title;
        std::vector<std::pair<int, std::string>> tabs;
    } cases[] = {
        {0x20,
         "TAVO-6890 Setup Program",
         {{2, "Module setting"}, {19, "Output data"}, {33, "Filter setting"}, {50, "Counter setting"}}},
        {0x21,
         "TAVO-6890D Setup Program",
         {{2, "Module setting"},
          {19, "Output data"},
          {33, "Filter setting"},
          {50, "Counter setting"},
          {68, "LED display"}}},
        {0x22, "TAVO-6890 Setup Program", {{2, "Module setting"}, {19, "Threadhold setting"}, {40, "Signal input"}}},
    };
    for (const auto& c : cases) {
        choose(kCounters, c.address);
        press({key::Esc});
        counter_setup(session);
        const auto& f = backend.frames.back();
        expect_text(f, 25, 1, c.title);
        for (const auto& [x, label] : c.tabs) expect_text(f, x, 3, label);
        EXPECT_EQ(f.text(3, 68, 78), c.tabs.size() == 5 ? "LED display" : "           ") << c.title;
        expect_text(f, 50, 19, "Signal :");
    }
    const auto& f = backend.frames.back();
    expect_text(f, 3, 7, " Reading: CH0:");
    expect_text(f, 21, 12, "Frequency input");
}

TEST_F(CounterTest, DisplayTabOfTheDisplayModelByMode)
{
    // Frequency mode: Left wraps to "LED display"; Enter opens it, Enter opens the source list and
    // Enter there sends the source (CH1, as the module has it).
    choose("model=6890D address=0x26 range=0x51 display=1\n", 0x26);
    take_commands();
    press({key::Left, key::Enter, key::Enter, key::Enter, key::Esc, key::Esc});
    counter_setup(session);
    expect_text(backend.frames.back(), 55, 3, "LED display");
    const Commands sent = take_commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "$2681"), 1);

    // Rpm mode shows the tab, but Enter on it opens nothing and sends nothing: no display box, the
    // screen drawn again on its first tab, and no display command on the wire.
    choose("model=6890D address=0x26 range=0x52 display=1\n", 0x26);
    take_commands();
    backend.frames.clear();
    press({key::Left, key::Enter, key::Esc});
    counter_setup(session);
    const auto& f = backend.frames.back();
    expect_text(f, 55, 3, "LED display");
    expect_colours(f, 55, 65, 3, 15, 3);
    expect_colours(f, 2, 15, 3, 15, 4);  // highlighted: white on red
    EXPECT_EQ(frame_with(33, 6, "Display channel:"), nullptr);
    const Commands rpm_sent = take_commands();
    EXPECT_EQ(std::count_if(rpm_sent.begin(), rpm_sent.end(),
                            [](const std::string& c) { return c.rfind("$268", 0) == 0 || c.rfind("$269", 0) == 0; }),
              0);
}

TEST_F(CounterTest, PhotoInputThresholdRingsOnceAndSendsNothing)
{
    choose(kCounters, 0x22);
    take_commands();
    counter_threshold_setting(session);
    EXPECT_EQ(backend.bells, 1);
    EXPECT_EQ(take_commands(), Commands{});
}

TEST_F(CounterTest, HighWidthAboveTheLimitKeepsItsOldValue)
{
    choose(kCounters, 0x20);
    const std::uint32_t old = session.working.min_width[0];
    // Levels passed; high width 300000; low width 5; filter state passed; Esc; n.
    press({key::Down, key::Down, '3', '0', '0', '0', '0', '0', key::Enter, '5', key::Enter, key::Esc, 'n'});
    counter_filter_setting(session);
    EXPECT_EQ(session.working.min_width[0], old);
    EXPECT_EQ(session.working.min_width[1], 5u);
}

TEST_F(CounterTest, FilterPageTakesWidthsUpToTheHighLimit)
{
    // Photo input: the page starts on the high-level width. The high width is taken up to 262001 us,
    // the low width whatever it is.
    struct Case {
        const char* high;
        const char* low;
        std::uint32_t high_taken, low_taken;
    };
    const Case cases[] = {
        {"262001", "262001", 262001u, 262001u},
        {"262002", "262002", 10u, 262002u},  // the module's own 10 us stays
        {"2", "2", 2u, 2u},
        {"1", "1", 1u, 1u},
        {"0", "0", 0u, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        choose("model=6890 address=0x20 range=0x50 signal=photo\n", 0x20);
        ASSERT_EQ(session.working.min_width[0], 10u);
        type(c.high);
        press(key::Enter);
        type(c.low);
        press({key::Enter, key::Esc, 'n'});
        counter_filter_setting(session);
        EXPECT_EQ(session.working.min_width[0], c.high_taken);
        EXPECT_EQ(session.working.min_width[1], c.low_taken);
    }
}

TEST_F(CounterTest, OutputOfAnAlarmedChannelRingsTwice)
{
    choose("model=6890 address=0x20 range=0x50 alarm=1\n", 0x20);
    take_commands();
    press({' ', key::Esc});
    counter_output_data(session);
    EXPECT_EQ(backend.bells, 2);
    EXPECT_EQ(take_commands(), Commands{"@20DI"});
}

}  // namespace

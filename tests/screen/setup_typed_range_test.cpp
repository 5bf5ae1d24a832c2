// Typed numbers held to the range their prompt or field states: a value outside is refused with
// the range on the help line, the field is edited again, and nothing is sent for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/counter/counter_setup.hpp"
#include "setup/display/display_scaling.hpp"
#include "setup/logger/logger_setup.hpp"
#include "setup/setup_entry.hpp"
#include "setup/strain_gauge/strain_gauge_pages.hpp"

namespace {

using setup_test::SetupTest;
using Commands = std::vector<std::string>;
constexpr platform::Nanos kSecond = 1'000'000'000;

// +/-50 mV: three decimals on the limits.
constexpr const char* kGauge = "model=6836 address=0x36 range=0x01 value=0 output=5 alarm=off high=20 low=-30\n";

// Trigger levels 2.4 and 0.8 V; the LED shows the external input.
constexpr const char* kCounter = "model=6890D address=0x20 range=0x50 trigger_high=2.4 trigger_low=0.8 display=2\n";
constexpr const char* kFrequency = "model=6890 address=0x23 range=0x51 trigger_high=2.4 trigger_low=0.8\n";

constexpr const char* kLogger = "model=6838M address=0x38 storage=1 interval=7\n";

constexpr const char* kDisplay = "model=6834D address=0x0A range=0x08 value=2.5\n";  // +/-10 V

class TypedRangeTest : public SetupTest {
protected:
    // Runs after the test body even when an assertion cut it short, and before the SetupTest part
    // is torn down, so the session can still be reached. Without this reset the latch request and
    // the screens' remembered state could carry over into the next test.
    ~TypedRangeTest() override
    {
        session.requests.gauge_clear_latch = 0;
        setup_test::forget_screen_memory();
    }
};

// Each case queues its keys first and runs the page once afterwards, because the page reads them
// itself until it returns. The refusal then has to show in four places: one bell, the range on row
// 25, watched commands with the old value or none, and an empty key queue.
TEST_F(TypedRangeTest, AValueOutsideTheFieldsRangeIsRefusedAndNothingOfItSent)
{
    struct Case {
        const char* field;
        const char* network;
        int address;
        std::vector<int> before;  // keys up to the field
        const char* typed;
        std::vector<int> after;  // keys after the refused Enter (Esc keeps the old value)
        std::function<void(SetupSession&)> run;
        bool run_from_menu;
        std::vector<int> later;  // keys once the page has written and read back (a report, the menu's Esc)
        const char* reason;
        const char* watched;  // the commands compared: those that start with it
        Commands sent;        // the kept value in place of the typed one, or none
    };
    // Takes a plain function pointer so that both the page functions and the captureless lambdas
    // below convert to it; the logger and scaling lambdas adapt entry points that want the address
    // instead of the session.
    const auto page = [](void (*f)(SetupSession&)) { return std::function<void(SetupSession&)>(f); };
    const auto program = page([](SetupSession& s) { dispatch_setup_program(s); });
    const auto logger = page([](SetupSession& s) { memory_setup_program(s.address); });
    const auto scaling = page([](SetupSession& s) { edit_linear_scaling(s.address, s.working); });
    // The writes after the confirming 'y', with $362 following each. The limits in them are the
    // high=20 and low=-30 of kGauge, so a typed 100 or -100 that slipped through would change the
    // HI or LO command.
    const Commands gauge_write{"@36DA", "$362", "@36HI+20.000", "$362", "@36LO-30.000", "$362"};
    // Several typed values lie one step past a limit: 100 against 99.999, -10.001 against -10.000,
    // 100000 against 99999, 1 against 2. Where a trigger level is written after the refusal, the
    // kept value goes out in tenths of a volt, so 2.4 becomes $231H24 and 0.8 becomes $201L08. The
    // logger and display cases answer 'n' and expect nothing under their prefix.
    const Case cases[] = {
        {"6836 high limit",
         kGauge,
         0x36,
         {key::Down},
         "100",
         {key::Esc, 'y'},
         page(edit_gauge_alarm),
         false,
         {' '},
         "Out of range: -99.999 to 99.999 mV",
         "",
         gauge_write},
        {"6836 low limit",
         kGauge,
         0x36,
         {key::Down, key::Down},
         "-100",
         {key::Esc, 'y'},
         page(edit_gauge_alarm),
         false,
         {' '},
         "Out of range: -99.999 to 99.999 mV",
         "",
         gauge_write},
        {"6836 A/O",
         kGauge,
         0x36,
         {key::Left, key::Enter},
         "10.5",
         {key::Esc},
         program,
         true,
         {key::Esc},
         "Out of range: -10.000 to 10.000 V",
         "$367",
         {}},
        {"6836 A/O below",
         kGauge,
         0x36,
         {key::Left, key::Enter},
         "-10.001",
         {key::Esc},
         program,
         true,
         {key::Esc},
         "Out of range: -10.000 to 10.000 V",
         "$367",
         {}},
        {"counter high trigger level",
         kFrequency,
         0x23,
         {},
         "10",
         {key::Esc, 'y'},
         page(counter_threshold_setting),
         false,
         {' '},
         "Out of range: 0.0 to 9.9 V",
         "$231H",
         {"$231H24", "$231H"}},
        {"counter low trigger level",
         kCounter,
         0x20,
         {key::Enter},
         "-1",
         {key::Esc, 'y'},
         page(counter_filter_setting),
         false,
         {' '},
         "Out of range: 0.0 to 9.9 V",
         "$201L",
         {"$201L", "$201L08", "$201L"}},
        {"LED value",
         kCounter,
         0x20,
         {key::Down, key::Enter},
         "100000",
         {key::Esc, key::Esc},
         page(counter_led_display),
         false,
         {},
         "Out of range: 0 to 99999",
         "$209",
         {}},
        {"LED value below",
         kCounter,
         0x20,
         {key::Down, key::Enter},
         "-5",
         {key::Esc, key::Esc},
         page(counter_led_display),
         false,
         {},
         "Out of range: 0 to 99999",
         "$209",
         {}},
        {"logger high alarm",
         kLogger,
         0x38,
         {key::Right, key::Enter, key::Enter},
         "70000",
         {key::Esc, 'n', key::Esc, key::Esc},
         logger,
         false,
         {},
         "Out of range: -65535 to 65535",
         "@38A",
         {}},
        {"logger low alarm",
         kLogger,
         0x38,
         {key::Right, key::Enter, key::Enter, key::Enter},
         "-65536",
         {key::Esc, 'n', key::Esc, key::Esc},
         logger,
         false,
         {},
         "Out of range: -65535 to 65535",
         "@38A",
         {}},
        {"logger interval",
         kLogger,
         0x38,
         {key::Enter},
         "1",
         {' ', key::Esc, 'n', key::Esc},
         logger,
         false,
         {},
         "Out of range: 2 to 65535 sec",
         "@38C",
         {}},
        {"display module high limit",
         kDisplay,
         0x0A,
         {key::Down, key::Down},
         "11",
         {key::Esc, 'n'},
         scaling,
         false,
         {},
         "Out of range: -10.000 to 10.000 V",
         "$0A6",
         {}},
        {"display scaling high limit",
         kDisplay,
         0x0A,
         {key::Down, key::Down, key::Down, key::Down},
         "20000",
         {key::Esc, 'n'},
         scaling,
         false,
         {},
         "Out of range: -19999 to 19999",
         "$0A7",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        setup_test::forget_screen_memory();  // each case from a fresh start, as the program begins
        choose(c.network, c.address);
        // Choosing the module can leave frames and commands on record; both are dropped here so
        // that the checks see just this page's.
        backend.frames.clear();
        take_commands();
        // The counter is not set back between cases, so the difference is compared.
        const int bells = backend.bells;
        for (int k : c.before) press(k);
        type(c.typed);
        press(key::Enter);
        for (int k : c.after) press(k);
        // The menu's Esc soon, while the refusal is still among the frames kept; a report once the write is done.
        const platform::Nanos later = clock.now() + (c.run_from_menu ? 2 : 60) * kSecond;
        // The time was read before the page starts, so the delay counts from its start; a case
        // with no later keys gets nothing timed.
        for (int k : c.later) keys.push_at(later, k);
        c.run(session);
        // Exactly one: a second would mean that a later key or the kept value was refused too.
        EXPECT_EQ(backend.bells - bells, 1) << screen_text();
        // Searched for among the kept frames, because the help line may have been redrawn by the
        // time the page returns.
        EXPECT_NE(frame_with(3, 25, c.reason), nullptr) << screen_text();
        Commands watched;
        const Commands all = take_commands();
        // rfind from position 0 can match only at the start, so this keeps the commands with that
        // prefix, in the order sent.
        for (const std::string& s : all)
            if (s.rfind(c.watched, 0) == 0) watched.push_back(s);
        EXPECT_EQ(watched, c.sent);
        // A key left over would mean the page returned early, and the next case could read it.
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

}  // namespace

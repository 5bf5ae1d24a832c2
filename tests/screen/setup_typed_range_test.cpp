// Typed numbers held to the range their prompt or field states: a value outside is refused with
// the range on the help line, the field is edited again, and nothing is sent for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/setup_entry.hpp"
#include "setup/strain_gauge/strain_gauge_pages.hpp"

namespace {

using setup_test::SetupTest;
using Commands = std::vector<std::string>;
constexpr platform::Nanos kSecond = 1'000'000'000;

// +/-50 mV: three decimals on the limits.
constexpr const char* kGauge = "model=6836 address=0x36 range=0x01 value=0 output=5 alarm=off high=20 low=-30\n";

class TypedRangeTest : public SetupTest {
protected:
    ~TypedRangeTest() override { session.requests.gauge_clear_latch = 0; }
};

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
        bool menu;  // run from the program's menu, left with Esc once the page is done
        const char* reason;
        const char* watched;  // the commands compared: those that start with it
        Commands sent;        // the kept value in place of the typed one, or none
    };
    const auto page = [](void (*f)(SetupSession&)) { return std::function<void(SetupSession&)>(f); };
    const auto program = page([](SetupSession& s) { dispatch_setup_program(s); });
    const Commands gauge_write{"@36DA", "$362", "@36HI+20.000", "$362", "@36LO-30.000", "$362"};
    const Case cases[] = {
        {"6836 high limit",
         kGauge,
         0x36,
         {key::Down},
         "100",
         {key::Esc, 'y', ' '},
         page(edit_gauge_alarm),
         false,
         "Out of range: -99.999 to 99.999 mV",
         "",
         gauge_write},
        {"6836 low limit",
         kGauge,
         0x36,
         {key::Down, key::Down},
         "-100",
         {key::Esc, 'y', ' '},
         page(edit_gauge_alarm),
         false,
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
         "Out of range: -10.000 to 10.000 V",
         "$367",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        choose(c.network, c.address);
        backend.frames.clear();
        take_commands();
        const int bells = backend.bells;
        for (int k : c.before) press(k);
        type(c.typed);
        press(key::Enter);
        for (int k : c.after) press(k);
        if (c.menu) keys.push_at(clock.now() + 2 * kSecond, key::Esc);
        c.run(session);
        EXPECT_EQ(backend.bells - bells, 1) << screen_text();
        EXPECT_NE(frame_with(3, 25, c.reason), nullptr) << screen_text();
        Commands watched;
        const Commands all = take_commands();
        for (const std::string& s : all)
            if (s.rfind(c.watched, 0) == 0) watched.push_back(s);
        EXPECT_EQ(watched, c.sent);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

}  // namespace

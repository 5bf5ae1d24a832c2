// --highest on the screen: the start-up search and Search try no address above the limit, their
// screens show it where they are otherwise blank, and the main screen says the list is limited.
// Without a limit every one of these screens is as it always was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hooks.hpp"
#include "model/keycodes.hpp"
#include "screen/network_fixture.hpp"
#include "shell/main_menu.hpp"
#include "shell/startup.hpp"
#include "shell/subsystems.hpp"

namespace {

constexpr platform::Nanos kSecond = 1'000'000'000;

// Modules at the limit and one above it.
constexpr const char* kNetwork = "model=6831 address=0x08 range=0x05\nmodel=6832 address=0x09 range=0x08\n";

class SearchLimitTest : public network_test::NetworkTest {
protected:
    Subsystems hooks;  // the menu's entries: the network's only
    SearchLimitTest()
    {
        add_network_hooks(hooks);
        use_network(kNetwork);
    }

    // The last frame in which the menu bar waited with `label` highlighted at `column`.
    const screen_test::Frame* bar_frame(int column, const std::string& label) const
    {
        const screen_test::Frame* found = nullptr;
        for (const auto& f : backend.frames)
            if (f.attr(column, 1) == 0x07 && f.text(1, column, column + int(label.size()) - 1) == label) found = &f;
        return found;
    }
    const screen_test::Frame* frame_with(int x, int y, const std::string& text) const
    {
        for (const auto& f : backend.frames)
            if (f.text(y, x, x + int(text.size()) - 1) == text) return &f;
        return nullptr;
    }
};

struct LimitCase {
    int limit;
    std::vector<int> listed;
    std::string row15;  // columns 28 to 49 of the scan screen's row 15
};

class StartupLimitTest : public ::testing::TestWithParam<LimitCase>, public network_test::NetworkFixture {};

TEST_P(StartupLimitTest, StartupSearchStopsAtTheLimitAndShowsIt)
{
    const LimitCase& c = GetParam();
    use_network(kNetwork);
    Program.search_limit = c.limit;
    // A key long after the modules stops the default's scan; the limited ones end before it.
    keys.push_typeahead_at(20 * kSecond, 'x');
    press('y');
    EXPECT_EQ(startup_search(), c.listed.empty() ? -1 : 1);
    EXPECT_EQ(listed(), c.listed);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 28, 9, "Scanning for TAVO modules ..");
    expect_text(f, 28, 15, c.row15);
    expect_colours(f, 28, 49, 15, 15, 1);
    expect_text(f, 28, 16, "Communication port = COM1");
}

INSTANTIATE_TEST_SUITE_P(Limits, StartupLimitTest,
                         ::testing::Values(LimitCase{8, {8}, "Highest address    = 8"},
                                           LimitCase{9, {8, 9}, "Highest address    = 9"},
                                           LimitCase{1, {}, "Highest address    = 1"},
                                           // The default: the row stays blank.
                                           LimitCase{kHighestAddress, {8, 9}, std::string(22, ' ')}),
                         [](const auto& p) { return "Limit" + std::to_string(p.param.limit); });

TEST_F(SearchLimitTest, SearchPromptStartsAtTheLimitAndRefusesMore)
{
    Program.search_limit = 8;
    type("9");
    press(key::Enter);  // above the limit: a bell, and the prompt again
    press(key::Enter);  // 9 refused again
    type("8");
    press(key::Enter);
    EXPECT_EQ(interactive_search(), 1);
    EXPECT_EQ(backend.bells, 2);
    EXPECT_EQ(listed(), (std::vector<int>{8}));
    // The prompt ends where it always did, its first value the limit.
    const screen_test::Frame* prompt = frame_with(15, 5, "Highest scanned address (0 to 8) =");
    ASSERT_NE(prompt, nullptr);
    expect_text(*prompt, 13, 5, "  Highest scanned address (0 to 8) =");
    // The scan's box shows the highest address on its free row above the port.
    const screen_test::Frame* scan = frame_with(12, 5, " Scanned address = ");
    ASSERT_NE(scan, nullptr);
    expect_text(*scan, 15, 8, " Highest address  = 8");
    expect_colours(*scan, 15, 35, 8, 0, 7);
    expect_text(*scan, 15, 9, " Communicate Port = COM1");
}

TEST_F(SearchLimitTest, SearchWithoutALimitShowsNoLimitRow)
{
    type("9");
    press(key::Enter);
    EXPECT_EQ(interactive_search(), 1);
    EXPECT_EQ(listed(), (std::vector<int>{8, 9}));
    EXPECT_EQ(backend.bells, 0);
    EXPECT_TRUE(frame_showed(13, 5, "Highest scanned address (0 to 255) ="));
    const screen_test::Frame* scan = frame_with(12, 5, " Scanned address = ");
    ASSERT_NE(scan, nullptr);
    expect_text(*scan, 11, 8, std::string(32, ' '));
}

// The list of a limited search says so beside the key help, as a stopped scan's partial list does;
// the stopped scan's note comes first.
TEST_F(SearchLimitTest, MainScreenSaysTheListIsLimited)
{
    Program.search_limit = 8;
    keys.push_at(200 * kSecond, 'q');
    press(key::Enter);
    EXPECT_EQ(run_program(hooks, StartOptions{.title = false}), 0);
    const screen_test::Frame* bar = bar_frame(19, "Setup");
    ASSERT_NE(bar, nullptr);
    expect_text(*bar, 3, 24, "<ENTER> confirm");
    expect_text(*bar, 20, 24, "Limited list: no address above 8 searched");
    expect_colours(*bar, 20, 60, 24, 4, 7);

    Program.scan_stopped_at = 3;
    EXPECT_EQ(main_screen_note(), "Partial list: the scan stopped at address 3");
    Program.scan_stopped_at = -1;
    Program.search_limit = kHighestAddress;
    EXPECT_EQ(main_screen_note(), "");
}

}  // namespace

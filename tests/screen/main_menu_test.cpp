// The program's life on the headless console: splash, menu bar, dispatch, quit box, exit line.
#include <gtest/gtest.h>

#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "screen/screen_fixture.hpp"
#include "shell/main_menu.hpp"
#include "shell/startup.hpp"
#include "shell/subsystems.hpp"
#include "shell/toolkit.hpp"

namespace {

using screen_test::ScreenFixture;

class MenuTest : public ::testing::Test, public ScreenFixture {
protected:
    Subsystems hooks;  // the menu's entries: what each case wires
    MenuTest()
    {
        Program.modules_found = 0;
        Program.module_count = 0;
        Program.list_page = 0;
        Program.LoopsPerTick = 6000;
    }

    // Which entry the bar shows highlighted: its label in light grey on black.
    int highlighted() const
    {
        int found = -1;
        for (int i = 0; i < kMenuEntries; ++i)
            if (attr_at(MainMenu[i].column, 1) == 0x07) found = i;
        return found;
    }
};

TEST_F(MenuTest, BarDrawsLabelsHotLettersAndHighlight)
{
    draw_menu_bar(3);
    expect_text(2, 1, "COMport");
    expect_text(58, 1, "Quit");
    // Hot letters in white on light grey, the selected label light grey on black over its hot letter.
    const char* hot = "CSuRlTFQ";
    for (int i = 0; i < kMenuEntries; ++i) {
        EXPECT_EQ(char_at(MainMenu[i].hot_column, 1), std::uint8_t(hot[i])) << i;
        if (i != 3) expect_colours(MainMenu[i].hot_column, MainMenu[i].hot_column, 1, 15, 7);
    }
    expect_colours(26, 28, 1, 7, 0);
    expect_colours(19, 21, 1, 0, 7);
    expect_text(3, 25, "Display Input/output data for selected modules");
    expect_colours(1, 80, 25, 14, 3);
}

TEST_F(MenuTest, MonochromeBarUsesTheTwoPairs)
{
    set_mode(2);
    draw_menu_bar(0);
    expect_colours(11, 11, 1, 15, 0);  // hot letter: white on black
    expect_colours(12, 16, 1, 0, 7);   // labels: black on light grey
    expect_colours(2, 8, 1, 15, 0);    // selected
}

TEST_F(MenuTest, KeysMoveWrapAndConfirm)
{
    struct Case {
        int start;
        std::vector<int> keys;
        int result;
    };
    const Case cases[] = {
        {0, {key::Left, key::Enter}, 7},   // Left from COMport is Quit
        {7, {key::Right, key::Enter}, 0},  // Right from Quit is COMport
        {2, {key::Right, key::Right, key::Enter}, 4},
        {5, {'q'}, 7},  // a hot key selects and confirms
        {0, {'U'}, 2},
        {0, {'l'}, 4},
        {3, {'x', key::F1, key::Up, 'c'}, 0},  // other keys are ignored
    };
    for (const auto& c : cases) {
        keys = {};
        for (int k : c.keys) press(k);
        EXPECT_EQ(run_menu_bar(hooks, c.start), c.result) << "start " << c.start;
        EXPECT_EQ(highlighted(), c.result);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST_F(MenuTest, PageKeysFollowModuleCount)
{
    int drawn = 0;
    hooks.draw_list_page = [&] { ++drawn; };
    struct Case {
        int count;
        std::vector<int> keys;
        int page;
        int draws;
    };
    const Case cases[] = {
        {16, {key::PgDn}, 0, 0},
        {17, {key::PgDn, key::PgDn}, 1, 1},
        {32, {key::PgDn, key::PgDn}, 1, 1},
        {33, {key::PgDn, key::PgDn, key::PgUp}, 1, 3},
        {0, {key::PgUp}, 0, 0},
    };
    for (const auto& c : cases) {
        Program.module_count = c.count;
        Program.list_page = 0;
        drawn = 0;
        for (int k : c.keys) press(k);
        press(key::Enter);
        EXPECT_EQ(run_menu_bar(hooks, 1), 1);
        EXPECT_EQ(Program.list_page, c.page) << c.count;
        EXPECT_EQ(drawn, c.draws) << c.count;
    }
}

TEST_F(MenuTest, QuitBoxRestoresTheScreenOnEscAndNo)
{
    // The key help rows 23-24 are the box's to rewrite; everything above comes back cell-exact.
    paint_pattern();
    std::vector<std::string> before;
    for (int y = 1; y <= 22; ++y) before.push_back(row_text(y, 1, 80));
    std::vector<std::uint8_t> attrs;
    for (int x = 56; x <= 66; ++x) attrs.push_back(attr_at(x, 3));
    auto same = [&] {
        for (int y = 1; y <= 22; ++y) EXPECT_EQ(row_text(y, 1, 80), before[std::size_t(y - 1)]) << "row " << y;
        for (int x = 56; x <= 66; ++x) EXPECT_EQ(attr_at(x, 3), attrs[std::size_t(x - 56)]) << "col " << x;
    };
    press(key::Esc);
    EXPECT_EQ(confirm_quit(), -1);
    same();

    press({key::Down, key::Enter});
    EXPECT_EQ(confirm_quit(), -1);
    same();

    press({key::Up, key::Up, key::Enter});  // Up wraps to "No " and back to "Yes"
    EXPECT_EQ(confirm_quit(), 0);
}

TEST_F(MenuTest, QuitBoxLooks)
{
    press(key::Down);
    press(key::Esc);
    confirm_quit();
    // The frame before the Esc: "No " highlighted, "Yes" black on light grey inside a single frame.
    const auto& f = backend.frames.back();
    expect_text(f, 60, 3, "Yes");
    expect_text(f, 60, 4, "No ");
    expect_colours(f, 60, 62, 4, 7, 0);
    expect_colours(f, 60, 62, 3, 0, 7);
    EXPECT_EQ(f.cell(58, 2).ch, 0xDA);
    EXPECT_EQ(f.cell(64, 5).ch, 0xD9);
    expect_text(f, 3, 23, "<UP/DOWN> item select   <ENTER> confirm");
    expect_text(f, 3, 24, "<ESC> exit");
}

TEST_F(MenuTest, EntriesThatNeedModulesBeepTwiceWithoutThem)
{
    int calls = 0;
    hooks.setup = hooks.run = hooks.calibrate = hooks.file = [&] { ++calls; };
    hooks.terminal = [&] { ++calls; };
    press({'u', 'r', 'l', 'f', 't', 'q', key::Enter});
    run_main_loop(hooks, 0);
    EXPECT_EQ(backend.bells, 8);
    EXPECT_EQ(calls, 1);  // only the terminal ran

    Program.modules_found = 1;
    calls = 0;
    backend.bells = 0;
    press({'u', 'r', 'l', 'f', 'q', key::Enter});
    run_main_loop(hooks, 0);
    EXPECT_EQ(backend.bells, 0);
    EXPECT_EQ(calls, 4);
}

TEST_F(MenuTest, SearchResultSetsPanelAndNextEntry)
{
    int result = 0;
    hooks.interactive_search = [&] { return result; };
    hooks.draw_list_page = [] {};
    draw_main_screen();
    // None found: the panel is drawn and the bar goes back to COMport.
    press({'s', key::Enter, 'q', key::Esc, 'q', key::Enter});
    run_main_loop(hooks, 1);
    EXPECT_EQ(Program.modules_found, 0);
    expect_text(19, 8, " No Modules found !");

    result = 1;
    keys = {};
    press({'s'});
    press({key::Left, key::Enter});  // from Setup, Left is Search again: the highlight moved to 2
    press({'q', key::Enter});
    hooks.interactive_search = [&] {
        static int n = 0;
        return n++ == 0 ? 1 : -1;
    };
    run_main_loop(hooks, 0);
    EXPECT_EQ(Program.modules_found, 1);
}

TEST_F(MenuTest, WholeRunWithoutModulesEndsOnTheExitLine)
{
    // A key during the splash ends its wait at once.
    press(' ');
    press({'q', key::Enter});
    const platform::Nanos t0 = clock.now();
    EXPECT_EQ(run_program(hooks), 0);
    // Calibration (100,000 polls) and nothing of the 1000 x LoopsPerTick splash wait.
    EXPECT_LT(clock.now() - t0, 1000LL * Program.LoopsPerTick * platform::kPollNanos / 2);
    EXPECT_EQ(Program.LoopsPerTick, 6000);
    expect_text(1, 1, kExitLine);
    expect_colours(1, int(std::string(kExitLine).size()), 1, 15, 1);
    EXPECT_EQ(row_text(2, 1, 80), std::string(80, ' '));
    EXPECT_TRUE(platform::console().cursor_visible());
}

TEST_F(MenuTest, SplashWaitsItsFullTimeWithoutAKey)
{
    Program.LoopsPerTick = 6000;
    const platform::Nanos t0 = clock.now();
    // The first key arrives long after the splash would have ended by itself.
    keys.push_at(t0 + 60'000'000'000LL, 'q');
    press(key::Enter);
    EXPECT_EQ(run_program(hooks), 0);
    // The splash closed by itself; its frame shows the texts while it waited.
    bool saw_splash = false;
    for (const auto& f : backend.frames)
        if (f.text(21, 27, 52) == "( Press any key to start )") {
            saw_splash = true;
            expect_text(f, 25, 9, "       TAVO 6800 Series        ");
            expect_text(f, 25, 13, "         Version 3.04");
            expect_colours(f, 20, 60, 7, 15, 1);
            expect_colours(f, 1, 80, 1, 15, 3);
        }
    EXPECT_TRUE(saw_splash);
}

// Without a key the title screen waits as long as the old empty loop ran, 2 s, after the 0.1 s of
// the loop-speed measurement; without the title screen the search follows the measurement at once.
TEST_F(MenuTest, TitleScreenWaitsTwoSecondsOrNotAtAll)
{
    struct Case {
        bool title;
        platform::Nanos search_at;  // when the first search starts, from the program's start
        bool splash_shown;
    };
    const Case cases[] = {
        {true, 2'100'000'000, true},
        {false, 100'000'000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        backend.frames.clear();
        const platform::Nanos t0 = clock.now();
        platform::Nanos search_at = -1;
        hooks.startup_search = [&] {
            search_at = clock.now() - t0;
            return 0;
        };
        keys.push_at(t0 + 60'000'000'000LL, 'q');
        press(key::Enter);
        EXPECT_EQ(run_program(hooks, StartOptions{.title = c.title}), 0);
        EXPECT_EQ(search_at, c.search_at);
        EXPECT_EQ(Program.LoopsPerTick, 6000);
        bool splash = false;
        for (const auto& f : backend.frames)
            if (f.text(21, 27, 52) == "( Press any key to start )") splash = true;
        EXPECT_EQ(splash, c.splash_shown);
    }
}

TEST_F(MenuTest, StartupWithModulesHighlightsSetup)
{
    int pages = 0;
    hooks.startup_search = [] { return 1; };
    hooks.draw_list_page = [&] { ++pages; };
    press(' ');
    press(key::Esc);  // ignored by the bar
    press({'q', key::Enter});
    run_program(hooks);
    EXPECT_EQ(Program.modules_found, 1);
    EXPECT_GE(pages, 1);
    // The bar's first frame after start-up has Setup highlighted.
    bool seen = false;
    for (const auto& f : backend.frames)
        if (f.attr(19, 1) == 0x07 && f.text(1, 19, 23) == "Setup") seen = true;
    EXPECT_TRUE(seen);
}

}  // namespace

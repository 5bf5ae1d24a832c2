// The network in the program: the first search at start-up, the main screen's list, the Search and
// COMport entries and the page keys, through the menu's hooks.
#include <gtest/gtest.h>

#include <string>

#include "app/hooks.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "network/module_list.hpp"
#include "screen/network_fixture.hpp"
#include "shell/main_menu.hpp"
#include "shell/startup.hpp"
#include "shell/subsystems.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr platform::Nanos kSecond = 1'000'000'000;

class NetworkMenuTest : public network_test::NetworkTest {
protected:
    Subsystems hooks;  // the menu's entries: the network's only
    NetworkMenuTest() { add_network_hooks(hooks); }

    // The first frame in which the menu bar waited with `label` highlighted at `column`.
    const screen_test::Frame* bar_frame(int column, const std::string& label) const
    {
        for (const auto& f : backend.frames)
            if (f.attr(column, 1) == 0x07 && f.text(1, column, column + int(label.size()) - 1) == label) return &f;
        return nullptr;
    }
};

TEST_F(NetworkMenuTest, StartupListsEveryModuleInScanOrder)
{
    use_network(
        "model=6832 address=0x0A range=0x08\n"
        "model=6831 address=0x12 range=0x05 checksum=on init=on\n"
        "model=6831 address=0x01 range=0x0E alarm=latch high=120.5 low=-10\n");
    press(' ');                        // ends the splash
    keys.push_at(200 * kSecond, 'q');  // long after the scan
    press(key::Enter);
    EXPECT_EQ(run_program(hooks), 0);
    EXPECT_EQ(Program.modules_found, 1);
    EXPECT_TRUE(frame_showed(28, 9, "Scanning for TAVO modules .."));
    const screen_test::Frame* f = bar_frame(19, "Setup");
    ASSERT_NE(f, nullptr);
    expect_text(*f, 3, 4, " Address ");
    // (The program's end released the records, so the lines are spelt out.)
    expect_text(*f, 3, 6, "* 18(12H) 6831  V    Disable ");
    expect_text(*f, 53, 6, " +/-2.5V");
    expect_text(*f, 3, 7,
                "   1(01H) 6831  \xF8"
                "C   Latch     120.50    -10.00    T/C Type J");
    expect_text(*f, 3, 8, "  10(0AH) 6832  V    Disable ");
    expect_text(*f, 53, 8, " +/-10V");
    expect_text(*f, 3, 9, std::string(76, ' '));
    expect_colours(*f, 3, 78, 6, 15, 1);
}

TEST_F(NetworkMenuTest, StartupWithoutModulesShowsThePanel)
{
    press(' ');
    keys.push_at(200 * kSecond, 'q');
    press(key::Enter);
    run_program(hooks);
    EXPECT_EQ(Program.modules_found, 0);
    const screen_test::Frame* f = bar_frame(2, "COMport");
    ASSERT_NE(f, nullptr);
    expect_text(*f, 19, 8, " No Modules found !");
}

TEST_F(NetworkMenuTest, SearchEntryWithAHighestAddress)
{
    use_network("model=6831 address=0x05 range=0x05\nmodel=6831 address=0x40 range=0x05\n");
    Program.modules_found = 0;
    draw_main_screen();
    // s: the prompt; 16 and Enter: the scan up to 16; then Quit.
    keys.push_text("s16");
    press(key::Enter);
    keys.push_at(100 * kSecond, 'q');
    press(key::Enter);
    run_main_loop(hooks, 0);
    EXPECT_EQ(Program.modules_found, 1);
    EXPECT_EQ(listed(), (std::vector<int>{5}));
    const screen_test::Frame* f = bar_frame(19, "Setup");
    ASSERT_NE(f, nullptr);
    expect_text(*f, 3, 6, module_line_text(5));
    expect_text(*f, 3, 7, std::string(76, ' '));
}

TEST_F(NetworkMenuTest, RateChangedInComportThenSearchFindsOnlyThatRate)
{
    use_network("model=6831 address=0x05 range=0x05\nmodel=6832 address=0xA5 range=0x09 baud=19200\n");
    draw_main_screen();
    // c, Down to the rate, Enter, Down to 19200, Enter, Esc; then s, Enter (255), the scan; q, Enter.
    press({'c', key::Down, key::Enter, key::Down, key::Enter, key::Esc, 's', key::Enter});
    keys.push_at(100 * kSecond, 'q');
    press(key::Enter);
    run_main_loop(hooks, 0);
    EXPECT_EQ(listed(), (std::vector<int>{0xA5}));
    EXPECT_EQ(module_record(5).present, 0);
}

TEST_F(NetworkMenuTest, SearchThatFindsNothingShowsThePanel)
{
    draw_main_screen();
    press({'s', key::Enter});
    keys.push_at(100 * kSecond, 'q');
    press(key::Enter);
    run_main_loop(hooks, 0);
    EXPECT_EQ(Program.modules_found, 0);
    const screen_test::Frame* f = bar_frame(2, "COMport");
    ASSERT_NE(f, nullptr);
    expect_text(*f, 19, 8, " No Modules found !");
}

TEST_F(NetworkMenuTest, PageKeysOfTheMenuTurnTheListPages)
{
    std::string text;
    for (int a = 1; a <= 17; ++a) text += "model=6831 address=" + std::to_string(a) + " range=0x05\n";
    use_network(text);
    ASSERT_EQ(startup_search(), 1);
    Program.modules_found = 1;
    draw_main_screen();
    draw_list_page(0);
    press({key::PgDn, key::PgDn});
    keys.push(key::PgUp);
    press({'q', key::Enter});
    run_main_loop(hooks, 2);
    // Frames of the bar waiting: page 1 after the first PgDn (one module, then blank lines).
    bool page1 = false;
    for (const auto& f : backend.frames)
        if (f.text(6, 3, 78) == module_line_text(17) && f.text(7, 3, 78) == std::string(76, ' ')) page1 = true;
    EXPECT_TRUE(page1);
    EXPECT_EQ(Program.list_page, 0);
}

}  // namespace

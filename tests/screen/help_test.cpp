// Say it, don't beep: a refusal's reason on the help line until the next key, F1's help pop-up on
// screens of three kinds with the screen put back cell for cell, and the countdown of a wait box.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "display/run_display.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/module_list.hpp"
#include "screen/screen_fixture.hpp"
#include "screen/tools_fixture.hpp"
#include "shell/countdown.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/main_menu.hpp"
#include "shell/refusal.hpp"
#include "shell/subsystems.hpp"
#include "shell/toolkit.hpp"

namespace {

using screen_test::Cells;
using screen_test::Frame;
using screen_test::printable;
using screen_test::ScreenTest;

constexpr const char* kLine = "Type a value, Enter to take it";

// The 80 cells of row 25.
Cells help_row(const Cells& screen) { return Cells(screen.end() - 80, screen.end()); }

// Each case starts on a drawn help line with a fresh toolkit.
class HelpScreenTest : public ScreenTest {
protected:
    Subsystems hooks;  // the menu's entries: what each case wires
    HelpScreenTest()
    {
        Program.modules_found = 0, Program.module_count = 0, Program.list_page = 0;
        old_loops_ = Program.LoopsPerTick;
        Program.LoopsPerTick = 6000;  // a delay unit of 1.2 ms
    }
    ~HelpScreenTest() override
    {
        end_refusal();
        Program.LoopsPerTick = old_loops_;
    }
    // The index of the first kept frame whose row y holds text at x.
    int frame_index(int x, int y, const std::string& text) const
    {
        for (std::size_t i = 0; i < backend.frames.size(); ++i)
            if (backend.frames[i].text(y, x, x + int(text.size()) - 1) == text) return int(i);
        return -1;
    }
    void expect_same_frame(const Frame& before, const Frame& after,
                           screen_test::Where w = screen_test::Where::current())
    {
        int differing = 0;
        for (std::size_t i = 0; i < before.cells.size(); ++i) differing += !(before.cells[i] == after.cells[i]);
        EXPECT_EQ(differing, 0) << "cells changed by the help, seen from line " << w.line();
        EXPECT_EQ(before.cursor_visible, after.cursor_visible) << "line " << w.line();
        if (before.cursor_visible) {
            EXPECT_EQ(before.cursor_x, after.cursor_x) << "line " << w.line();
            EXPECT_EQ(before.cursor_y, after.cursor_y) << "line " << w.line();
        }
    }
    int old_loops_ = 0;
};

// --- A reason with every refusal ---

struct RefusalCase {
    const char* name;
    const char* typed;
    std::function<std::string()> edit;  // runs the editor on the typed keys and Enter; what it gave
    const char* reason;
    const char* result;
};

TEST_F(HelpScreenTest, EditorsSayWhyAKeyIsRefusedUntilTheNextKey)
{
    const RefusalCase cases[] = {
        {"a letter in the integer field", "7a", [] { return std::to_string(edit_integer(0, 10, 5, 3)); },
         "Digits only in this field", "7"},
        {"a digit past the integer field", "1234", [] { return std::to_string(edit_integer(0, 10, 5, 3)); },
         "At most 3 characters in this field", "123"},
        {"a letter in a number field", "1x",
         [] {
             char text[32] = "5";
             edit_number_text(text, 10, 5, 8);
             return std::string(text);
         },
         "A number only: digits, + - and .", "1"},
        {"a letter in a signed field", "-q",
         [] {
             char text[32] = "5";
             edit_signed_text(text, 10, 5, 8);
             return std::string(text);
         },
         "A number only: digits, + - and .", "-"},
        {"a character past a text field", "abcde",
         [] {
             char text[32] = "";
             edit_free_text(text, 10, 5, 4);
             return std::string(text);
         },
         "At most 4 characters in this field", "abcd"},
    };
    for (const RefusalCase& c : cases) {
        show_help_line(kLine);
        const Cells line_before = snapshot();
        backend.bells = 0;
        type(c.typed);
        press(key::Enter);
        EXPECT_EQ(c.edit(), c.result) << c.name;
        EXPECT_EQ(backend.bells, 0) << c.name;  // ignored as ever, only said
        // While Enter was awaited the reason stood on the help line, in its colours.
        const Frame& waiting = last_frame();
        expect_text(waiting, 1, 25, std::string("  ") + c.reason + std::string(78 - std::strlen(c.reason), ' '));
        expect_colours(waiting, 1, 80, 25, 14, 3);
        // Enter took it away: the line is back cell for cell.
        EXPECT_EQ(help_row(snapshot()), help_row(line_before)) << c.name;
        EXPECT_FALSE(refusal_on_show()) << c.name;
    }
}

TEST_F(HelpScreenTest, AValueOutsideTheRangeIsRefusedWithTheRangeAndEditedAgain)
{
    show_help_line(kLine);
    const Cells before = snapshot();
    type("300");
    press(key::Enter);
    type("200");
    press(key::Enter);
    EXPECT_EQ(edit_integer_in_range(255, 40, 5, 3, 0, 255), 200);
    EXPECT_EQ(backend.bells, 1);
    const int refused = frame_index(3, 25, "Out of range: 0 to 255");
    ASSERT_GE(refused, 0) << screen_text();
    EXPECT_EQ(backend.frames[std::size_t(refused)].text(5, 40, 42), "300");
    // From the first key of the second edit on, the help line is the screen's own again.
    EXPECT_EQ(help_row(snapshot()), help_row(before));
    EXPECT_EQ(range_reason(0, 20, 3, "mA"), "Out of range: 0.000 to 20.000 mA");
    EXPECT_EQ(range_reason(-99.9, 99.9, 1, ""), "Out of range: -99.9 to 99.9");
}

TEST_F(HelpScreenTest, AHelpLineDrawnWhileTheReasonStandsComesBackAfterIt)
{
    // The menu refuses Run without modules; the bar redraws its help line before it waits again.
    draw_main_screen();
    press({'R', 'x', 'Q', key::Enter});
    run_main_loop(hooks, 0);
    const int refused = frame_index(3, 25, "No module found: run Search first");
    ASSERT_GE(refused, 0);
    EXPECT_EQ(backend.bells, 2);
    // At the next key the line is the one the bar drew meanwhile: the Run entry's help.
    const Frame& next = backend.frames[std::size_t(refused) + 1];
    expect_text(next, 3, 25, MainMenu[3].help);
    expect_colours(next, 1, 80, 25, 14, 3);
}

TEST_F(HelpScreenTest, AScreenThatWroteRow25ItselfKeepsIt)
{
    show_help_line(kLine);
    say_refusal("Not here", 2);
    EXPECT_EQ(backend.bells, 2);
    put_at(3, 25, "the screen's own");
    end_refusal();
    expect_text(3, 25, "the screen's own");
    say_refusal("", 1);  // a bell without a reason leaves the line
    expect_text(3, 25, "the screen's own");
    EXPECT_FALSE(refusal_on_show());
}

// --- Help on every screen ---

TEST_F(HelpScreenTest, F1OnTheMenuBarShowsItsHelpAndPutsTheBarBack)
{
    draw_main_screen();
    press({key::F1, 'x', key::Enter});
    EXPECT_EQ(run_menu_bar(hooks, 0), 0);
    const std::string first = help_text(HelpScreen::main_menu)->lines[0];
    int shown = -1;
    for (std::size_t i = 0; i < backend.frames.size(); ++i)
        for (int y = 2; y <= 22 && shown < 0; ++y)
            if (backend.frames[i].text(y, 1, 80).find(first) != std::string::npos) shown = int(i);
    ASSERT_GE(shown, 1) << screen_text();
    expect_same_frame(backend.frames[std::size_t(shown) - 1], backend.frames[std::size_t(shown) + 1]);
    // F1 is not a menu key: Enter chose the entry highlighted before it.
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(HelpScreenTest, F1InAFieldEditorKeepsTheFieldAndTheCursor)
{
    show_help_line(kLine);
    const HelpTopic topic(HelpScreen::search);
    keys.push(key::F1);
    press({'x', '9', key::Enter});
    EXPECT_EQ(edit_integer(255, 49, 5, 3), 9);
    const std::string first = help_text(HelpScreen::search)->lines[0];
    int shown = -1;
    for (std::size_t i = 0; i < backend.frames.size(); ++i) {
        for (int y = 2; y <= 22 && shown < 0; ++y)
            if (backend.frames[i].text(y, 1, 80).find(first) != std::string::npos) shown = int(i);
    }
    ASSERT_GE(shown, 1);
    EXPECT_FALSE(backend.frames[std::size_t(shown)].cursor_visible);
    const Frame& before = backend.frames[std::size_t(shown) - 1];
    EXPECT_TRUE(before.cursor_visible);
    EXPECT_EQ(before.text(5, 49, 51), "255");
    expect_same_frame(before, backend.frames[std::size_t(shown) + 1]);
}

TEST_F(HelpScreenTest, WithoutATopicF1ReachesTheScreenAndOutsideATopicTheTopicIsGone)
{
    press(key::F1);
    EXPECT_EQ(read_key(), key::F1);
    {
        const HelpTopic run(HelpScreen::run);
        {
            const HelpTopic trend(HelpScreen::trend);
            EXPECT_EQ(help_topic(), HelpScreen::trend);
        }
        EXPECT_EQ(help_topic(), HelpScreen::run);
    }
    EXPECT_EQ(help_topic(), HelpScreen::none);
}

TEST_F(HelpScreenTest, EveryScreenHasARowThatFitsItsBox)
{
    for (int s = int(HelpScreen::main_menu); s <= int(HelpScreen::file); ++s) {
        const HelpText* t = help_text(HelpScreen(s));
        ASSERT_NE(t, nullptr) << "screen " << s;
        EXPECT_LE(t->lines.size(), 18u) << t->title;
        for (const char* line : t->lines) EXPECT_LE(std::strlen(line), 70u) << t->title << ": " << line;
    }
    EXPECT_EQ(help_text(HelpScreen::none), nullptr);
}

// --- Honest waits ---

TEST_F(HelpScreenTest, TheWaitBoxCountsDownOnTheVirtualClock)
{
    paint_pattern();
    const Cells before = snapshot();
    const platform::Nanos start = clock.now();
    wait_box_with_countdown("Now Configure is processing", 20, 12, 6000);
    EXPECT_EQ(clock.now() - start, 7'200'000'000);  // 6000 units of 1.2 ms, as delay_units waits
    expect_screen(before);                          // the box closed, the cells beneath back

    std::vector<std::string> rows;
    for (const Frame& f : backend.frames) {
        const std::uint8_t c = f.cell(22, 20).ch;
        if (c == 0xB0 || c == 0xDB) rows.push_back(f.text(20, 22, 54));
    }
    ASSERT_EQ(rows.size(), 74u);  // a step of 83 units (99.6 ms): 73 steps, and the end
    const std::string shade = "\xB0", block = "\xDB";
    auto bar = [&](int done) {
        std::string s;
        for (int i = 0; i < 25; ++i) s += i < done ? block : shade;
        return s;
    };
    EXPECT_EQ(printable(rows[0]), printable(bar(0) + "   7.2 s"));
    EXPECT_EQ(printable(rows[1]), printable(bar(0) + "   7.1 s"));    // 5917 units left
    EXPECT_EQ(printable(rows[36]), printable(bar(12) + "   3.6 s"));  // 3012 units left
    EXPECT_EQ(printable(rows[72]), printable(bar(24) + "   0.0 s"));  // 24 units left
    EXPECT_EQ(printable(rows[73]), printable(bar(25) + "   0.0 s"));
    // The text and the wait line of the wait box stand above the countdown.
    const Frame& f = backend.frames[backend.frames.size() - 2];
    expect_text(f, 22, 16, "Now Configure is processing");
    expect_text(f, 22, 18, "Please wait a moment.... ");
    expect_colours(f, 22, 54, 20, 14, 1);
}

TEST_F(HelpScreenTest, ACountdownOfNoUnitsDrawsNothingAndWaitsNothing)
{
    const Cells before = snapshot();
    const platform::Nanos start = clock.now();
    wait_with_countdown(0, CountdownPlace{10, 10, 30});
    EXPECT_EQ(clock.now(), start);
    expect_screen(before);
}

// F1 on the live Run display: the rows go on from where they were, the screen as it was.
class RunHelpTest : public tools_test::ToolsTest {};

TEST_F(RunHelpTest, F1OnTheRunDisplayShowsItsHelpAndTheRowsComeBack)
{
    use_network("model=6831 address=0x01 range=0x04 value=0.9\n");
    search(1);
    draw_main_screen();
    press({key::F1, 'x', key::Esc});
    EXPECT_EQ(run_display(), 0);
    const std::string first = help_text(HelpScreen::run)->lines[0];
    int shown = -1;
    for (std::size_t i = 0; i < backend.frames.size(); ++i)
        for (int y = 2; y <= 22 && shown < 0; ++y)
            if (backend.frames[i].text(y, 1, 80).find(first) != std::string::npos) shown = int(i);
    ASSERT_GE(shown, 1) << screen_text();
    const Frame& before = backend.frames[std::size_t(shown) - 1];
    EXPECT_EQ(before.text(6, 3, 16), "  1(01H) 6831 ");
    int differing = 0;
    const Frame& after = backend.frames[std::size_t(shown) + 1];
    for (std::size_t i = 0; i < before.cells.size(); ++i) differing += !(before.cells[i] == after.cells[i]);
    EXPECT_EQ(differing, 0);
    // The Run display's own keys stay on its lines; T and F1 go in the free end of the help line.
    expect_text(before, 3, 25, "Display Input/output data from TAVO modules");
    expect_text(before, 56, 25, "<T> trend   <F1> help");
}

}  // namespace

// F1 on the network, calibration and tools screens: each names its own help, any key closes it and
// the screen goes on with its own keys; and the reasons those screens give where they refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calibrate/calibration_menu.hpp"
#include "calibrate/cold_junction.hpp"
#include "calibrate/output_trim.hpp"
#include "calibrate/startup_value.hpp"
#include "calibrate/zero_span.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/comport_panel.hpp"
#include "network/module_list.hpp"
#include "network/search.hpp"
#include "screen/calibrate_fixture.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"
#include "tools/module_log.hpp"
#include "tools/terminal.hpp"
#include "unit/temp_dir.hpp"

namespace {

using calibrate_test::CalibrateTest;

constexpr const char* kNetwork =
    "model=6831 address=0x05 range=0x05\n"
    "model=6831 address=0x0E range=0x0E\n"
    "model=6841 address=0x41 range=0x30\n";

class TopicTest : public CalibrateTest {
protected:
    ~TopicTest() override { end_refusal(); }

    // The first frame that showed the help of `screen`: its title on the box's top row and its
    // first line below it; -1 when none did.
    int help_frame(HelpScreen screen) const
    {
        const HelpText* t = help_text(screen);
        if (!t) return -1;
        for (std::size_t i = 0; i < backend.frames.size(); ++i)
            for (int y = 2; y <= 21; ++y)
                if (backend.frames[i].text(y, 1, 80).find(t->title) != std::string::npos &&
                    backend.frames[i].text(y + 1, 1, 80).find(t->lines[0]) != std::string::npos)
                    return int(i);
        return -1;
    }
};

TEST_F(TopicTest, F1OnEachScreenShowsItsOwnHelpAndTheScreenGoesOn)
{
    struct Case {
        HelpScreen screen;
        std::function<void()> run;
        bool same_after;  // the frame after the help is the one before it (no live reading between)
    };
    int line = 0;
    const Case cases[] = {
        {HelpScreen::comport, [] { communication_settings(); }, true},
        {HelpScreen::search, [] { EXPECT_EQ(interactive_search(), 0); }, true},
        {HelpScreen::module_list, [&line] { EXPECT_EQ(choose_module(line), -1); }, true},
        {HelpScreen::calibrate_menu, [] { calibration_menu(0x05); }, true},
        {HelpScreen::zero_span, [this] { zero_calibration(record(0x05), 0x05); }, true},
        {HelpScreen::cold_junction, [] { cjc_calibration(0x0E); }, true},
        {HelpScreen::output_trim, [this] { output_point_calibration(record(0x41), 0x41, OutputPoint::mA4); }, true},
        {HelpScreen::startup_value, [this] { startup_value_calibration(record(0x41), 0x41); }, false},
        {HelpScreen::terminal, [] { command_response_screen(); }, true},
        {HelpScreen::terminal_full_screen, [] { dumb_terminal(); }, true},
        {HelpScreen::file, [] { EXPECT_EQ(file_menu(), 0); }, true},
    };
    for (const Case& c : cases) {
        const std::string title = help_text(c.screen)->title;
        open(kNetwork);
        backend.frames.clear();
        // F1, any key to close the help, then Esc: the screen's own key, so the help took only two.
        press({key::F1, 'q', key::Esc});
        c.run();
        EXPECT_EQ(keys.remaining(), 0u) << title;
        const int shown = help_frame(c.screen);
        if (shown < 1 || std::size_t(shown) + 1 >= backend.frames.size()) {
            ADD_FAILURE() << title << ": no help shown\n" << screen_text();
            continue;
        }
        if (c.same_after) {
            EXPECT_EQ(backend.frames[std::size_t(shown) - 1].cells, backend.frames[std::size_t(shown) + 1].cells)
                << title;
        }
        EXPECT_EQ(help_topic(), HelpScreen::none) << title;
    }
}

// --- Reasons ---

TEST_F(TopicTest, TheHighestAddressAboveItsRangeIsRefusedWithTheRange)
{
    const struct Case {
        int limit;
        const char* typed;
        const char* reason;
    } cases[] = {
        {kHighestAddress, "300", "Out of range: 0 to 255"},
        {8, "9", "Out of range: 0 to 8"},
    };
    for (const Case& c : cases) {
        open(kNetwork);
        Program.search_limit = c.limit;
        backend.frames.clear();
        backend.bells = 0;
        type(c.typed);
        press({key::Enter, key::Esc});
        EXPECT_EQ(interactive_search(), 0) << c.typed;
        EXPECT_EQ(backend.bells, 1) << c.typed;
        const screen_test::Frame* f = frame_with(3, 25, c.reason);
        ASSERT_TRUE(f) << c.typed << screen_text();
        EXPECT_EQ(f->text(25, 3 + int(std::strlen(c.reason)), 80), std::string(78 - std::strlen(c.reason), ' '));
        // The refused value stays in the field while the reason stands.
        EXPECT_EQ(f->text(5, 49, 48 + int(std::strlen(c.typed))), c.typed);
        // Esc took the reason away: the prompt's own line came back.
        expect_text(3, 25, "Please input a decimal number ..");
        Program.search_limit = kHighestAddress;
    }
}

TEST_F(TopicTest, ATimeoutOutsideItsRangeIsDroppedWithItsUnitAndRange)
{
    constexpr const char* kReason = "Out of range: 2 to 1000, in 0.1 ms a wait tick (60 makes 6 ms)";
    for (const char* typed : {"2500", "1001", "1", "0", "\b\b"}) {
        open(kNetwork);
        Program.LoopsPerTick = 6037;
        backend.frames.clear();
        backend.bells = 0;
        press({key::Down, key::Down, key::Enter});
        type(typed);
        press({key::Enter, key::Esc});
        communication_settings();
        EXPECT_EQ(Program.LoopsPerTick, 6037) << typed;
        EXPECT_EQ(backend.bells, 0) << typed;  // no bell, as before
        const screen_test::Frame* f = frame_with(3, 25, kReason);
        ASSERT_TRUE(f) << typed << screen_text();
        // The panel moved on to Pre_Chars behind the reason; Esc brought its help line back.
        EXPECT_EQ(f->attr(16, 6), 0x07) << typed;
        expect_text(3, 25, "Set the TAVO network pre_defined chars");
    }
}

TEST_F(TopicTest, SaveNamesTheFileItWroteUntilTheNextKey)
{
    test_files::ScopedTempDir dir("save");
    dir.enter();
    open(kNetwork);
    show_help_line("File");
    const struct Case {
        const char* typed;
        const char* line;
    } cases[] = {
        {"", "Module list saved to TAVO.MAP"},
        {"NET1.TXT", "Module list saved to NET1.TXT"},
    };
    for (const Case& c : cases) {
        type(c.typed);
        press(key::Enter);
        EXPECT_EQ(save_module_log(), 1) << c.line;
        expect_text(3, 25, c.line);
        EXPECT_EQ(row_text(25, 3 + int(std::strlen(c.line)), 80), std::string(78 - std::strlen(c.line), ' '));
        EXPECT_TRUE(std::filesystem::exists(dir.file(*c.typed ? c.typed : "TAVO.MAP"))) << c.line;
        EXPECT_EQ(backend.bells, 0);
        press(' ');
        EXPECT_EQ(read_key(), ' ');
        expect_text(3, 25, "File ");
    }
    // Esc in the name: nothing written, nothing said.
    press(key::Esc);
    EXPECT_EQ(save_module_log(), 0);
    expect_text(3, 25, "File ");
}

}  // namespace

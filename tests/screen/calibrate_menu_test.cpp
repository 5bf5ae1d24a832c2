// The Calibrate entry: the items each model's menu offers, the base unit's card list and its slot
// menus, the menu's keys, and modules without calibrations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "app/hooks.hpp"
#include "calibrate/calibration_menu.hpp"
#include "model/keycodes.hpp"
#include "screen/calibrate_fixture.hpp"
#include "shell/editors.hpp"
#include "shell/main_menu.hpp"
#include "shell/refusal.hpp"
#include "shell/subsystems.hpp"

namespace {

using calibrate_test::CalibrateTest;
using Texts = std::vector<std::string>;

// Opens the calibration menus over one simulated network and checks the items offered, where the
// boxes are drawn, how the keys move through them and when bells ring. Each test queues its keys
// before calling the menu, then inspects the recorded frames, since a menu may be gone from the
// screen by the time the call returns. The network pairs models that have calibrations with others
// that have none, and its base units mix both kinds of card with empty slots. Choosing alone must
// send nothing, so the tests end by finding no commands.
constexpr const char* kNetwork =
    "model=6831 address=0x05 range=0x05\n"
    "model=6832 address=0x06 range=0x0C\n"
    "model=6833 address=0x20 range=0x20\n"
    "model=6838 address=0x38 range=0x0F\n"
    "model=6836 address=0x36 range=0x01\n"
    "model=6841 address=0x41 range=0x30\n"
    "model=6844 address=0x44\n"
    "model=6870 address=0x70\n"
    "model=6890 address=0x90\n"
    "model=6890 address=0x92 range=0x51\n"
    "model=7800 address=0xC8 slot0=7871 slot1=7838 slot2=7844 slot3=none\n"
    "model=7800 address=0xC9 slot0=7833 slot1=7837 slot2=7876 slot3=7838\n"
    "model=7800 address=0xCA slot0=7872 slot1=none slot2=none slot3=none\n";

// The texts the menu box showed from (x, y) down, one per row, until its frame.
Texts shown_items(const screen_test::Frame& f, int x, int y, int width)
{
    Texts out;
    // 0xB3 is the vertical line of the box in code page 437; the bottom corner in that column is a
    // different character and ends the list. With x = 31 and a width of 22 the text is read from
    // column 31 to 51, inside the frame at 30 and 52.
    for (int row = y; f.cell(x - 1, row).ch == 0xB3; ++row) {
        std::string t = f.text(row, x, x + width - 2);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        out.push_back(t);
    }
    return out;
}

Texts trimmed(Texts t)
{
    // The expected texts keep the padding the menus carry, while shown_items drops it, so both
    // sides must lose it before they are compared.
    for (auto& s : t)
        while (!s.empty() && s.back() == ' ') s.pop_back();
    return t;
}

TEST_F(CalibrateTest, EachModelsMenuOffersTheItemsOfItsRow)
{
    open(kNetwork);
    const Texts zero_span = {"Zero Calibration", "Span Calibration"};
    const struct Case {
        int address;
        Texts items;
    } cases[] = {
        {0x05, zero_span},
        {0x06, zero_span},
        {0x20, {"Offset Calibration", "Span Calibration  "}},
        {0x38, {"Zero Calibration", "Span Calibration", "Read CJC Data   ", "CJC Calibration "}},
        {0x36,
         {"Zero Calibration", "Span Calibration", "A/O 0V Calibration", "A/O 10V Calibration", "Startup Calibration"}},
        {0x41, {"4 mA Calibration   ", "20 mA Calibration  ", "Startup Calibration"}},
        {0x44, {"4 mA Calibration   ", "20 mA Calibration  ", "Startup Calibration"}},
        {0xC8, {"Slot1  TAVO-7838 Calibration", "Slot2  TAVO-7844 Calibration"}},
        {0xC9, {"Slot0  TAVO-7833 Calibration", "Slot1  TAVO-7837 Calibration", "Slot3  TAVO-7838 Calibration"}},
    };
    for (const Case& c : cases) {
        backend.frames.clear();
        press(key::Esc);
        calibration_menu(c.address);
        const screen_test::Frame& f = last_frame();
        const int width = module_record(c.address).range_code == 0x53 ? 30 : 22;
        EXPECT_EQ(shown_items(f, 31, 3, width), trimmed(c.items)) << c.address;
        EXPECT_EQ(calibration_items(module_record(c.address)), c.items) << c.address;
        // The box: 30..30+width, rows 2..3+count; the current item light grey on black.
        EXPECT_EQ(f.cell(30, 2).ch, 0xDA) << c.address;
        EXPECT_EQ(f.cell(30 + width, 2).ch, 0xBF) << c.address;
        EXPECT_EQ(f.cell(30, 3 + int(c.items.size())).ch, 0xC0) << c.address;
        expect_colours(f, 31, 30 + int(c.items[0].size()), 3, 7, 0);
        expect_text(f, 3, 25, "Select Calibrated functions ");
        expect_text(f, 3, 23, "<UP/DOWN> item select    <ENTER> confirm");
        EXPECT_EQ(backend.bells, 0) << c.address;
    }
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(CalibrateTest, ModulesWithoutCalibrationsRingTwiceAndShowNoMenu)
{
    open(kNetwork);
    for (int address : {0x70, 0x90, 0x92}) {
        const auto before = snapshot();
        const int bells = backend.bells;
        calibration_menu(address);  // no key: nothing waits
        EXPECT_EQ(backend.bells - bells, 2) << address;
        // Rows 1 to 24 as they were; the help line says why until the next key.
        const auto after = snapshot();
        EXPECT_TRUE(std::equal(before.begin(), before.end() - 80, after.begin())) << address;
        EXPECT_EQ(row_text(25, 3, 56), "Digital modules and counters have nothing to calibrate") << address;
        end_refusal();
        expect_screen(before);
    }
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(CalibrateTest, AModuleWithoutARangeToCalibrateOrACardWithoutItemsSaysSo)
{
    // A 6841 holding a range code no menu has, and a 7844 card whose channels are inputs.
    open("model=6841 address=0x41 range=0x30\nmodel=7800 address=0xC8 slot2=7844\n");
    module_record(0x41).range_code = 0x33;
    module_record(0xC8).ao_range[2][0] = 0x05;
    module_record(0xC8).slot_range[2] = 0x40;
    const struct Case {
        std::function<void()> run;
        const char* reason;
    } cases[] = {
        {[] { calibration_menu(0x41); }, "Nothing to calibrate in this module's range"},
        {[] { slot_calibration_menu(2, 0xC8); }, "Nothing to calibrate on this card"},
    };
    for (const Case& c : cases) {
        show_help_line("Select Calibrated functions ");
        const int bells = backend.bells;
        c.run();
        EXPECT_EQ(backend.bells - bells, 2) << c.reason;
        EXPECT_EQ(row_text(25, 3, 2 + int(std::strlen(c.reason))), c.reason);
        // The next key brings the help line back.
        press(key::Esc);
        EXPECT_EQ(read_key(), key::Esc);
        EXPECT_EQ(row_text(25, 3, 30), "Select Calibrated functions ");
    }
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(CalibrateTest, UpAndDownWrapAroundTheMenu)
{
    open(kNetwork);
    // Up on the first item reaches the last; Down there reaches the first again; Esc.
    press({key::Up, key::Down, key::Esc});
    calibration_menu(0x38);
    ASSERT_GE(backend.frames.size(), 3u);
    const auto& frames = backend.frames;
    const std::size_t n = frames.size();
    // The last three frames are the menu as opened, after Up and after Down. The four items of the
    // 6838 take rows 3 to 6, so the wrap goes from row 3 to row 6.
    expect_colours(frames[n - 3], 31, 46, 3, 7, 0);  // first item current
    expect_colours(frames[n - 2], 31, 46, 6, 7, 0);  // last item current
    expect_colours(frames[n - 2], 31, 46, 3, 0, 7);
    expect_colours(frames[n - 1], 31, 46, 3, 7, 0);
}

TEST_F(CalibrateTest, ABaseUnitCardOpensItsOwnMenu)
{
    open(kNetwork);
    // Second item: slot 2's output card; its menu lists the output calibrations at (51, 4).
    press({key::Down, key::Enter, key::Esc, key::Esc});
    // The list leaves out slots without a calibration, so an item's position is not its slot
    // number: slot 0 holds a 7871, and the second item is therefore slot 2.
    calibration_menu(0xC8);
    const screen_test::Frame* f = frame_with(51, 4, "4 mA Calibration   ");
    ASSERT_TRUE(f) << screen_text();
    EXPECT_EQ(shown_items(*f, 51, 4, 22), (Texts{"4 mA Calibration", "20 mA Calibration", "Startup Calibration"}));
    EXPECT_EQ(f->cell(50, 3).ch, 0xDA);
    EXPECT_EQ(f->cell(72, 3).ch, 0xBF);
    // The card list stays beneath it.
    expect_text(*f, 31, 3, "Slot1  TAVO-7838 Ca");
    const ModuleRecord& unit = module_record(0xC8);
    EXPECT_EQ(slot_calibration_items(unit, 1),
              (Texts{"Zero Calibration", "Span Calibration", "Read CJC Data   ", "CJC Calibration "}));
    EXPECT_EQ(slot_calibration_items(module_record(0xC9), 0), (Texts{"Offset Calibration", "Span Calibration  "}));
    EXPECT_EQ(slot_calibration_items(module_record(0xC9), 1), (Texts{"Zero Calibration", "Span Calibration"}));
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(CalibrateTest, ABaseUnitWithoutCalibratableCardsShowsAnEmptyMenuUntilEsc)
{
    open(kNetwork);
    press({key::Enter, key::Down, key::Esc});
    calibration_menu(0xCA);
    const screen_test::Frame& f = last_frame();
    EXPECT_EQ(f.cell(30, 2).ch, 0xDA);
    // With no items the bottom corner lies directly under the top one, at row 3 + 0.
    EXPECT_EQ(f.cell(30, 3).ch, 0xC0);
    // An empty queue shows that Enter and Down were taken without closing the menu.
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(backend.bells, 0);
    EXPECT_TRUE(take_commands().empty());
}

TEST_F(CalibrateTest, TheMenuEntryRunsTheChooserAndTheMenuUntilEsc)
{
    open(kNetwork);
    Subsystems hooks;
    add_calibrate_hooks(hooks);
    // Calibrate from the main menu: the first module (0x05) chosen, its menu left, the chooser left.
    press({key::Enter, key::Esc, key::Esc});
    ASSERT_TRUE(hooks.calibrate);
    hooks.calibrate();
    EXPECT_TRUE(frame_with(31, 3, "Zero Calibration"));
    EXPECT_TRUE(frame_with(3, 23, "<UP/DOWN> module select"));
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_TRUE(take_commands().empty());
}

}  // namespace

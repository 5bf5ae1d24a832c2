// Where each setup program's tab highlight stands when it redraws after a page: back on the first tab,
// except on the 7800, whose tab survives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/base_unit/unit_setup.hpp"
#include "setup/setup_entry.hpp"

namespace {

using setup_test::SetupTest;

class TabPositionTest : public SetupTest {
protected:
    // Runs after every test, failed or not, so that a tab position the screens remember does not
    // carry over into the next one.
    ~TabPositionTest() override { setup_test::forget_screen_memory(); }
};

// A tab label and the column of its first character; its last column follows from the length of
// the label.
struct Tab {
    int column;
    const char* label;
};

TEST_F(TabPositionTest, HighlightAfterReturningFromAPage)
{
    // In each row Right moves to the second tab, Enter opens its page and Esc comes back to the
    // menu. The two Tab entries differ where the highlight falls back to the first tab and are
    // equal where it stays.
    const struct {
        const char* network;
        int address;
        std::vector<int> keys;  // to the page, into it and out again
        int row;
        int normal_bg;  // a tab not highlighted: white on this
        Tab page_tab;
        Tab highlighted;  // on the pass after the page
    } cases[] = {
        {"model=6832 address=0x0A range=0x08\n",
         0x0A,
         {key::Right, key::Enter, key::Esc},
         3,
         3,
         {20, "Output data"},
         {2, "Module setting"}},
        {"model=6834D address=0x34 range=0x08\n",
         0x34,
         {key::Right, key::Enter, key::Esc},
         3,
         3,
         {18, "Output data"},
         {2, "Module setting"}},
        {"model=6838 address=0x38 range=0x0F\n",
         0x38,
         {key::Right, key::Enter, key::Esc},
         3,
         3,
         {30, "Channel setting"},
         {2, "Module setting"}},
        {"model=6836 address=0x36 range=0x01\n",
         0x36,
         {key::Right, key::Enter, key::Esc},
         3,
         3,
         {20, "Output data"},
         {2, "Module setting"}},
        {"model=6841 address=0x41 range=0x30\n",
         0x41,
         {key::Right, key::Enter, key::Esc},
         3,
         3,
         {20, "Output data"},
         {2, "Module setting"}},
        {"model=6844 address=0x44\n",
         0x44,
         {key::Right, key::Enter, key::Esc},
         3,
         3,
         {20, "Output data"},
         {2, "Module setting"}},
        {"model=6870 address=0x70\n",
         0x70,
         {key::Right, key::Enter, key::Esc},
         3,
         3,
         {20, "Output data"},
         {2, "Module setting"}},
        {"model=6890 address=0x20 range=0x50\n",
         0x20,
         {key::Right, key::Enter, key::Esc},
         3,
         3,
         {19, "Output data"},
         {2, "Module setting"}},
        // The base unit's tab row is row 2, white on blue; its tab stays where the user left it.
        {"model=7800 address=0x20 slot0=7837\n",
         0x20,
         {key::Right, key::Enter, key::Esc},
         2,
         1,
         {19, "Module setting"},
         {19, "Module setting"}},
    };
    for (const auto& c : cases) {
        // Adds the network line to any failure message, since all cases share the same checks.
        SCOPED_TRACE(c.network);
        choose(c.network, c.address);
        for (int k : c.keys) press(k);
        // This second Esc leaves the menu itself, after the redraw that is being tested.
        press(key::Esc);
        dispatch_setup_program(session);
        // Shows that the page really opened: had Enter done nothing, the first Esc would have
        // ended the menu and the second would still be waiting.
        EXPECT_EQ(keys.remaining(), 0u);
        const screen_test::Frame& f = last_frame();
        // Inclusive, as expect_colours() wants it: "Output data" has 11 characters, so from column
        // 20 it ends at 30.
        const auto last_column = [](const Tab& t) { return t.column + int(std::string(t.label).size()) - 1; };
        expect_text(f, c.page_tab.column, c.row, c.page_tab.label);
        expect_text(f, c.highlighted.column, c.row, c.highlighted.label);
        expect_colours(f, c.highlighted.column, last_column(c.highlighted), c.row, 15, 4);
        // For the 7800 both entries are the same tab, which cannot have the highlight and the
        // normal background at once, so the second check is skipped.
        if (c.page_tab.column != c.highlighted.column)
            expect_colours(f, c.page_tab.column, last_column(c.page_tab), c.row, 15, c.normal_bg);
        // Each case starts without frames, so last_frame() cannot return one drawn for the module
        // before.
        backend.frames.clear();
    }
}

}  // namespace

// The pick list and the field page on the headless screen: moves, results, colours, help rows and
// the screen put back, driven by scripted keys.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "model/keycodes.hpp"
#include "screen/screen_fixture.hpp"
#include "shell/editors.hpp"
#include "shell/field_page.hpp"
#include "shell/pick_list.hpp"
#include "shell/toolkit.hpp"

using platform::Cell;
using platform::console;
using screen_test::Cells;
using screen_test::ScreenModeTest;
using screen_test::ScreenTest;

namespace {

const char* const kItems[] = {"Alpha", "Beta ", "Gamma"};
constexpr int kItemCount = 3;
constexpr int kItemX = 11;  // box left 10, items one column in
constexpr int kFirstRow = 6;

// A setup-screen list: box at (10, 5), 12 wide and 4 high, items from (11, 6).
PickListLook setup_look()
{
    PickListLook look;
    look.box = BoxLook{.left = 10, .top = 5, .width = 12, .height = 4};
    return look;
}

// The item a frame shows in the current colours of the setup look (light grey on red), or -1;
// fails when more than one is, or when another item is not black on light grey.
int highlighted_item(const screen_test::Frame& f)
{
    int found = -1;
    for (int i = 0; i < kItemCount; ++i) {
        const std::uint8_t a = f.attr(kItemX, kFirstRow + i);
        if (a == 0x47) {
            EXPECT_EQ(found, -1) << "two items highlighted";
            found = i;
        } else {
            EXPECT_EQ(a, 0x70) << "item " << i << " neither current nor normal";
        }
    }
    return found;
}

// Every cell outside the given rows is as it was.
void expect_unchanged_except_rows(const Cells& before, int first_row, int last_row)
{
    for (int y = 1; y <= 25; ++y) {
        if (y >= first_row && y <= last_row) continue;
        for (int x = 1; x <= 80; ++x)
            ASSERT_EQ(console().cell(x, y), before[std::size_t((y - 1) * 80 + x - 1)]) << x << ", " << y;
    }
}

// ---- pick list --------------------------------------------------------------------------------

class FormsPickList : public ScreenTest {};

TEST_F(FormsPickList, MovesWrapAndEnterOrEscEndTheList)
{
    struct Case {
        const char* what;
        int start;
        std::vector<int> keys;
        int result;
        int current_at_last_key;  // the item highlighted when the last key was read
    };
    const Case cases[] = {
        {"Enter at the start", 1, {key::Enter}, 1, 1},
        {"Down from the last wraps to the first", 2, {key::Down, key::Enter}, 0, 0},
        {"Up from the first wraps to the last", 0, {key::Up, key::Enter}, 2, 2},
        {"Down round the whole list", 0, {key::Down, key::Down, key::Down, key::Enter}, 0, 0},
        {"Up twice from the first", 0, {key::Up, key::Up, key::Enter}, 1, 1},
        {"other keys do nothing", 1, {'x', key::Left, key::F10, key::Enter}, 1, 1},
        {"Esc after a move", 1, {key::Down, key::Esc}, -1, 2},
        {"start past the end begins at the first", 3, {key::Enter}, 0, 0},
        {"negative start begins at the first", -1, {key::Up, key::Enter}, 2, 2},
        {"far start begins at the first", 99, {key::Down, key::Enter}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend.frames.clear();
        keys.push(c.keys);
        EXPECT_EQ(run_pick_list(setup_look(), kItems, c.start), c.result);
        EXPECT_EQ(keys.remaining(), 0u);
        ASSERT_EQ(backend.frames.size(), c.keys.size());
        EXPECT_EQ(highlighted_item(backend.frames.back()), c.current_at_last_key);
    }
}

TEST_F(FormsPickList, EnterActionStaysOrClosesAndEscNeverCallsIt)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        std::vector<PickStep> steps;  // what the action answers, call by call
        int result;
        std::vector<int> calls;  // the index each call was given
    };
    const Case cases[] = {
        {"Close returns the index", {key::Down, key::Enter}, {PickStep::Close}, 1, {1}},
        {"Stay keeps it open for more keys",
         {key::Enter, key::Down, key::Down, key::Enter},
         {PickStep::Stay, PickStep::Close},
         2,
         {0, 2}},
        {"Esc after a Stay returns -1", {key::Up, key::Enter, key::Esc}, {PickStep::Stay}, -1, {2}},
        {"Esc alone keeps the value", {key::Down, key::Esc}, {}, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        keys.push(c.keys);
        std::vector<int> calls;
        int value = 7;  // what a caller stores on Close
        const int r = run_pick_list(setup_look(), kItems, 0, [&](int i) {
            calls.push_back(i);
            const PickStep step = c.steps[calls.size() - 1];
            if (step == PickStep::Close) value = i;
            return step;
        });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(value, c.result < 0 ? 7 : c.result);
        EXPECT_EQ(keys.remaining(), 0u);
    }
}

TEST_F(FormsPickList, StayKeepsTheListDrawnWithTheSameItemCurrent)
{
    press({key::Down, key::Enter, key::Esc});
    run_pick_list(setup_look(), kItems, 0, [](int) { return PickStep::Stay; });
    const auto& f = last_frame();  // the key after the Stay
    EXPECT_EQ(highlighted_item(f), 1);
    for (int i = 0; i < kItemCount; ++i) expect_text(f, kItemX, kFirstRow + i, kItems[i]);
    EXPECT_EQ(f.cell(10, 5).ch, 0xDA);
}

TEST_F(FormsPickList, ClosingPutsTheBoxAndShadowBackCellExact)
{
    for (const int last : {key::Enter, key::Esc}) {
        SCOPED_TRACE(last);
        paint_pattern();
        const Cells before = snapshot();
        press({key::Down, last});
        run_pick_list(setup_look(), kItems, 0);
        // The box covered columns 10..23 with its shadow, rows 5..10; only the help rows stay written.
        expect_unchanged_except_rows(before, 24, 25);
        const auto& shown = last_frame();
        EXPECT_EQ(shown.cell(10, 5).ch, 0xDA);
        EXPECT_EQ(shown.cell(22, 9).ch, 0xD9);
        EXPECT_EQ(shown.attr(23, 7) & 0x70, 0x00);   // shadow column
        EXPECT_EQ(shown.attr(11, 10) & 0x70, 0x00);  // shadow row
    }
}

TEST_F(FormsPickList, AnEmptyListReturnsAtOnceAndDrawsNothing)
{
    paint_pattern();
    const Cells before = snapshot();
    EXPECT_EQ(run_pick_list(setup_look(), PickItems{}, 0), -1);
    expect_screen(before);
    EXPECT_EQ(backend.presented, 0u);
}

class FormsPickListColours : public ScreenModeTest {};

TEST_P(FormsPickListColours, CurrentItemInItsColoursTheOthersNormal)
{
    struct Case {
        const char* what;
        PickListLook look;
        int x;
        int current_fg, current_bg;  // colour screen
    };
    const Case cases[] = {
        {"setup list: light grey on red", setup_look(), 11, 7, 4},
        {"menu list: light grey on black, two columns in", menu_list_look(setup_look().box), 12, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend.frames.clear();
        press({key::Down, key::Down, key::Up, key::Esc});
        run_pick_list(c.look, kItems, 0);
        ASSERT_EQ(backend.frames.size(), 4u);
        const int current[] = {0, 1, 2, 1};
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& f = backend.frames[k];
            for (int i = 0; i < kItemCount; ++i) {
                SCOPED_TRACE(testing::Message() << "key " << k << " item " << i);
                expect_text(f, c.x, kFirstRow + i, kItems[i]);
                if (i != current[k]) expect_colours(f, c.x, c.x + 4, kFirstRow + i, 0, 7);
                else if (colour()) expect_colours(f, c.x, c.x + 4, kFirstRow + i, c.current_fg, c.current_bg);
                else expect_colours(f, c.x, c.x + 4, kFirstRow + i, 15, 0);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FormsPickListColours, ::testing::Values(3, 2));

TEST_F(FormsPickList, HelpGoesOnTheRowsOfItsKind)
{
    struct Case {
        const char* what;
        HelpRows rows;
        const char* help_line;
        int first_row;  // rows first_row, first_row + 1 take the two help texts
        int fg, bg;
        bool row_25_help;  // the help line under a menu list
    };
    const Case cases[] = {
        {"status rows 24-25", HelpRows::Status, nullptr, 24, 15, 1, false},
        {"menu rows 23-24", HelpRows::Menu, nullptr, 23, 0, 7, false},
        {"menu rows with a help line", HelpRows::Menu, "Pick one of three", 23, 0, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        paint_pattern();
        const Cells before = snapshot();
        PickListLook look = setup_look();
        look.help_rows = c.rows;
        look.help1 = "first help";
        look.help2 = "second help";
        look.help_line = c.help_line;
        press(key::Esc);
        run_pick_list(look, kItems, 0);
        const int last_help_row = c.row_25_help ? 25 : c.first_row + 1;
        expect_unchanged_except_rows(before, c.first_row, last_help_row);
        expect_text(1, c.first_row, "  first help ");
        expect_text(1, c.first_row + 1, "  second help ");
        expect_colours(1, 80, c.first_row, c.fg, c.bg);
        expect_colours(1, 80, c.first_row + 1, c.fg, c.bg);
        if (c.row_25_help) {
            expect_text(1, 25, "  Pick one of three ");
            expect_colours(1, 80, 25, 14, 3);
        }
    }
}

TEST_F(FormsPickList, HelpOnceLeavesTheLineAnEnterActionWrote)
{
    for (const bool each_key : {true, false}) {
        SCOPED_TRACE(each_key);
        PickListLook look = menu_list_look(setup_look().box);
        look.help_line = "Choose an item";
        look.help_each_key = each_key;
        press({key::Enter, key::Esc});
        run_pick_list(look, kItems, 0, [](int) {
            show_help_line("Item refused");
            return PickStep::Stay;
        });
        expect_text(last_frame(), 3, 25, each_key ? "Choose an item" : "Item refused  ");
    }
}

TEST_F(FormsPickList, HiddenListComesBackFramedAsAsked)
{
    paint_pattern();
    const Cells before = snapshot();
    Cells while_hidden;
    press({key::Down, key::Enter, key::Up, key::Esc});
    run_pick_list(menu_list_look(setup_look().box), kItems, 0, [&](int) {
        hide_pick_list();
        while_hidden = snapshot();
        show_pick_list_again(Frame::Double);
        return PickStep::Stay;
    });
    // Hidden: the box and its shadow gone, the cells beneath back (help rows 23-24 aside).
    for (int y = 5; y <= 10; ++y)
        for (int x = 10; x <= 23; ++x)
            ASSERT_EQ(while_hidden[std::size_t((y - 1) * 80 + x - 1)], before[std::size_t((y - 1) * 80 + x - 1)])
                << x << ", " << y;
    // Back double-framed with the items, the current one still highlighted, then up to the first.
    const auto& f = last_frame();
    EXPECT_EQ(f.cell(10, 5).ch, 0xC9);
    EXPECT_EQ(f.cell(22, 9).ch, 0xBC);
    for (int i = 0; i < kItemCount; ++i) expect_text(f, 12, kFirstRow + i, kItems[i]);
    expect_colours(f, 12, 16, kFirstRow, 7, 0);
    expect_unchanged_except_rows(before, 23, 24);
}

// ---- field page -------------------------------------------------------------------------------

// Four fields on rows 10..13, each drawn white on red while current and white on blue after; each
// editor reads one key: Down Next, Up Previous, Home First, End Last, Esc Leave, anything else Stay.
class FormsFieldPage : public ScreenTest {
protected:
    static constexpr int kFields = 4;

    FormsFieldPage()
    {
        for (int i = 0; i < kFields; ++i) {
            fields[std::size_t(i)].draw = [i](bool current) {
                set_colours(Colour::White, current ? Colour::Red : Colour::Blue, 0);
                put_at(5, 10 + i, ("field " + std::to_string(i)).c_str());
            };
            fields[std::size_t(i)].edit = [this, i] {
                edited.push_back(i);
                switch (read_key()) {
                case key::Down: return FieldMove::Next;
                case key::Up: return FieldMove::Previous;
                case key::Home: return FieldMove::First;
                case key::End: return FieldMove::Last;
                case key::Esc: return FieldMove::Leave;
                default: return FieldMove::Stay;
                }
            };
        }
    }

    // The field a frame shows white on red; fails when another is not white on blue.
    static int current_field(const screen_test::Frame& f)
    {
        int found = -1;
        for (int i = 0; i < kFields; ++i) {
            const std::uint8_t a = f.attr(5, 10 + i);
            if (a == 0x4F) {
                EXPECT_EQ(found, -1) << "two fields current";
                found = i;
            } else {
                EXPECT_EQ(a, 0x1F) << "field " << i;
            }
        }
        return found;
    }

    // A walk over the page: where it starts, the keys, and the fields each key was read on.
    struct Case {
        const char* what;
        int start;
        std::vector<int> keys;
        std::vector<int> visited;
    };

    Field fields[kFields];
    std::vector<int> edited;
};

TEST_F(FormsFieldPage, MovesVisitTheFieldsAndLeaveReturnsTheLastOne)
{
    const Case cases[] = {
        {"Leave at once", 2, {key::Esc}, {2}},
        {"Next from the last wraps to the first", 3, {key::Down, key::Esc}, {3, 0}},
        {"Previous from the first wraps to the last", 0, {key::Up, key::Esc}, {0, 3}},
        {"First", 2, {key::Home, key::Esc}, {2, 0}},
        {"Last", 1, {key::End, key::Esc}, {1, 3}},
        {"Stay", 1, {'x', 'y', key::Esc}, {1, 1, 1}},
        {"a walk round",
         0,
         {key::Down, key::Down, key::Down, key::Down, key::Up, key::End, key::Esc},
         {0, 1, 2, 3, 0, 3, 3}},
        {"start past the end begins at the first", 4, {key::Up, key::Esc}, {0, 3}},
        {"negative start begins at the first", -1, {key::Down, key::Esc}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < kFields; ++i) fields[std::size_t(i)].draw(false);
        edited.clear();
        backend.frames.clear();
        keys.push(c.keys);
        EXPECT_EQ(run_field_page(fields, c.start), c.visited.back());
        EXPECT_EQ(edited, c.visited);
        EXPECT_EQ(keys.remaining(), 0u);
        // Each key was read with its field, and only it, drawn current; after Leave none is.
        ASSERT_EQ(backend.frames.size(), c.visited.size());
        for (std::size_t k = 0; k < c.visited.size(); ++k)
            EXPECT_EQ(current_field(backend.frames[k]), c.visited[k]) << "key " << k;
        for (int i = 0; i < kFields; ++i) expect_colours(5, 11, 10 + i, 15, 1);
    }
}

TEST_F(FormsFieldPage, AFieldWithoutAnEditorLeavesAndAnEmptyPageReturnsAtOnce)
{
    fields[2].edit = nullptr;
    press(key::Down);
    EXPECT_EQ(run_field_page(fields, 1), 2);
    EXPECT_EQ(edited, std::vector<int>{1});
    EXPECT_EQ(run_field_page(std::span<Field>{}, 0), -1);
}

}  // namespace

namespace {

TEST_F(FormsFieldPage, NextAndPreviousPassSkippedFieldsAndFirstAndLastDoNot)
{
    bool hidden = true;
    fields[1].skip = [&hidden] { return hidden; };
    fields[2].skip = [&hidden] { return hidden; };
    const Case cases[] = {
        {"Next passes both", 0, {key::Down, key::Esc}, {0, 3}},
        {"Previous passes both", 3, {key::Up, key::Esc}, {3, 0}},
        {"wrapping passes them too", 3, {key::Down, key::Down, key::Esc}, {3, 0, 3}},
        {"a skipped start still runs; First and Last land where they say",
         1,
         {key::Home, key::End, key::Up, key::Esc},
         {1, 0, 3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        edited.clear();
        keys.push(c.keys);
        EXPECT_EQ(run_field_page(fields, c.start), c.visited.back());
        EXPECT_EQ(edited, c.visited);
    }
    // Decided at each move: shown again, they are visited.
    hidden = false;
    edited.clear();
    keys.push({key::Down, key::Down, key::Esc});
    run_field_page(fields, 0);
    EXPECT_EQ(edited, (std::vector<int>{0, 1, 2}));
    // Every other field skipped: the page stays on its field.
    hidden = true;
    fields[3].skip = [] { return true; };
    fields[0].skip = [] { return true; };
    edited.clear();
    keys.push({key::Down, key::Up, key::Esc});
    EXPECT_EQ(run_field_page(fields, 0), 0);
    EXPECT_EQ(edited, (std::vector<int>{0, 0, 0}));
}

}  // namespace

/*
 * Holds the toolkit's drawing routines to exact cells of an 80 by 25 text console, in colour and
 * in monochrome. Most tests paint a known picture, call one routine and compare, so that what must
 * stay untouched is checked along with what is drawn. Snapshots are flat lists of cells, row after
 * row, while the routines count columns and rows from 1, hence the index (y - 1) * 80 + x - 1.
 * Pop-ups that wait for a key find it queued beforehand and are examined through the last
 * presented frame, since they have closed by the time they return.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "screen/screen_fixture.hpp"
#include "shell/toolkit.hpp"

using platform::console;
using screen_test::Cells;
using screen_test::MonoScreenTest;
using screen_test::ScreenModeTest;
using screen_test::ScreenTest;

namespace {

// Foreground in the low four bits, background above, so attr(15, 4) is 0x4F. Nothing is masked: a
// foreground over 15 would spill into the background.
std::uint8_t attr(int fg, int bg) { return std::uint8_t((bg << 4) | fg); }

// How open_box should leave one cell that lay beneath it, given the picture before.
platform::Cell shadowed(platform::Cell c, int shadow) { return {c.ch, std::uint8_t((c.attr & 0x8F) | (shadow << 4))}; }

}  // namespace

// ---- colours ----------------------------------------------------------------------------------

TEST_F(ScreenTest, SetColoursInColourStoresForegroundBlinkAndBackground)
{
    struct Case {
        int fg, bg;
        std::uint8_t attr;
    };
    // The last row shows the mask: background 9 & 7 is 1, giving 0x1C. For blink, 0x84 is 0x80
    // plus colour 4; with background 1 shifted to 0x10 that makes 0x94.
    const Case cases[] = {
        {15, 4, 0x4F},   {0, 7, 0x70},  {14, 3, 0x3E},
        {1, 2, 0x21},    {7, 15, 0x77},  // a background of 8..15 shows as colour & 7
        {0x84, 1, 0x94},                 // blink comes with the text colour
        {12, 9, 0x1C},
    };
    for (const auto& c : cases) {
        for (int flag : {0, 1}) {
            // 0xFF is none of the expected values, so a call that sets nothing fails.
            console().set_attribute(0xFF);
            set_colours(c.fg, c.bg, flag);
            EXPECT_EQ(console().attribute(), c.attr) << c.fg << " on " << c.bg << " flag " << flag;
        }
    }
}

// The colours asked for are ignored and the flag alone picks the pair: 0 gives 0x70, 1 gives 0x0F.
TEST_F(MonoScreenTest, SetColoursGivesOnlyTheTwoPairs)
{
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 16; ++bg) {
            // One reset is enough for both calls: the second expects 0x0F, which differs from the
            // 0x70 the first leaves.
            console().set_attribute(0xFF);
            set_colours(fg, bg, 0);
            EXPECT_EQ(console().attribute(), 0x70) << fg << " on " << bg;  // black on light grey
            set_colours(fg, bg, 1);
            EXPECT_EQ(console().attribute(), 0x0F) << fg << " on " << bg;  // white on black
        }
}

// ---- rectangles, frames, writes ---------------------------------------------------------------

TEST_F(ScreenTest, FillRectBlanksExactlyTheRectangleAndKeepsTheAttribute)
{
    paint_pattern();
    const Cells before = snapshot();
    console().set_attribute(attr(2, 5));
    fill_rect(10, 4, 20, 7);
    EXPECT_EQ(console().attribute(), attr(2, 5));
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            const bool inside = x >= 10 && x <= 20 && y >= 4 && y <= 7;
            const platform::Cell want =
                inside ? platform::Cell{' ', attr(2, 5)} : before[std::size_t((y - 1) * 80 + x - 1)];
            // ASSERT stops at the first wrong cell instead of reporting up to 2000.
            ASSERT_EQ(console().cell(x, y), want) << x << "," << y;
        }
}

TEST_F(ScreenTest, WritesStopAtTheScreenEdgeWithoutScrolling)
{
    paint_pattern();
    Cells expected = snapshot();
    console().set_attribute(attr(15, 1));
    // Starting at column 76, A to E reach column 80 and FGH are dropped. In the next call x, y and
    // z fall on columns -2, -1 and 0, which leaves W on column 1.
    put_at(76, 25, "ABCDEFGH");
    put_at(-2, 3, "xyzW");
    fill_rect(78, 24, 85, 30);
    for (int i = 0; i < 5; ++i) expected[std::size_t(24 * 80 + 75 + i)] = {std::uint8_t('A' + i), attr(15, 1)};
    expected[std::size_t(2 * 80 + 0)] = {'W', attr(15, 1)};
    // Applied after the letters, as in the calls above: the rectangle clips to columns 78..80 on
    // rows 24 and 25 and blanks C, D and E again, leaving A and B.
    for (int y = 24; y <= 25; ++y)
        for (int x = 78; x <= 80; ++x) expected[std::size_t((y - 1) * 80 + x - 1)] = {' ', attr(15, 1)};
    expect_screen(expected);
}

TEST_F(ScreenTest, FrameStylesUseTheirCharacters)
{
    struct Case {
        int style;
        std::uint8_t tl, tr, bl, br, h, v;
    };
    // Four corners, then the horizontal and the vertical character: style 0 uses one shade
    // character throughout, style 1 the double line and style 2 the single line of code page 437.
    const Case cases[] = {
        {0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},
        {1, 0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
        {2, 0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        console().reset();
        console().set_attribute(attr(14, 1));
        draw_frame(5, 3, 12, 8, c.style);
        EXPECT_EQ(console().attribute(), attr(14, 1));
        EXPECT_EQ(char_at(5, 3), c.tl);
        EXPECT_EQ(char_at(12, 3), c.tr);
        EXPECT_EQ(char_at(5, 8), c.bl);
        EXPECT_EQ(char_at(12, 8), c.br);
        for (int x = 6; x <= 11; ++x) {
            EXPECT_EQ(char_at(x, 3), c.h);
            EXPECT_EQ(char_at(x, 8), c.h);
        }
        for (int y = 4; y <= 7; ++y) {
            EXPECT_EQ(char_at(5, y), c.v);
            EXPECT_EQ(char_at(12, y), c.v);
            EXPECT_EQ(row_text(y, 6, 11), "      ");  // the inside is not touched
        }
        for (int y = 3; y <= 8; ++y) {
            expect_colours(5, 5, y, 14, 1);
            expect_colours(12, 12, y, 14, 1);
        }
    }
    console().reset();
    const Cells blank = snapshot();
    // A style past 2 must draw nothing at all, not a frame of stray characters.
    draw_frame(5, 3, 12, 8, 3);
    expect_screen(blank);
}

TEST_F(MonoScreenTest, FramesAreBlackOnLightGreyWhateverWasSet)
{
    console().set_attribute(attr(14, 4));
    draw_frame(2, 2, 30, 10, 1);
    EXPECT_EQ(console().attribute(), attr(14, 4));
    expect_colours(2, 30, 2, 0, 7);
    expect_colours(2, 30, 10, 0, 7);
    expect_colours(2, 2, 5, 0, 7);
    expect_colours(30, 30, 5, 0, 7);
}

// ---- boxes ------------------------------------------------------------------------------------

TEST_F(ScreenTest, BoxSavesAndRestoresItsCellsWithTheShadowColumnAndRow)
{
    paint_pattern();
    const Cells before = snapshot();
    ScreenBox box;
    console().set_attribute(attr(3, 5));
    // Width and height are distances between opposite edges, not cell counts: 50 from column 17
    // ends at 67, and 14 from row 6 ends at 20. The shadow adds one column and one row, so 52 x 16
    // = 832 cells are saved.
    open_box(box, 17, 6, 50, 14, 15, 4, 2, 0, 0);
    EXPECT_EQ(console().attribute(), attr(3, 5));
    ASSERT_TRUE(box.is_open);
    EXPECT_EQ(box.saved.size(), std::size_t(16 * 52));  // rows 6..21, columns 17..68

    // Inside: columns 17..67, rows 6..20, white on red; frame black on red.
    EXPECT_EQ(char_at(17, 6), 0xDA);
    EXPECT_EQ(char_at(67, 20), 0xD9);
    expect_colours(17, 67, 6, 0, 4);
    expect_colours(18, 66, 12, 15, 4);
    EXPECT_EQ(row_text(12, 18, 66), std::string(49, ' '));

    // Shadow: column 68 rows 7..20 and row 21 columns 18..68 keep their character, take background 0.
    auto at = [&](int x, int y) { return before[std::size_t((y - 1) * 80 + x - 1)]; };
    // shadowed() masks with 0x8F, so a cell keeps its foreground and top bit and changes just the
    // three background bits. The corner at column 68, row 21 is checked by the row loop.
    for (int y = 7; y <= 20; ++y) EXPECT_EQ(console().cell(68, y), shadowed(at(68, y), 0)) << y;
    for (int x = 18; x <= 68; ++x) EXPECT_EQ(console().cell(x, 21), shadowed(at(x, 21), 0)) << x;
    EXPECT_EQ(console().cell(68, 6), at(68, 6));  // the corners beside the shadow stay as they were
    EXPECT_EQ(console().cell(17, 21), at(17, 21));
    EXPECT_EQ(console().cell(69, 10), at(69, 10));
    EXPECT_EQ(console().cell(30, 22), at(30, 22));

    console().set_attribute(attr(6, 2));
    close_box(box);
    EXPECT_EQ(console().attribute(), attr(6, 2));
    EXPECT_FALSE(box.is_open);
    EXPECT_TRUE(box.saved.empty());
    expect_screen(before);
}

TEST_F(ScreenTest, NestedBoxesRestoreInReverseOrder)
{
    paint_pattern();
    const Cells start = snapshot();
    // A box saves the cells beneath it as they are when it opens, earlier boxes included. Closing
    // has to go in reverse: closing the outer box first would put older cells over boxes still
    // open, and closing those would then bring parts of it back.
    ScreenBox outer, middle, inner;
    open_box(outer, 5, 3, 40, 12, 15, 1, 1, 7, 0);
    const Cells with_outer = snapshot();
    open_box(middle, 30, 8, 30, 10, 0, 3, 2, 0, 1);  // its shadow falls on the outer box and beyond
    const Cells with_middle = snapshot();
    open_box(inner, 40, 14, 38, 9, 14, 4, 0, 15, 0);  // shadow column 79, row 24
    close_box(inner);
    expect_screen(with_middle);
    close_box(middle);
    expect_screen(with_outer);
    close_box(outer);
    expect_screen(start);
}

TEST_F(ScreenTest, BoxAtTheScreenEdgeIsClippedAndRestored)
{
    paint_pattern();
    const Cells start = snapshot();
    ScreenBox box;
    // The far corner would be column 90, row 28, so only columns 70..80 and rows 20..25 exist;
    // restoring must leave out the rest just as drawing does.
    open_box(box, 70, 20, 20, 8, 15, 4, 2, 0, 0);  // box and shadow run past column 80 and row 25
    EXPECT_EQ(char_at(70, 20), 0xDA);
    expect_colours(71, 80, 21, 15, 4);
    close_box(box);
    expect_screen(start);
}

TEST_F(ScreenTest, ClosingABoxThatIsNotOpenChangesNothing)
{
    paint_pattern();
    const Cells start = snapshot();
    ScreenBox box;
    close_box(box);
    open_box(box, 10, 5, 10, 5, 15, 4, 2, 0, 0);
    close_box(box);
    close_box(box);  // a second close has nothing left to put back
    expect_screen(start);
}

TEST_F(ScreenTest, ShadowFollowsTheConsoleModeAtOpening)
{
    struct Case {
        int console_mode;
        int screen_mode;
        bool shadow;
    };
    // The last row separates the two settings: the program says mode 3 but the console is in mode
    // 2, and the missing shadow shows that the console decides.
    const Case cases[] = {{3, 3, true}, {2, 2, false}, {2, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("console mode " + std::to_string(c.console_mode));
        console().reset();
        Program.screen_mode = c.screen_mode;
        console().set_text_mode(c.console_mode);
        console().set_attribute(attr(7, 6));
        fill_rect(1, 1, 80, 25);
        ScreenBox box;
        open_box(box, 10, 5, 20, 6, 15, 4, 2, 0, 0);
        // Without a shadow the filled background 6 shows through; with one, column 31 and row 12
        // turn to 0 beside the box at columns 10..30, rows 5..11.
        const int shadow_bg = c.shadow ? 0 : 6;
        expect_colours(31, 31, 6, 7, shadow_bg);
        expect_colours(11, 31, 12, 7, shadow_bg);
        expect_colours(10, 10, 12, 7, 6);
        close_box(box);
    }
}

TEST_F(MonoScreenTest, BoxesAreBlackOnLightGreyWithoutShadow)
{
    console().set_attribute(attr(7, 6));
    fill_rect(1, 1, 80, 25);
    ScreenBox box;
    // Yellow on blue with shadow colour 15 is asked for; in monochrome neither is used, and the
    // cells where the shadow would fall keep the 7 on 6 painted first.
    open_box(box, 10, 5, 20, 6, 14, 1, 1, 15, 0);
    for (int y = 5; y <= 11; ++y) expect_colours(10, 30, y, 0, 7);
    expect_colours(31, 31, 6, 7, 6);
    expect_colours(11, 31, 12, 7, 6);
    EXPECT_EQ(char_at(10, 5), 0xC9);
}

class BoxTitleTest : public ScreenModeTest {};

TEST_P(BoxTitleTest, CentredByIntegerDivisionAndClipped)
{
    struct Case {
        int left, width;
        const char* title;
        int column;
    };
    // A box of width w spans w + 1 columns, and the title starts at left + (w + 1 - length) / 2.
    // The division cuts toward zero: (6 - 21) / 2 is -15 / 2 = -7, not -8, so the third title
    // starts at column 3 and covers cells left of the box.
    const Case cases[] = {
        {10, 20, "Title", 18},                // 10 + (21 - 5) / 2
        {10, 21, "Title", 18},                // 10 + (22 - 5) / 2 = 10 + 8
        {10, 5, "A title much too long", 3},  // 10 + (6 - 21) / 2 = 10 - 7, left of the box
        {2, 5, "A title much too long", -5},  // starts off the screen: clipped at column 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        console().reset();
        ScreenBox box;
        open_box(box, c.left, 4, c.width, 5, 15, 1, 2, 7, 0);
        console().set_attribute(attr(1, 1));
        box_title(box, c.title, 15, 4);
        EXPECT_EQ(console().attribute(), attr(1, 1));
        const std::string title = c.title;
        const int first = std::max(c.column, 1);
        // Drops what falls left of the screen: from column -5 the first six characters go, and "e
        // much too long" is expected from column 1.
        const std::string visible = title.substr(std::size_t(first - c.column));
        expect_text(first, 4, visible);
        if (colour()) expect_colours(first, first + int(visible.size()) - 1, 4, 15, 4);
        else expect_colours(first, first + int(visible.size()) - 1, 4, 15, 0);
        close_box(box);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BoxTitleTest, ::testing::Values(3, 2));

// ---- help lines and lists ---------------------------------------------------------------------

class BottomLinesTest : public ScreenModeTest {};

TEST_P(BottomLinesTest, EachKindTakesItsRowsAndColours)
{
    struct Case {
        const char* name;
        void (*draw)();
        int first_row, last_row;
        int fg, bg;     // colour mode
        int mono_flag;  // what the monochrome screen shows instead
    };
    const Case cases[] = {
        {"help line", [] { show_help_line("Select a function"); }, 25, 25, 14, 3, 1},
        {"status lines", [] { show_status_lines("first line", "second line"); }, 24, 25, 15, 1, 1},
        {"key help", [] { show_key_help("first line", "second line"); }, 23, 24, 0, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paint_pattern();
        const Cells before = snapshot();
        console().set_attribute(attr(5, 2));
        c.draw();
        EXPECT_EQ(console().attribute(), attr(5, 2));
        const int fg = colour() ? c.fg : (c.mono_flag ? 15 : 0);
        const int bg = colour() ? c.bg : (c.mono_flag ? 0 : 7);
        for (int y = c.first_row; y <= c.last_row; ++y) {
            expect_colours(1, 80, y, fg, bg);
            EXPECT_EQ(row_text(y, 1, 2), "  ");
        }
        if (c.first_row == c.last_row) {
            // Two leading blanks, 17 characters and 61 blanks make 80, so the routine must
            // overwrite the pattern across the whole row; the two-line kinds add up the same way.
            expect_text(1, 25, "  Select a function" + std::string(61, ' '));
        } else {
            expect_text(1, c.first_row, "  first line" + std::string(68, ' '));
            expect_text(1, c.last_row, "  second line" + std::string(67, ' '));
        }
        for (int y = 1; y < c.first_row; ++y)
            for (int x = 1; x <= 80; ++x) ASSERT_EQ(console().cell(x, y), before[std::size_t((y - 1) * 80 + x - 1)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, BottomLinesTest, ::testing::Values(3, 2));

class ListItemsTest : public ScreenModeTest {};

TEST_P(ListItemsTest, DrawHighlightAndMarkLeaveBlueOnGreen)
{
    // Nine characters apiece, trailing blanks included, so a highlight from column 5 ends at 13 on
    // any row; item i lies on row 10 + i.
    const char* const items[] = {" COMport ", " Search  ", " Setup   "};
    draw_list_items(items, 3, 5, 10);
    for (int i = 0; i < 3; ++i) {
        expect_text(5, 10 + i, items[i]);
        expect_colours(5, 13, 10 + i, 0, 7);
    }
    // Unlike the box and help routines, highlighting and marking do not give the caller's
    // attribute back: what remains is 0x21 in colour and 0x70 in monochrome, and code that writes
    // next starts from it.
    const std::uint8_t left_after = colour() ? attr(1, 2) : attr(0, 7);
    highlight_list_item(1, items, 5, 10);
    expect_text(5, 11, items[1]);
    if (colour()) expect_colours(5, 13, 11, 7, 0);
    else expect_colours(5, 13, 11, 15, 0);
    EXPECT_EQ(console().attribute(), left_after);
    mark_list_item(2, items, 5, 10);
    if (colour()) expect_colours(5, 13, 12, 7, 4);
    else expect_colours(5, 13, 12, 15, 0);
    EXPECT_EQ(console().attribute(), left_after);
    draw_list_item(1, items, 5, 10);  // a move: the old item drawn plain again
    expect_colours(5, 13, 11, 0, 7);
    expect_colours(5, 13, 10, 0, 7);
}

INSTANTIATE_TEST_SUITE_P(Modes, ListItemsTest, ::testing::Values(3, 2));

// ---- the main screen and the standard pop-ups -------------------------------------------------

TEST_F(ScreenTest, MainScreenFrame)
{
    paint_pattern();
    draw_main_screen();
    for (int y : {1, 2}) {
        expect_colours(1, 80, y, 1, 7);
        EXPECT_EQ(row_text(y, 1, 80), std::string(80, ' '));
    }
    for (int y = 3; y <= 22; ++y) {
        expect_colours(1, 1, y, 1, 7);
        expect_colours(80, 80, y, 1, 7);
        expect_colours(2, 79, y, 7, 1);
    }
    expect_text(2, 3, "\xC9" + std::string(76, '\xCD') + "\xBB");
    expect_text(2, 22, "\xC8" + std::string(76, '\xCD') + "\xBC");
    for (int y = 4; y <= 21; ++y) expect_text(2, y, "\xBA" + std::string(76, ' ') + "\xBA");
    for (int y : {23, 24}) expect_colours(1, 80, y, 15, 0);
    expect_colours(1, 80, 25, 14, 3);
    EXPECT_EQ(row_text(25, 1, 80), std::string(80, ' '));
    // The work area's colours are left in force for whatever writes next.
    EXPECT_EQ(console().attribute(), attr(7, 1));
}

TEST_F(ScreenTest, NoModulesPanelTextsAndColours)
{
    draw_main_screen();
    show_no_modules_panel();
    struct Line {
        int row;
        const char* text;
    };
    const Line lines[] = {
        {8, " No Modules found !"},
        {10, " Please Check:"},
        {12, " <1> Communication port and baudrate"},
        {13, " <2> Power supply voltage (+10 to +30 VDC)"},
        {14, " <3> Power wiring"},
        {15, " <4> Communication line wiring"},
        {17, " Then execute the 'Search' function "},
        {18, " to repeat scan"},
    };
    for (const auto& l : lines) {
        expect_text(19, l.row, l.text);
        expect_colours(19, 18 + int(std::strlen(l.text)), l.row, 15, 4);
    }
    EXPECT_EQ(row_text(9, 18, 66), std::string(49, ' '));
    expect_text(17, 6, "\xDA" + std::string(49, '\xC4') + "\xBF");
    expect_text(17, 20, "\xC0" + std::string(49, '\xC4') + "\xD9");
    expect_colours(17, 67, 6, 0, 4);
    expect_colours(68, 68, 7, 7, 0);   // shadow over the blue frame column
    expect_colours(18, 68, 21, 7, 0);  // shadow over the work area's last row
    EXPECT_EQ(keys.remaining(), 0u);
}

TEST_F(ScreenTest, SearchAgainNoticeWaitsForAKeyAndCloses)
{
    draw_main_screen();
    const Cells before = snapshot();
    press('x');
    show_search_again_notice();
    const auto& shown = last_frame();
    expect_text(shown, 20, 8, "If you have changed the module's configuration");
    expect_text(shown, 20, 10, "     Execute the 'Search' function again ");
    expect_text(shown, 20, 13, "          (Press any key to exit)");
    expect_colours(shown, 20, 50, 13, 15, 4);
    // Fifty line characters between the corners put the right edge at column 68 and the shadow at
    // 69.
    expect_text(shown, 17, 6, "\xDA" + std::string(50, '\xC4') + "\xBF");
    expect_text(shown, 17, 14, "\xC0");
    expect_colours(shown, 69, 69, 7, 7, 0);
    EXPECT_EQ(keys.remaining(), 0u);
    expect_screen(before);
}

TEST_F(ScreenTest, MessageBoxIsAsWideAsItsLongerLinePlusFour)
{
    draw_main_screen();
    const Cells before = snapshot();
    const char* line1 = "Configuration failure";      // 21
    const char* line2 = "Press any key to continue";  // 25
    press(key::Enter);
    message_box(20, 8, line1, line2);
    const auto& shown = last_frame();
    // Width 29: columns 20..49, rows 8..14; shadow column 50 and row 15.
    expect_text(shown, 20, 8, "\xDA" + std::string(28, '\xC4') + "\xBF");
    expect_text(shown, 20, 14, "\xC0" + std::string(28, '\xC4') + "\xD9");
    expect_text(shown, 22, 10, line1);
    expect_text(shown, 22, 12, line2);
    expect_colours(shown, 21, 48, 10, 15, 4);
    expect_colours(shown, 50, 50, 9, 7, 0);
    expect_colours(shown, 21, 50, 15, 7, 0);
    // Column 51 lies just past the shadow and must still be the work area's light grey on blue.
    expect_colours(shown, 51, 51, 9, 7, 1);
    EXPECT_EQ(keys.remaining(), 0u);
    expect_screen(before);
}

TEST_F(ScreenTest, WaitBoxClampsItsPositionAndWidth)
{
    struct Case {
        const char* text;
        int x, y;
        int left, top, width;
    };
    // Left is held to 40 at most and top to 14: with a height of 10 the bottom edge then lies on
    // row 24 and the shadow on 25, the last row. The nine letters of Searching get a width of 36,
    // while the 45-character text gets 45.
    const Case cases[] = {
        {"Searching", 10, 5, 10, 5, 36},
        {"Searching", 10, 20, 10, 14, 36},
        {"Searching", 60, 5, 40, 5, 36},
        {"Searching", 75, 22, 40, 14, 36},
        {"Writing the configuration of every module now", 4, 3, 4, 3, 45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        console().reset();
        draw_main_screen();
        const Cells before = snapshot();
        const std::size_t flushes = backend.presented;
        ScreenBox box;
        wait_box(box, c.text, c.x, c.y, 1);
        EXPECT_GT(backend.presented, flushes);  // shown at once, the caller goes on working
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, 10);
        EXPECT_EQ(char_at(c.left, c.top), 0xDA);
        expect_colours(c.left, c.left, c.top, 7, 1);
        expect_text(c.left + 2, c.top + 4, c.text);
        expect_text(c.left + 2, c.top + 6, "Please wait a moment.... ");
        expect_colours(c.left + 2, c.left + 26, c.top + 6, 14, 1);
        // The last argument 0 closes what 1 opened; it has to be the same box, which holds the
        // saved cells.
        wait_box(box, c.text, c.x, c.y, 0);
        expect_screen(before);
    }
}

namespace {

// Runs in the child of a death test: reports on stderr what the last flush before the exit showed.
void fatal_message_on_a_painted_screen()
{
    // Looks at the screen from inside the child process, whose cells are gone for the test once it
    // has exited; the verdict goes to stderr, the stream EXPECT_EXIT matches.
    struct Check final : platform::ConsoleBackend {
        void present(const Cells& cells, int, int, bool) override
        {
            // The message is 24 characters long, trailing blank included, so cell 24 is the first
            // one after it; that cell and the last, 1999, must be blank in the same white on red,
            // 0x4F.
            const bool ok = cells.size() == 2000 && cells[0] == platform::Cell{'m', 0x4F} &&
                            cells[24] == platform::Cell{' ', 0x4F} && cells[24 * 80 + 79] == platform::Cell{' ', 0x4F};
            std::fputs(ok ? "screen ok\n" : "screen wrong\n", stderr);
        }
        void bell() override {}
    };
    // The console is handed a pointer to it, so it must live on until the process ends.
    static Check check;
    console().set_backend(&check);
    console().set_attribute(attr(15, 4));
    fatal_message("memory alloc error (1). ");
}

}  // namespace

TEST_F(ScreenTest, FatalMessageBlanksTheScreenAndExits255)
{
    paint_pattern();
    // EXPECT_EXIT runs the call in a child process, so the parent's console and backend stay as
    // they are. One call takes one pattern, so the message text on stderr is matched by a second
    // run.
    EXPECT_EXIT(fatal_message_on_a_painted_screen(), ::testing::ExitedWithCode(255), "screen ok");
    EXPECT_EXIT(fatal_message_on_a_painted_screen(), ::testing::ExitedWithCode(255), "memory alloc error \\(1\\)\\. ");
}

/*
 * Draws the shell's screens by writing character cells straight into the console's grid, with the
 * console's current attribute as the state everything shares. A caller sets colours first, then
 * fills, frames or writes text, and the cell writers take whatever attribute is current. Pop-ups
 * go through open_box, which saves the cells beneath, and close_box, which puts them back. The
 * help-line, frame and box primitives restore the attribute they found, while the list,
 * main-screen and ready-made pop-up functions leave their own colours set.
 */
#include "shell/toolkit.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "model/module_table.hpp"
#include "shell/editors.hpp"
#include "shell/refusal.hpp"

namespace {

using platform::Console;

Console& con() { return platform::console(); }

bool on_screen(int x, int y) { return x >= 1 && x <= Console::kCols && y >= 1 && y <= Console::kRows; }

// Every toolkit write goes straight to a cell: nothing here may wrap or scroll the screen.
void put_cell(int x, int y, std::uint8_t ch)
{
    // The cell takes the attribute current at this moment, so colours must be set before the
    // write. A position off the screen is dropped without a sign, which lets callers draw shapes
    // that overlap an edge.
    if (on_screen(x, y)) con().cell(x, y) = platform::Cell{ch, con().attribute()};
}

void blank_row(int left, int right, int y)
{
    // Columns are clamped here and rows are left to put_cell. With left greater than right nothing
    // is written.
    for (int x = std::max(left, 1); x <= std::min(right, int(Console::kCols)); ++x) put_cell(x, y, ' ');
}

struct FrameChars {
    std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// Indexed by the frame style, so the order of the rows must match the style numbers 0 to 2. Styles
// above that have no row here.
constexpr FrameChars kFrames[3] = {
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
};

void shade(int x, int y, int shadow_colour)
{
    if (!on_screen(x, y)) return;
    platform::Cell& c = con().cell(x, y);
    // Keeps the character, its text colour (low four bits) and bit 7, and replaces just the
    // background in bits 4 to 6. For example, attribute 0x1F with shadow colour 0 becomes 0x0F,
    // and with colour 4 it becomes 0x4F.
    c.attr = std::uint8_t((c.attr & 0x8F) | ((shadow_colour << 4) & 0x70));
}

int text_length(const char* s) { return s ? int(std::strlen(s)) : 0; }

}  // namespace

void put_at(int x, int y, const char* text)
{
    if (!text || y < 1 || y > Console::kRows) return;
    // The column advances even while it is left of the screen, so text is clipped there and not
    // shifted: "ABCD" at x = -1 shows C in column 1 and D in column 2. The cast keeps bytes above
    // 0x7F as glyph numbers where char is signed.
    for (const char* p = text; *p && x <= Console::kCols; ++p, ++x) put_cell(x, y, std::uint8_t(*p));
}

void set_colours(int text, int background, int mono_flag)
{
    Console& c = con();
    // In monochrome the colours asked for are ignored and mono_flag alone decides; a nonzero flag
    // gives white on black.
    if (monochrome()) {
        const bool dark_text = mono_flag == 0;
        c.text_colour(colour_number(dark_text ? Colour::Black : Colour::White));
        c.text_background(colour_number(dark_text ? Colour::White : Colour::Black));
        return;
    }
    c.text_background(background);
    c.text_colour(text);
}

void set_colours(Colour text, Colour background, int mono_flag)
{
    set_colours(colour_number(text), colour_number(background), mono_flag);
}

// Both corners are included, and the blanks take the current attribute, so the caller sets the
// background first.
void fill_rect(int left, int top, int right, int bottom)
{
    const std::uint8_t entry = con().attribute();
    for (int y = top; y <= bottom; ++y) blank_row(left, right, y);
    con().set_attribute(entry);
}

void draw_frame(int left, int top, int right, int bottom, int style)
{
    // Keeps the index into kFrames in range; another style draws nothing and is no error.
    if (style < 0 || style > 2) return;
    const std::uint8_t entry = con().attribute();
    if (monochrome()) {  // frames are black on light grey there, whatever was asked
        con().text_colour(colour_number(Colour::Black));
        con().text_background(colour_number(Colour::White));
    }
    const FrameChars& f = kFrames[style];
    put_cell(left, top, f.top_left);
    for (int x = left + 1; x <= right - 1; ++x) put_cell(x, top, f.horizontal);
    put_cell(right, top, f.top_right);
    put_cell(left, bottom, f.bottom_left);
    for (int x = left + 1; x <= right - 1; ++x) put_cell(x, bottom, f.horizontal);
    put_cell(right, bottom, f.bottom_right);
    for (int y = top + 1; y <= bottom - 1; ++y) {
        put_cell(left, y, f.vertical);
        put_cell(right, y, f.vertical);
    }
    // Needed because the monochrome branch above changes the current colours.
    con().set_attribute(entry);
}

void draw_frame(int left, int top, int right, int bottom, Frame frame)
{
    draw_frame(left, top, right, bottom, int(frame));
}

// The order matters: the cells are saved before the shadow or the box touches them, then come
// shadow, fill and frame. A box must be closed before it is opened again, since a second opening
// overwrites the saved cells.
void open_box(ScreenBox& box, const BoxLook& look)
{
    Console& c = con();
    const std::uint8_t entry = c.attribute();
    box.left = std::int16_t(look.left);
    box.top = std::int16_t(look.top);
    box.width = std::int16_t(look.width);
    box.height = std::int16_t(look.height);
    box.text_colour = std::int16_t(colour_number(look.text));
    box.background_colour = std::int16_t(colour_number(look.background));
    box.frame_style = std::int16_t(look.frame);
    box.frame_colour = std::int16_t(colour_number(look.frame_colour));
    box.shadow_colour = std::int16_t(colour_number(look.shadow));
    box.entry_attribute = entry;
    const int right = look.left + look.width, bottom = look.top + look.height;

    // The box plus its shadow column and row; without room for them the program cannot go on.
    try {
        // For left 20, top 7, width 40, height 12 the box covers columns 20 to 60 and rows 7 to
        // 19, and the saved area reaches column 61 and row 20.
        box.saved = c.save_rect(look.left, look.top, right + 1, bottom + 1);
    } catch (const std::bad_alloc&) {
        std::exit(255);
    }
    box.is_open = true;

    // A shadow only shows on the colour screen, and the mode is asked of the console each time.
    if (c.text_mode() == 3) {
        // The shadow is offset by one column and one row. This loop takes the bottom row with its
        // corner, the next one the right column down to the box's last row.
        for (int x = look.left + 1; x <= right + 1; ++x) shade(x, bottom + 1, box.shadow_colour);
        for (int y = look.top + 1; y <= bottom; ++y) shade(right + 1, y, box.shadow_colour);
    }

    set_colours(look.text, look.background, 0);
    fill_rect(look.left, look.top, right, bottom);
    set_colours(look.frame_colour, look.background, 0);
    if (int(look.frame) <= int(Frame::Single)) draw_frame(look.left, look.top, right, bottom, look.frame);
    // The caller gets its old colours back, not the box's, so it must set colours again before
    // writing text inside.
    c.set_attribute(entry);
}

// Overlapping boxes must be closed in the reverse order of opening, or the cells put back would
// include parts of a box already gone.
void close_box(ScreenBox& box)
{
    if (!box.is_open) return;  // never put back cells that were not saved
    Console& c = con();
    const std::uint8_t entry = c.attribute();
    // Must be the same rectangle that open_box saved, shadow column and row included.
    c.restore_rect(box.left, box.top, box.left + box.width + 1, box.top + box.height + 1, box.saved);
    // Swapping with an empty vector gives the memory back at once, where clear() would keep the
    // capacity.
    std::vector<platform::Cell>().swap(box.saved);
    box.is_open = false;
    c.set_attribute(entry);
}

void box_title(const ScreenBox& box, const char* title, Colour text, Colour background)
{
    box_title(box, title, colour_number(text), colour_number(background));
}

// Centres the title over the top frame row. The box is width + 1 columns wide, so an 11-character
// title on a box with left 20 and width 40 starts at 20 + (41 - 11) / 2 = 35.
void box_title(const ScreenBox& box, const char* title, int text_colour, int background_colour)
{
    const std::uint8_t entry = con().attribute();
    // A title wider than the box starts left of it (C division truncates toward zero).
    const int column = box.left + (box.width + 1 - text_length(title)) / 2;
    set_colours(text_colour, background_colour, 1);
    put_at(column, box.top, title);
    con().set_attribute(entry);
}

void fatal_message(const char* text)
{
    // Clears in whatever colours are current. A null text still clears the screen and ends the
    // program with status 255, without a message.
    fill_rect(1, 1, Console::kCols, Console::kRows);
    put_at(1, 1, text);
    con().flush();
    // The terminal is given back on exit and the screen with it: say it where it stays readable.
    if (text) std::fprintf(stderr, "tavo-util: %s\n", text);
    std::exit(255);
}

// While a refusal's reason is up, a help-line writer draws the line that comes back after it.
struct BehindRefusal {
    BehindRefusal() { refusal_hide(); }
    ~BehindRefusal() { refusal_reshow(); }
};

void show_help_line(const char* text)
{
    // It has to be a named local: a temporary would be destroyed at once and bring the reason back
    // before the line was drawn. As a local it lasts until the attribute has been restored.
    const BehindRefusal behind;
    const std::uint8_t entry = con().attribute();
    set_colours(Colour::Yellow, Colour::Cyan, 1);
    blank_row(1, Console::kCols, 25);
    put_at(3, 25, text);
    con().set_attribute(entry);
}

void show_status_lines(const char* line1, const char* line2)
{
    const BehindRefusal behind;
    const std::uint8_t entry = con().attribute();
    set_colours(Colour::White, Colour::Blue, 1);
    // Both rows are blanked first, so a shorter or null text leaves nothing of the previous one.
    blank_row(1, Console::kCols, 25);
    blank_row(1, Console::kCols, 24);
    put_at(3, 24, line1);
    put_at(3, 25, line2);
    con().set_attribute(entry);
}

// Uses rows 23 and 24 and leaves row 25 to show_help_line. Row 24 is shared with
// show_status_lines, so whichever is drawn later covers the other there.
void show_key_help(const char* line1, const char* line2)
{
    const std::uint8_t entry = con().attribute();
    set_colours(Colour::Black, Colour::LightGrey, 0);
    fill_rect(1, 23, 80, 24);
    put_at(3, 23, line1);
    put_at(3, 24, line2);
    con().set_attribute(entry);
}

// Item i stands on row y + i. The index is not checked, and the colours stay set afterwards.
void draw_list_item(int i, const char* const* items, int x, int y)
{
    set_colours(Colour::Black, Colour::LightGrey, 0);
    put_at(x, y + i, items[i]);
}

void draw_list_items(const char* const* items, int count, int x, int y)
{
    for (int i = 0; i < count; ++i) draw_list_item(i, items, x, y);
}

// Redraws one item in place; draw_list_item on the same index takes the highlight off again. Blue
// on green is left as the current colours, not those found on entry.
void highlight_list_item(int i, const char* const* items, int x, int y)
{
    set_colours(Colour::LightGrey, Colour::Black, 1);
    put_at(x, y + i, items[i]);
    set_colours(Colour::Blue, Colour::Green, 0);
}

// Differs from the highlight by its red background alone, so in monochrome the two look the same.
void mark_list_item(int i, const char* const* items, int x, int y)
{
    set_colours(Colour::LightGrey, Colour::Red, 1);
    put_at(x, y + i, items[i]);
    set_colours(Colour::Blue, Colour::Green, 0);
}

// Painted from back to front: the whole screen, the key-help rows, the framed work area, then row
// 25. Light grey on blue remains current, because show_help_line restores what it found.
void draw_main_screen()
{
    set_colours(Colour::Blue, Colour::LightGrey, 0);
    fill_rect(1, 1, 80, 25);
    set_colours(Colour::White, Colour::Black, 1);
    fill_rect(1, 23, 80, 24);
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    fill_rect(2, 3, 79, 22);
    draw_frame(2, 3, 79, 22, Frame::Double);
    show_help_line("");
}

void open_title_panel(ScreenBox& box)
{
    set_colours(Colour::White, Colour::Cyan, 0);
    con().window(1, 1, 80, 25);
    con().clear_screen();
    open_box(box, BoxLook{.left = 20,
                          .top = 7,
                          .width = 40,
                          .height = 12,
                          .text = Colour::White,
                          .background = Colour::Blue,
                          .frame = Frame::None});
    // open_box has put the cyan background back, so the panel's text colours are set here for the
    // caller, who also closes the box.
    set_colours(Colour::White, Colour::Blue, 0);
}

void show_no_modules_panel()
{
    // Left standing: the list drawn again covers it.
    ScreenBox box;
    open_box(
        box,
        BoxLook{.left = 17, .top = 6, .width = 50, .height = 14, .text = Colour::White, .background = Colour::Red});
    set_colours(Colour::White, Colour::Red, 0);
    put_at(19, 8, " No Modules found !");
    put_at(19, 10, " Please Check:");
    put_at(19, 12, " <1> Communication port and baudrate");
    put_at(19, 13, " <2> Power supply voltage (+10 to +30 VDC)");
    put_at(19, 14, " <3> Power wiring");
    put_at(19, 15, " <4> Communication line wiring");
    put_at(19, 17, " Then execute the 'Search' function ");
    put_at(19, 18, " to repeat scan");
}

void show_search_again_notice()
{
    ScreenBox box;
    open_box(box,
             BoxLook{.left = 17, .top = 6, .width = 51, .height = 8, .text = Colour::White, .background = Colour::Red});
    set_colours(Colour::White, Colour::Red, 0);
    put_at(20, 8, "If you have changed the module's configuration");
    put_at(20, 10, "     Execute the 'Search' function again ");
    put_at(20, 13, "          (Press any key to exit)");
    read_key();
    // close_box keeps the attribute it finds, so white on red is still current on return and the
    // caller must set its own colours.
    close_box(box);
}

void message_box(int x, int y, const char* line1, const char* line2)
{
    ScreenBox box;
    // Two columns of margin on each side: a 25-character line gives width 29, with the text in x +
    // 2 to x + 26 and the right frame at x + 29.
    const int width = std::max(text_length(line1), text_length(line2)) + 4;
    open_box(
        box,
        BoxLook{.left = x, .top = y, .width = width, .height = 6, .text = Colour::White, .background = Colour::Red});
    set_colours(Colour::White, Colour::Red, 0);
    put_at(x + 2, y + 2, line1);
    put_at(x + 2, y + 4, line2);
    read_key();
    close_box(box);
}

void wait_box(ScreenBox& box, const char* text, int x, int y, int mode)
{
    const int width = std::max(text_length(text), 36);
    // With height 10, a top row of 14 puts the bottom frame on row 24 and the shadow on row 25.
    // Likewise x = 40 with the least width of 36 ends at column 76, its shadow at 77.
    y = std::min(y, 14);
    x = std::min(x, 40);
    if (mode == 1) {
        open_box(box, BoxLook{.left = x,
                              .top = y,
                              .width = width,
                              .height = 10,
                              .text = Colour::Yellow,
                              .background = Colour::Blue,
                              .frame_colour = Colour::LightGrey});
        set_colours(Colour::Yellow, Colour::Blue, 0);
        put_at(x + 2, y + 4, text);
        put_at(x + 2, y + 6, "Please wait a moment.... ");
        con().flush();  // the work that follows may not look at the keyboard for a while
    } else if (mode == 0) {
        // Text and position play no part in closing, and a box that is not open is left alone by
        // close_box. Modes other than 0 and 1 do nothing.
        close_box(box);
    }
}

void ring_bell(int times)
{
    for (int i = 0; i < times; ++i) platform::console().bell();
}

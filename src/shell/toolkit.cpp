#include "shell/toolkit.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "shell/editors.hpp"
#include "shell/module_table.hpp"

ScreenBox SharedBox;
ScreenBox WaitBox;

namespace {

using platform::Console;

Console& con() { return platform::console(); }

bool on_screen(int x, int y) { return x >= 1 && x <= Console::kCols && y >= 1 && y <= Console::kRows; }

// Every toolkit write goes straight to a cell: nothing here may wrap or scroll the screen.
void put_cell(int x, int y, std::uint8_t ch)
{
    if (on_screen(x, y)) con().cell(x, y) = platform::Cell{ch, con().attribute()};
}

void blank_row(int left, int right, int y)
{
    for (int x = std::max(left, 1); x <= std::min(right, int(Console::kCols)); ++x) put_cell(x, y, ' ');
}

struct FrameChars {
    std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr FrameChars kFrames[3] = {
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
};

void shade(int x, int y, int shadow_colour)
{
    if (!on_screen(x, y)) return;
    platform::Cell& c = con().cell(x, y);
    c.attr = std::uint8_t((c.attr & 0x8F) | ((shadow_colour << 4) & 0x70));
}

int text_length(const char* s) { return s ? int(std::strlen(s)) : 0; }

}  // namespace

void reset_toolkit_state()
{
    SharedBox = ScreenBox{};
    WaitBox = ScreenBox{};
}

void put_at(int x, int y, const char* text)
{
    if (!text || y < 1 || y > Console::kRows) return;
    for (const char* p = text; *p && x <= Console::kCols; ++p, ++x) put_cell(x, y, std::uint8_t(*p));
}

void set_colours(int text, int background, int mono_flag)
{
    Console& c = con();
    if (monochrome()) {
        if (mono_flag == 0) {
            c.text_colour(0);
            c.text_background(15);
        } else {
            c.text_colour(15);
            c.text_background(0);
        }
        return;
    }
    c.text_background(background);
    c.text_colour(text);
}

void fill_rect(int left, int top, int right, int bottom)
{
    const std::uint8_t entry = con().attribute();
    for (int y = top; y <= bottom; ++y) blank_row(left, right, y);
    con().set_attribute(entry);
}

void draw_frame(int left, int top, int right, int bottom, int style)
{
    if (style < 0 || style > 2) return;
    const std::uint8_t entry = con().attribute();
    if (monochrome()) {
        con().text_colour(0);
        con().text_background(15);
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
    con().set_attribute(entry);
}

void open_box(ScreenBox& box, int left, int top, int width, int height, int text_colour,
              int background_colour, int frame_style, int frame_colour, int shadow_colour)
{
    Console& c = con();
    const std::uint8_t entry = c.attribute();
    box.left = std::int16_t(left);
    box.top = std::int16_t(top);
    box.width = std::int16_t(width);
    box.height = std::int16_t(height);
    box.text_colour = std::int16_t(text_colour);
    box.background_colour = std::int16_t(background_colour);
    box.frame_style = std::int16_t(frame_style);
    box.frame_colour = std::int16_t(frame_colour);
    box.shadow_colour = std::int16_t(shadow_colour);
    box.entry_attribute = entry;
    const int right = left + width, bottom = top + height;

    // The box plus its shadow column and row; without room for them the program cannot go on.
    try {
        box.saved = c.save_rect(left, top, right + 1, bottom + 1);
    } catch (const std::bad_alloc&) {
        std::exit(255);
    }
    box.is_open = true;

    // A shadow only shows on the colour screen, and the mode is asked of the console each time.
    if (c.text_mode() == 3) {
        for (int x = left + 1; x <= right + 1; ++x) shade(x, bottom + 1, shadow_colour);
        for (int y = top + 1; y <= bottom; ++y) shade(right + 1, y, shadow_colour);
    }

    set_colours(text_colour, background_colour, 0);
    fill_rect(left, top, right, bottom);
    set_colours(frame_colour, background_colour, 0);
    if (frame_style <= 2) draw_frame(left, top, right, bottom, frame_style);
    c.set_attribute(entry);
}

void open_box(ScreenBox& box, const BoxLook& look)
{
    open_box(box, look.left, look.top, look.width, look.height, colour_number(look.text),
             colour_number(look.background), int(look.frame), colour_number(look.frame_colour),
             colour_number(look.shadow));
}

void close_box(ScreenBox& box)
{
    if (!box.is_open) return;  // never put back cells that were not saved
    Console& c = con();
    const std::uint8_t entry = c.attribute();
    c.restore_rect(box.left, box.top, box.left + box.width + 1, box.top + box.height + 1, box.saved);
    std::vector<platform::Cell>().swap(box.saved);
    box.is_open = false;
    c.set_attribute(entry);
}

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
    fill_rect(1, 1, Console::kCols, Console::kRows);
    put_at(1, 1, text);
    con().flush();
    // The terminal is given back on exit and the screen with it: say it where it stays readable.
    if (text) std::fprintf(stderr, "tavo-util: %s\n", text);
    std::exit(255);
}

void show_help_line(const char* text)
{
    const std::uint8_t entry = con().attribute();
    set_colours(14, 3, 1);
    blank_row(1, Console::kCols, 25);
    put_at(3, 25, text);
    con().set_attribute(entry);
}

void show_status_lines(const char* line1, const char* line2)
{
    const std::uint8_t entry = con().attribute();
    set_colours(15, 1, 1);
    blank_row(1, Console::kCols, 25);
    blank_row(1, Console::kCols, 24);
    put_at(3, 24, line1);
    put_at(3, 25, line2);
    con().set_attribute(entry);
}

void show_key_help(const char* line1, const char* line2)
{
    const std::uint8_t entry = con().attribute();
    set_colours(0, 7, 0);
    fill_rect(1, 23, 80, 24);
    put_at(3, 23, line1);
    put_at(3, 24, line2);
    con().set_attribute(entry);
}

void draw_list_item(int i, const char* const* items, int x, int y)
{
    set_colours(0, 7, 0);
    put_at(x, y + i, items[i]);
}

void draw_list_items(const char* const* items, int count, int x, int y)
{
    for (int i = 0; i < count; ++i) draw_list_item(i, items, x, y);
}

void highlight_list_item(int i, const char* const* items, int x, int y)
{
    set_colours(7, 0, 1);
    put_at(x, y + i, items[i]);
    set_colours(1, 2, 0);
}

void mark_list_item(int i, const char* const* items, int x, int y)
{
    set_colours(7, 4, 1);
    put_at(x, y + i, items[i]);
    set_colours(1, 2, 0);
}

void draw_main_screen()
{
    set_colours(1, 7, 0);
    fill_rect(1, 1, 80, 25);
    set_colours(15, 0, 1);
    fill_rect(1, 23, 80, 24);
    set_colours(7, 1, 0);
    fill_rect(2, 3, 79, 22);
    draw_frame(2, 3, 79, 22, 1);
    show_help_line("");
}

void show_no_modules_panel()
{
    open_box(SharedBox, 17, 6, 50, 14, 15, 4, 2, 0, 0);
    set_colours(15, 4, 0);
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
    open_box(SharedBox, 17, 6, 51, 8, 15, 4, 2, 0, 0);
    set_colours(15, 4, 0);
    put_at(20, 8, "If you have changed the module's configuration");
    put_at(20, 10, "     Execute the 'Search' function again ");
    put_at(20, 13, "          (Press any key to exit)");
    read_key();
    close_box(SharedBox);
}

void message_box(int x, int y, const char* line1, const char* line2)
{
    ScreenBox box;
    const int width = std::max(text_length(line1), text_length(line2)) + 4;
    open_box(box, x, y, width, 6, 15, 4, 2, 0, 0);
    set_colours(15, 4, 0);
    put_at(x + 2, y + 2, line1);
    put_at(x + 2, y + 4, line2);
    read_key();
    close_box(box);
}

void wait_box(const char* text, int x, int y, int mode)
{
    const int width = std::max(text_length(text), 36);
    y = std::min(y, 14);
    x = std::min(x, 40);
    if (mode == 1) {
        open_box(WaitBox, x, y, width, 10, 14, 1, 2, 7, 0);
        set_colours(14, 1, 0);
        put_at(x + 2, y + 4, text);
        put_at(x + 2, y + 6, "Please wait a moment.... ");
        con().flush();  // the work that follows may not look at the keyboard for a while
    } else if (mode == 0) {
        close_box(WaitBox);
    }
}

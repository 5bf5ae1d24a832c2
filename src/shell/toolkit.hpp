#pragma once
// Screen toolkit: colours with the monochrome fallback, rectangles, frames, pop-up boxes, help lines,
// choice lists, the main screen frame and the standard pop-ups. Coordinates are 1-based.
#include <cstdint>
#include <vector>

#include "platform/console.hpp"
#include "shell/colours.hpp"

struct ScreenBox {
    std::int16_t left = 0, top = 0;
    std::int16_t width = 0, height = 0;  // covers left..left+width, top..top+height
    std::vector<platform::Cell> saved;   // the cells beneath, box and shadow
    bool is_open = false;
    std::int16_t text_colour = 0, background_colour = 0;
    std::int16_t frame_style = 0;  // 0 shaded, 1 double, 2 single, 3+ none
    std::int16_t frame_colour = 0;
    std::int16_t shadow_colour = 0;
    std::uint8_t entry_attribute = 0;  // the current attribute when the box was opened
};

// Where a pop-up box sits and how it looks; it covers left..left+width, top..top+height.
struct BoxLook {
    int left = 0, top = 0, width = 0, height = 0;
    Colour text = Colour::Black, background = Colour::LightGrey;
    Frame frame = Frame::Single;
    Colour frame_colour = Colour::Black;
    Colour shadow = Colour::Black;
};

// mono_flag picks the monochrome form: 0 black on white, 1 white on black.
void set_colours(Colour text, Colour background, int mono_flag);
// The same by number, for a colour that is worked out (a cell's attribute, a table of cases).
void set_colours(int text, int background, int mono_flag);
void fill_rect(int left, int top, int right, int bottom);
void draw_frame(int left, int top, int right, int bottom, Frame frame);
void draw_frame(int left, int top, int right, int bottom, int style);  // 0 shaded .. 2 single, else none
void open_box(ScreenBox& box, const BoxLook& look);
void close_box(ScreenBox& box);
void box_title(const ScreenBox& box, const char* title, Colour text, Colour background);
void box_title(const ScreenBox& box, const char* title, int text_colour, int background_colour);
[[noreturn]] void fatal_message(const char* text);
void show_help_line(const char* text);
void show_status_lines(const char* line1, const char* line2);
void show_key_help(const char* line1, const char* line2);
void draw_list_item(int i, const char* const* items, int x, int y);
void draw_list_items(const char* const* items, int count, int x, int y);
void highlight_list_item(int i, const char* const* items, int x, int y);
void mark_list_item(int i, const char* const* items, int x, int y);
void draw_main_screen();
// The start-up screens' panel: the whole screen cyan, a frameless blue box at (20, 7), 40 by 12,
// white on blue set for its text.
void open_title_panel(ScreenBox& box);
void show_no_modules_panel();
void show_search_again_notice();
// The second line of most message boxes.
constexpr const char* kPressAnyKey = "Press any key to continue";
void message_box(int x, int y, const char* line1, const char* line2);
// "Please wait" in `box`: mode 1 opens and draws it, mode 0 closes it; the caller keeps the box between.
void wait_box(ScreenBox& box, const char* text, int x, int y, int mode);

// Write text at an absolute position in the current colours: every byte a glyph, no wrap, clipped at
// the screen's edges. The console's output window and cursor are not touched.
void put_at(int x, int y, const char* text);

// Forget the shared boxes (tests start each case from a fresh screen).

// The console bell, `times` times: once for a key that does nothing here, twice for a refusal.
void ring_bell(int times = 1);

#pragma once
// The colours of a setup program's work area, written once: values white on blue, labels and readings
// yellow on blue, the field being edited white on red.
#include "shell/colours.hpp"
#include "shell/toolkit.hpp"

inline void white_on_blue() { set_colours(Colour::White, Colour::Blue, 0); }
inline void white_on_red() { set_colours(Colour::White, Colour::Red, 1); }

inline void put_yellow(int x, int y, const char* text)
{
    set_colours(Colour::Yellow, Colour::Blue, 0);
    put_at(x, y, text);
}

inline void put_white(int x, int y, const char* text)
{
    white_on_blue();
    put_at(x, y, text);
}

// A form field's value at column x of row y, white on red while it is the field being edited.
inline void draw_field_value(int x, int y, bool current, const char* text)
{
    if (current) white_on_red();
    else white_on_blue();
    put_at(x, y, text);
}

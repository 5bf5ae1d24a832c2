#pragma once
// The toolkit's own tests give a box as the numbers of their case tables; the program names them.
#include "shell/toolkit.hpp"

inline void open_box(ScreenBox& box, int left, int top, int width, int height, int text_colour, int background_colour,
                     int frame_style, int frame_colour, int shadow_colour)
{
    open_box(box, BoxLook{.left = left,
                          .top = top,
                          .width = width,
                          .height = height,
                          .text = Colour(text_colour),
                          .background = Colour(background_colour),
                          .frame = Frame(frame_style),
                          .frame_colour = Colour(frame_colour),
                          .shadow = Colour(shadow_colour)});
}

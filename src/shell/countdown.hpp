#pragma once
// Honest waits: a pause of so many delay units that shows, inside its box, a bar and the seconds
// left. The pause is as long as delay_units(units); keys are not looked at, as before.

// Where the countdown goes: one row inside a box, `width` cells from x, in the colours current at
// the call. The bar takes all but the last 8 cells ("   7.2 s"); done is a full block, to come a shade.
struct CountdownPlace {
    int x = 0, y = 0, width = 0;
};

void wait_with_countdown(int units, const CountdownPlace& where);

// wait_box(text, x, y, 1), the countdown on its free row below "Please wait a moment....", the pause,
// then the box closed.
void wait_box_with_countdown(const char* text, int x, int y, int units);

// The row as it stands with `left_units` of `units` to go (for the screen tests and the wait itself).
void draw_countdown(const CountdownPlace& where, int units, int left_units);

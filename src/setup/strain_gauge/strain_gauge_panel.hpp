#pragma once
// What the 6836's screen and pages share: the alarm panel, the four output digits and the request
// to clear a latched alarm.

// Set by the "Clear latch alarm" item; cleared after every alarm write, sent or not.
extern int GaugeClearLatch;

// The labels at (40, 11..14) and the values of the working copy as the screen first shows them.
void draw_gauge_alarm_panel();
// Item 0..3 of the panel (mode, high limit, low limit, clear request) as the menu and the alarm page
// redraw it; highlighted when current.
void draw_gauge_alarm_item(int item, bool current);
// DO0..DO3 of `bits` at their places, the output `current` highlighted (-1: none).
void draw_gauge_outputs(int bits, int current);

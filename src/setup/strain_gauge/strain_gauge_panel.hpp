#pragma once
// What the 6836's screen and pages share: the alarm panel, the four output digits and the request
// to clear a latched alarm.
#include "shell/setup_skeleton.hpp"

// The labels at (40, 11..14) and the values of the working copy as the screen first shows them. The
// clear request is the session's, set by the "Clear latch alarm" item and cleared after every alarm
// write, sent or not.
void draw_gauge_alarm_panel(const SetupSession& session);
// Item 0..3 of the panel (mode, high limit, low limit, clear request) as the menu and the alarm page
// redraw it; highlighted when current.
void draw_gauge_alarm_item(const SetupSession& session, int item, bool current);
// DO0..DO3 of `bits` at their places, the output `current` highlighted (-1: none).
void draw_gauge_outputs(int bits, int current);

#pragma once
// The channel chooser of the output screens: "Channel 0" .. "Channel 3" in a small box.

// The chosen channel 0..count - 1 (count at most 4), or -1 after Esc. The box sits at (left, top),
// 10 wide and count + 1 high; the screen beneath comes back when it closes.
int select_channel(int left, int top, int count);

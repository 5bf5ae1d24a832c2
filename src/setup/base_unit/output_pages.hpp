#pragma once
// The base unit's "Output data" pages: an analog output card's channels shown and typed, and a
// digital card's outputs toggled one by one.

// Up and Down choose the channel, Enter types its value; Esc leaves.
void analog_output_page(int address, int slot);
// The typed value of one channel: the starting text from the module, clamped by the channel's range
// and format, sent until the module acknowledges it (within a bound). Esc sends nothing.
void edit_output_value(int address, int slot, int channel);

// 7870, 7876, 7878, 7879: Left and Right (Up and Down on the 16-bit cards) choose the output, Space
// toggles it unless it is locked (or, on a 7870, an input); Esc leaves.
void digital_output_page(int address, int slot);

// The cache of output values, kept in the program state (tests).
float cached_output_value(int slot, int channel);

// The digital page's mask read: 30 delay units then the masks with TimeoutCount 400, at most this
// many times (about 12 s of a silent unit), Esc giving up early.
constexpr int kDigitalMaskTries = 5;

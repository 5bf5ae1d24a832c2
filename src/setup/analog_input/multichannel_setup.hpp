#pragma once
// The setup program of the eight-channel input modules (6837, 6838, 6838M).

// Runs the program for the module at SelectedAddress until Esc in its menu, or until the module's
// channel enables cannot be read.
void multichannel_input_setup();

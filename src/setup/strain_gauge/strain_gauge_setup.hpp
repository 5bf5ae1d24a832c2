#pragma once
// The setup program of the 6836 strain-gauge module.

// Runs the program for the module at SelectedAddress until Esc in its menu.
void strain_gauge_setup();

#pragma once
// The setup program of the 7800 base unit: its own settings, the four slot panes with their live data,
// the slot pages, the output pages and the firmware download, on the setup skeleton.
#include "shell/setup_skeleton.hpp"

// Runs until Esc in the menu or until the firmware download has run. Returns 0.
int base_setup_program(int address);
// The description the program runs (tests look at one pass of its menu).
SetupProgram base_program(int address);

// Lets the user pick a slot from its title; 0..3, or -1 after Esc.
int select_slot();

// The tab the program shows first; it keeps the last one between runs.
extern int BaseSelectedTab;
// Forget the selected tab, the slot choice and the output cache (tests).
void reset_base_setup_state();

#pragma once
// The setup program of the 7800 base unit: its own settings, the four slot panes with their live data,
// the slot pages, the output pages and the firmware download, on the setup skeleton.
#include "shell/setup_skeleton.hpp"

// Runs until Esc in the menu or until the firmware download has run, from the tab the last run ended
// on (kept in the program state). Returns 0.
int base_setup_program(SetupSession& session);
// The description the program runs (tests look at one pass of its menu).
SetupProgram base_program(int address);

// Lets the user pick a slot from its title in the working copy; 0..3, or -1 after Esc.
int select_slot(const ModuleRecord& copy);

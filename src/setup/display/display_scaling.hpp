#pragma once
// The 6834D's own pages: its linear scaling (module input limits onto a scaling range) and the value
// its LED display shows.
#include "model/module_table.hpp"

// "Linear Scaling" for the module at the address, over its working copy: the enable flag and four
// limits, then their write. 1 after a write or after n at the question; 0 when a step failed.
int edit_linear_scaling(int address, ModuleRecord& copy);
// "LED display": the display in host mode while values typed are sent to it, then back to readings.
// 0 when the display mode could not be set, else 1.
int edit_display_value(int address);

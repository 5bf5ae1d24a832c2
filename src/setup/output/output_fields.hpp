#pragma once
// The output range and slew-rate lists of the analog output screens and their field wrappers.
#include "model/module_table.hpp"
#include "setup/common/pick_lists.hpp"

// The output range list over the working copy's range_code. 1 when a range was chosen.
int pick_output_range(ModuleRecord& copy);
// The slew-rate list of the working copy's output: the 6841's slew_code, a 6844 channel's or a 7844
// card channel's configuration byte (context.channel, context.slot). The list is volts per second on
// 0 to 10 V, else milliamperes; it does not open for an output without a valid range. 1 when chosen.
int pick_slew_rate(ModuleRecord& copy, const PickContext& context = {});

// Waits on the field with the cursor on: Enter opens the list and gives 1, Down 1, Up 0, Esc -1;
// every other key (Left and Right too) is ignored.
int output_range_field(ModuleRecord& copy);
int slew_rate_field(ModuleRecord& copy, const PickContext& context = {});

#pragma once
// The setup program of the counter/frequency modules 6890 and 6890D, in counter (0x50), frequency
// (0x51) and rpm (0x52) mode. A 6890D is told by led_config: -1 means no display.

#include "settings/counter/counter_writes.hpp"

// Runs the program for the module at SelectedAddress until Esc in its menu.
void counter_setup();

// The pages behind the menu.
void counter_module_setting();
int write_counter_configuration();  // 1 after the module took the configuration
void counter_output_data();         // 6890 in counter mode
void counter_filter_setting();      // counter mode
void counter_threshold_setting();   // frequency and rpm mode, TTL input only
void counter_signal_input();
void counter_led_display();  // 6890D only

// The TTL/photo list over the working copy's input_signal; 1 when a choice was stored.
int choose_input_signal();

// True for a 6890D.
bool counter_has_display();

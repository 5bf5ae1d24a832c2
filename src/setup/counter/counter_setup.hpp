#pragma once
// The setup program of the counter/frequency modules 6890 and 6890D, in counter (0x50), frequency
// (0x51) and rpm (0x52) mode. A 6890D is told by led_config: -1 means no display.
#include "shell/setup_skeleton.hpp"

#include "settings/counter/counter_writes.hpp"

// Runs the program for the session's module until Esc in its menu.
void counter_setup(SetupSession& session);

// The pages behind the menu.
void counter_module_setting(SetupSession& session);
int write_counter_configuration(SetupSession& session);  // 1 after the module took the configuration
void counter_output_data(SetupSession& session);         // 6890 in counter mode
void counter_filter_setting(SetupSession& session);      // counter mode
void counter_threshold_setting(SetupSession& session);   // frequency and rpm mode, TTL input only
void counter_signal_input(SetupSession& session);
void counter_led_display(SetupSession& session);  // 6890D only

// The TTL/photo list over the working copy's input_signal; 1 when a choice was stored.
int choose_input_signal(ModuleRecord& copy);

// True for a 6890D (its working copy tells).
bool counter_has_display(const ModuleRecord& copy);

#pragma once
// The setup program of the single-channel analog output module (6841).
#include <string>

#include "shell/setup_skeleton.hpp"

// Runs the program for the session's module until Esc in its tab menu.
void analog_output_setup(SetupSession& session);
// The output value and the readback of the module at `address` at (18, 7) and (18, 8): live (both white on blue, a
// failed value as "comm error" with its unit) or edit (the value white on red, a failed one alone). Returns whether the
// output value was read, with its text.
bool show_output_values(int address, bool edit, std::string& value_text);
// "Module setting": address, output range, data format, slew rate, baud rate and checksum, then the write.
void edit_output_module_setting(SetupSession& session);
// "Output data": the output driven with the arrow keys or a typed value.
void edit_output_value(SetupSession& session);

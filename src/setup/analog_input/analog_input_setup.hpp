#pragma once
// The setup program of the single-channel analog input modules (6831, 6832).

#include "shell/setup_skeleton.hpp"

// The program's description: its screen, reading cycle and tabs (the benchmarks run its cycle).
SetupProgram analog_input_program(int address);
// Runs the program for the session's module until Esc in its tab menu.
void analog_input_setup(SetupSession& session);
// "Module setting": address, input range, data format, baud rate and checksum, then the write.
void edit_input_module_setting(SetupSession& session);
// "Output data": the two digital outputs, refused while the alarm owns them.
void edit_digital_outputs(SetupSession& session);

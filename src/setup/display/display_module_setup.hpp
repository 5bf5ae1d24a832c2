#pragma once
// The setup program of the 6834D display-and-scaling module: the 6832's inputs with an LED display and
// linear scaling. Five tabs: module setting, output data, alarm setting, linear scaling, LED display.
#include "shell/setup_skeleton.hpp"

// The program's description: its screen, reading cycle and tabs (the benchmarks run its cycle).
SetupProgram display_module_program();
// Runs the program for the session's module until Esc in its tab menu.
void display_module_setup(SetupSession& session);

// Address, range, format, baud rate and checksum from the module table's record, rows 11 to 15.
void show_display_setting_panel(int address);
// Rows 19 and 20: the module input limits and the scaling range, each read from the module.
void show_scaling_summary(int address);
// "Module setting": address, range, data format, baud rate and checksum, then the write.
void edit_display_module_setting(SetupSession& session);
// The write of that page: 1 after the module took the new configuration, else 0.
int write_display_module_configuration(SetupSession& session);

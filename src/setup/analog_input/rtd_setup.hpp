#pragma once
// The setup program of the RTD input module (6833).
#include "shell/setup_skeleton.hpp"

// Runs the program for the session's module until Esc in its tab menu.
void rtd_input_setup(SetupSession& session);
// Address, RTD range, the four data formats, baud rate and checksum from the module table's record.
void show_rtd_setting_panel(int address);
// "Module setting": address, input range, data format, baud rate and checksum, then the write.
void edit_rtd_module_setting(SetupSession& session);

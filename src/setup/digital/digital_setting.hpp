#pragma once
// The digital modules' "Module setting" page: address, baud rate and checksum.
#include "shell/setup_skeleton.hpp"

// Address, baud rate and checksum from the module table's record, rows 11 to 13.
void show_digital_setting_panel(int address);
// "Module setting": address, baud rate and checksum, then write_digital_configuration.
void edit_digital_module_setting(SetupSession& session);
// The configuration write of the digital modules: their own confirmation and wait boxes, the format
// byte carrying the checksum bit alone. 1 after a write, else 0.
int write_digital_configuration(SetupSession& session);

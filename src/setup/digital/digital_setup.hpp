#pragma once
// The setup programs of the digital I/O modules (6870, 6871, 6872, 6873, 6876, 6878): live digital
// data, a module-setting page of address, baud rate and checksum, and an output page where the model
// has outputs.
#include "setup/digital/digital_members.hpp"
#include "shell/setup_skeleton.hpp"

// Runs the program for the session's module until Esc in its tab menu.
void digital_module_setup(SetupSession& session);

// Address, baud rate and checksum from the module table's record, rows 11 to 13.
void show_digital_setting_panel(int address);
// "Module setting": address, baud rate and checksum, then write_digital_configuration.
void edit_digital_module_setting(SetupSession& session);
// The configuration write of the digital modules: their own confirmation and wait boxes, the format
// byte carrying the checksum bit alone. 1 after a write, else 0.
int write_digital_configuration(SetupSession& session);

// One digital data read from `address` with the given TimeoutCount into data; show draws it, a failure
// writes "comm error" at the member's place and leaves the bytes as they were.
void read_digital_data(int address, const DigitalMember& member, DigitalData& data, int timeout,
                       void (*show)(const DigitalData&));

// "Output data": one output switched at a time, from the bytes the screen read last.
void edit_digital_output_page(int address, const DigitalMember& member, DigitalData& data);

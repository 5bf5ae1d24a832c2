#pragma once
// The setup programs of the digital I/O modules (6870, 6871, 6872, 6873, 6876, 6878): live digital
// data, a module-setting page of address, baud rate and checksum, and an output page where the model
// has outputs.
#include "setup/digital/digital_members.hpp"
#include "setup/digital/digital_output_page.hpp"
#include "setup/digital/digital_setting.hpp"
#include "shell/setup_skeleton.hpp"

// Runs the program for the session's module until Esc in its tab menu.
void digital_module_setup(SetupSession& session);

#pragma once
// The Setup entry of the main menu and the dispatch to the setup program of a module's model.
#include "shell/setup_skeleton.hpp"

// Module chooser, setup program, main screen again, until Esc in the chooser (-1).
int setup_module();
// Starts the setup program of the session's model; models without one return at once.
void dispatch_setup_program(SetupSession& session);

#pragma once
// The setup program of the eight-channel input modules (6837, 6838, 6838M).
#include "shell/setup_skeleton.hpp"

// Runs the program for the session's module until Esc in its menu, or until the module's channel
// enables cannot be read.
void multichannel_input_setup(SetupSession& session);

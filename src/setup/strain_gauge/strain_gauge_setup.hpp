#pragma once
// The setup program of the 6836 strain-gauge module.
#include "shell/setup_skeleton.hpp"

// Runs the program for the session's module until Esc in its menu.
void strain_gauge_setup(SetupSession& session);

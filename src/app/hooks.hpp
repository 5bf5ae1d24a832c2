#pragma once
// The menu's entries into the subsystems. The shell sits below them all and cannot call them, so the
// program's start puts them into the menu's hooks from here.

// The first search, COMport, Search and the module list.
void install_network_hooks();
// The terminal, the run display and the module log.
void install_tools_hooks();

// The Setup entry.
void install_setup_hooks();
// The Calibrate entry.
void install_calibrate_hooks();

// Every subsystem's entries; each subsystem adds its own install here.
void install_hooks();

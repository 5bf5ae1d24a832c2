#pragma once
// The menu's entries into the subsystems. The shell sits below them all and cannot call them, so the
// program's start fills the menu's table from here.
struct Subsystems;

// The first search, COMport, Search and the module list; also installs the line notice.
void add_network_hooks(Subsystems& hooks);
// The terminal, the run display and the module log.
void add_tools_hooks(Subsystems& hooks);
// The Setup entry.
void add_setup_hooks(Subsystems& hooks);
// The Calibrate entry.
void add_calibrate_hooks(Subsystems& hooks);

// Every subsystem's entries; each subsystem adds its own here.
Subsystems program_subsystems();

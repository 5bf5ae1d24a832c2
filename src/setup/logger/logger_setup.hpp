#pragma once
// The 6838M's memory setup: logger configuration, alarm limits per channel, start/stop and the
// transfer of its records, and the viewer of the transfer file. Works on the module at `address`.

// The whole program on its own screen; returns 0 when the user leaves with Esc.
int memory_setup_program(int address);

#pragma once
// While the line is gone, the help line says so and why; the help line beneath comes back with it.

// Gives the line driver its notice (link/line.hpp).
void install_line_notice();

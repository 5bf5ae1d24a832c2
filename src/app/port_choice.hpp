#pragma once
// Which back-end a COM path opens: a tty device, a serial device server, or the simulated network.
#include <array>
#include <memory>
#include <string>

#include "platform/serial_port.hpp"

// Installs the program's port opener. Simulated networks are kept for the whole run, so a module's
// state survives a re-open of the line (a baud change, a new search).
void install_port_opener();

// Loads the simulated network of every COM path that names one, so that a bad network file is
// reported before the screen starts; false with the reason.
bool load_simulated_networks(const std::array<std::string, 4>& paths, std::string& why);

#pragma once
// The network file: one module a line, settings as key=value words, '#' starts a comment.
//   model=6831 address=0x05 range=0x08 baud=9600 format=0x00 checksum=on init=off firmware=A1.0
// The keys above (and name=, fault=) are read here; every other key goes to the module's configure().
// docs/simulated-network.md is the full description.
#include <memory>
#include <string>

#include "network.hpp"

namespace sim {

// The words of one line as settings; false with the reason for a word without '=' or a key given twice.
bool split_settings(const std::string& line, Params& settings, std::string& why);

// A module from its settings, or null with the reason.
std::unique_ptr<Module> build_module(const Params& settings, std::string& why);

// Null with "line N: ..." in `why` on the first error.
std::unique_ptr<Network> parse_network(const std::string& text, std::string& why);
// As parse_network; `why` starts with the path.
std::unique_ptr<Network> load_network(const std::string& path, std::string& why);

// "no-reply", "garble:3,no-cr" ...; false with the reason for an unknown fault.
bool parse_faults(const std::string& text, Faults& faults, std::string& why);
std::string fault_text(const Faults& faults);  // "" without faults

// A module's line in the file's own terms (configuration, name, firmware and faults).
std::string module_line(const Module& m);

}  // namespace sim

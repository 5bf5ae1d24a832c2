#pragma once
// The family blocks of one module of a backup checked against their fields' ranges before anything is
// sent.
#include <string>

#include <nlohmann/json.hpp>

// Whether a whole number of the file (signed or not) lies in lo..hi: 18446744073709551615 is not -1.
bool whole_number_in(const nlohmann::ordered_json& v, long lo, long hi);

// Empty when the display, gauge, logger, counter, output and slot blocks of module `m` (at `place`, "modules[3]") hold
// only values their commands can carry; else the first problem, naming its place.
std::string family_block_problem(const nlohmann::ordered_json& m, const std::string& place);

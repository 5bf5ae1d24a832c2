#pragma once
// The family blocks of one module of a backup checked against their fields' ranges before anything is
// sent.
#include <string>

#include <nlohmann/json.hpp>

// Empty when the display, gauge, logger, counter, output and slot blocks of module `m` (at `place`, "modules[3]") hold
// only values their commands can carry; else the first problem, naming its place.
std::string family_block_problem(const nlohmann::ordered_json& m, const std::string& place);

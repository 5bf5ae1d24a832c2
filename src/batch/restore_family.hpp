#pragma once
// The family blocks of a backup (display scaling, strain-gauge alarm, data logger, the base unit's
// slots, the counter, the output channels) compared with a module and written back through their
// settings records.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/restore.hpp"

// Whether a difference that may be written starts with prefix (with init, those of the INIT* state too).
bool differs_at(const std::vector<Difference>& diffs, const std::string& prefix, bool init = false);

// What differs in the family blocks. A base-unit slot whose card is not the file's gives one refused
// difference at "slots[N].type" and nothing else of that slot.
void family_differences(std::vector<Difference>& out, const nlohmann::ordered_json& file,
                        const nlohmann::ordered_json& now);

// Writes the family differences of one module (its checksum and wait already set); false when a
// write failed.
bool write_family(int address, const nlohmann::ordered_json& file, const nlohmann::ordered_json& now,
                  const std::vector<Difference>& diffs);

#pragma once
// The family blocks of a backup (display scaling, strain-gauge alarm, data logger, the base unit's
// slots) compared with a module and written back through the setup pages' own writes.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/restore.hpp"

// The member at key, the entry at i; null when there is none.
const nlohmann::ordered_json& json_at(const nlohmann::ordered_json& j, const char* key);
const nlohmann::ordered_json& json_item(const nlohmann::ordered_json& j, std::size_t i);
// The file's value, else what the module holds; null when neither has one.
const nlohmann::ordered_json& wanted(const nlohmann::ordered_json& file, const nlohmann::ordered_json& now,
                                     const char* key);
bool all_present(std::initializer_list<const nlohmann::ordered_json*> values);
// Whether a difference that may be written starts with prefix (with init, those of the INIT* state too).
bool differs_at(const std::vector<Difference>& diffs, const std::string& prefix, bool init = false);

// Adds a difference at `place` when the file holds a value (not null) that is not the module's; whole
// numbers and decimals of one value are the same value.
void compare_value(std::vector<Difference>& out, const std::string& place, const nlohmann::ordered_json& file,
                   const nlohmann::ordered_json& now, bool init_only = false);

// What differs in the family blocks. A base-unit slot whose card is not the file's gives one refused
// difference at "slots[N].type" and nothing else of that slot.
void family_differences(std::vector<Difference>& out, const nlohmann::ordered_json& file,
                        const nlohmann::ordered_json& now);

// Writes the family differences of one module (its checksum and wait already set); false when a
// write failed.
bool write_family(int address, const nlohmann::ordered_json& file, const nlohmann::ordered_json& now,
                  const std::vector<Difference>& diffs);

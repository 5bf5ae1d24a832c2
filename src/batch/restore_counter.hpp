#pragma once
// The counter block of a 6890/6890D backup compared with the module and written back through the
// counter pages' own writes.
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/restore.hpp"
#include "settings/counter/counter_settings.hpp"

// The counter block of a backup (`display`: a 6890D's, with led and alarm_mode).
nlohmann::ordered_json counter_json(const CounterSettings& c, bool display);

// What differs in the counter block. Only settings a page writes in the file's mode are compared:
// counter mode all of them, the other modes the input signal and the display source.
void counter_differences(std::vector<Difference>& out, const nlohmann::ordered_json& file,
                         const nlohmann::ordered_json& now);

// Writes the counter differences (`from`: 00 for a module in its INIT* state); false when a write failed.
bool write_counter(int address, int from, const nlohmann::ordered_json& file, const nlohmann::ordered_json& now,
                   const std::vector<Difference>& diffs);

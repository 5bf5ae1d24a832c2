#pragma once
// A module's record as the search filled it, as JSON: the configuration, and the fields of its
// family only (a 6831 has no counter settings to show).
#include <nlohmann/json.hpp>

#include "shell/module_table.hpp"

// The address is the record's index and the rate the line's: the caller adds both.
nlohmann::json module_json(const ModuleRecord& r);

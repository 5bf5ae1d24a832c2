#pragma once
// A module's record as the search filled it, as JSON: the configuration, and the fields of its
// family only (a 6831 has no counter settings to show).
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "model/module_table.hpp"

// The address is the record's index and the rate the line's: the caller adds both.
nlohmann::json module_json(const ModuleRecord& r);

// Outside text (a module's name, a firmware or output reply) as a JSON string. UTF-8 stays as it is, so
// every file that could be written before is written the same; a byte that is not part of UTF-8 becomes
// the character of its own number, U+0080..U+00FF (its Latin-1 reading), so the file still shows it.
std::string json_text(std::string_view bytes);

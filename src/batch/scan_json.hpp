#pragma once
// --scan --format json: a JSON array, one object a module found.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "model/module_table.hpp"

// module_json with the address and the rate the module answered at first.
nlohmann::json found_module_json(int address, long rate, const ModuleRecord& r);
// The modules of the last search at `rate`, in list order, as an indented array and a newline.
std::string scan_json_text(long rate);
bool write_scan_json(std::FILE* out, long rate);
// The text as it is, flushed; false when it could not be written.
bool write_text(std::FILE* out, const std::string& text);

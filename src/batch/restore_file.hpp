#pragma once
// Reading a backup for --restore: the whole file parsed and every restorable value checked against its
// field's range before anything is sent.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct RestoreFile {
    std::vector<nlohmann::ordered_json> modules;  // as the file holds them, each checked
};

// False with the reason, naming the place ("modules[2].alarm.high_limit: ..."), when the text is not
// JSON, is not a backup, or holds a value outside its field's range.
bool parse_restore_file(const std::string& text, RestoreFile& out, std::string& why);

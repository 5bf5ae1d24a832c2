#pragma once
// tavo-util --restore FILE: compare the network with a backup and write back what differs.
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/stop_request.hpp"
#include "model/command_line.hpp"

// One restorable value that differs between the file and the module.
struct Difference {
    std::string place;  // "configuration.range", "alarm.high_limit", ...
    std::string module_value, file_value;
    bool init_only = false;  // the line rate and checksum: written only in INIT* state
    std::string refused;     // why it is never written (a slot holding another card); empty otherwise
};

// What differs between the backup of a module and what it holds now (both as read_module_settings
// gives them). Values the file does not hold (null) are not compared.
std::vector<Difference> settings_differences(const nlohmann::ordered_json& file, const nlohmann::ordered_json& now);

// Validates the file, searches COM1 up to --highest, prints for each module of the file what differs
// on `out`, and unless --dry-run asks once on `out` for "y" from `in` (or takes --yes), writes the
// differences and reports each module as restored, unchanged or failed.
// Exit status: 0 nothing differs any more (--dry-run: nothing differs); 1 something differs still (a
// module failed, was refused, is missing, or the question was not answered "y"; --dry-run: something
// differs); 2 the file cannot be read or is refused, or the line cannot be opened.
// A stop (`stop`, or Ctrl-C and SIGTERM when it is empty) while writing ends the writes after the
// module being written; the modules left unwritten are named on `err`, and the status is 1.
int run_restore_mode(const CommandLine& cl, std::FILE* in = stdin, std::FILE* out = stdout, std::FILE* err = stderr,
                     const StopCheck& stop = {});

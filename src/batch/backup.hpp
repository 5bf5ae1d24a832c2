#pragma once
// tavo-util --backup FILE: the search, then every module's configuration as one JSON file.
#include <cstdio>
#include <string>

#include "model/command_line.hpp"

// The present time as ISO-8601 UTC ("2024-05-01T12:00:00Z").
std::string utc_time_text();

// The backup document of the modules the search listed, in list order, stamped with `time`.
std::string backup_text(const CommandLine& cl, const std::string& time);

// Searches COM1 at the rate given up to --highest, reads every module found and writes the document
// to cl.backup_file, which only a complete run replaces. Exit status: 0 written, 1 no module found,
// 2 the line cannot be opened or the file cannot be written. `time` empty: the present time.
int run_backup_mode(const CommandLine& cl, std::FILE* err = stderr, const std::string& time = {});

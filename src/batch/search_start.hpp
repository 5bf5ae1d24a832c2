#pragma once
// What every screenless search needs first: COM1's device, the timing and the module table.
#include <cstdio>

#include "shell/command_line.hpp"

// COM1 from the command line at `rate`, opened. False after a message on `err` when the module
// table or the line cannot be had.
bool start_search_line(const CommandLine& cl, long rate, std::FILE* err);
// Opens COM1 again at another rate; false after a message on `err`.
bool reopen_at(long rate, std::FILE* err);

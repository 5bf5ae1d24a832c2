#pragma once
// tavo-util --scan: the search without a screen, one line per module found.
#include <cstdio>
#include <string>

#include "shell/command_line.hpp"

// Opens COM1 at the rate given and scans 0..highest. Exit status: 0 modules found, 1 none found,
// 2 the line cannot be opened.
int run_scan_mode(const CommandLine& cl, std::FILE* out = stdout, std::FILE* err = stderr);

// The line printed for the module at an address (its record filled by the search), in UTF-8.
std::string scan_line(int address);

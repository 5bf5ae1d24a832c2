#pragma once
// The File entry: the module list, with each module's configuration, to a text file or a print queue.
// Everything comes from the module table; nothing is asked of the modules.
#include <cstdio>
#include <string>
#include <vector>

constexpr const char* kDefaultLogName = "TAVO.MAP";
constexpr int kLogNameLength = 15;
constexpr int kLogLineWidth = 76;

// The menu entry; 0 when left with Esc.
int file_menu();
// Asks for a file name and writes the log file: 1 written, 0 not (Esc, or the file failed).
int save_module_log();
// The log to the print queue: 1 printed, -1 no modules or the printer failed.
int print_module_log();

// The 76-character line of the module at an address (code page 437).
std::string module_log_line(int address);
// The log file's lines, without their line ends.
std::vector<std::string> module_log_lines();
// The log file's bytes: every line ended by CR LF.
std::string module_log_text();
// Writes module_log_text() to out (--scan uses it); false when a write failed.
bool write_module_log(std::FILE* out);
// The printed lines, each with its line end: CR LF, the closing rule LF only.
std::vector<std::string> printed_log_lines();

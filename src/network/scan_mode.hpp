#pragma once
// tavo-util --scan: the search without a screen, one line per module found.
#include <cstdio>
#include <functional>
#include <string>

#include "model/command_line.hpp"

// Writes what a finished search found; false when the writing failed.
using ScanReport = std::function<bool(std::FILE* out)>;

// Opens COM1 at the rate given and scans 0..highest, then reports what it found with `report`, or
// with one scan_line a module when there is none: to `out`, or with --output into that file, which
// only a successful scan replaces. While `err` is a terminal a progress line shows the address and
// the modules found. Exit status: 0 modules found, 1 none found, 2 the line cannot be opened or the
// report cannot be written.
int run_scan_mode(const CommandLine& cl, std::FILE* out = stdout, std::FILE* err = stderr,
                  const ScanReport& report = {});

// COM1 from the command line opened at `rate`, the module table and the timing ready, and repeats that
// run out told on `err`. False after a message on `err` when the table or the line cannot be had.
bool open_search_line(const CommandLine& cl, long rate, std::FILE* err);
// Ends what open_search_line began: no more reports of repeats that run out, the line closed.
void close_search_line();
// COM1 closed and opened again at another rate; false after a message on `err`.
bool reopen_search_line(long rate, std::FILE* err);

// What every screenless mode does first: open_search_line at the rate given, 0..highest searched (until
// `stop` says so), a progress line while `err` is a terminal. 0: modules found, the line left open and
// the reporter installed (the caller closes both); 1: none found; 2: the line cannot be opened. The
// message of 1 and 2 is on `err`.
int search_for_mode(const CommandLine& cl, std::FILE* err, const std::function<bool()>& stop = {});

// Text in code page 437 (the tables' ° and Ω) as UTF-8.
std::string cp437_to_utf8(const std::string& cp437);

// The line printed for the module at an address (its record filled by the search), in UTF-8.
std::string scan_line(int address);

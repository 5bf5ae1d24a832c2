#pragma once
// The panels of a setup screen that show a module's setting and its alarm, and the number texts of
// its live reading and its limits.
#include <string>

#include "model/module_table.hpp"

// Address, range, format, baud rate and checksum from the module table's record, rows 11 to 15.
void show_setting_panel(int address);
// The module-setting panel's labels at rows 11 to 15 with their values (a null value: the label alone).
void draw_setting_panel(const char* address, const char* range, const char* format, const char* baud,
                        const char* checksum);
// Reads the alarm status and both limits into the working copy and the record, then shows them at
// columns 40 and 62, rows 11 to 15. A read that fails leaves the values it would have given.
void show_alarm_panel(int address, ModuleRecord& copy);

// The live reading in the working copy's format and range, its unit after it; "" where the format or
// range has no text (two's complement: the model writes hexadecimal itself).
std::string format_reading(const ModuleRecord& copy, double value);
// A limit as a 15-character field: the number six wide at 0, the unit at 11; blank for a range
// without a number format.
std::string format_limit(const ModuleRecord& copy, double value);

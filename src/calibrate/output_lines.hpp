#pragma once
// The lines the output calibration screens write at column 24.
#include <string>

struct ModuleRecord;

std::string output_model_line(const char* model);  // "Model        : TAVO-6841 "
std::string output_address_line(int address);      // "Address      : %3d (%02XH)"
// "Output Range : 0 to 20 mA" for 0x30, "... 4 to 20 mA" otherwise; with volts, 0x32 gives 0 to 10 V.
std::string output_range_line(int range, bool with_volts);

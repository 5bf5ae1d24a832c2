/*
 * Builds the text lines that name the model, address and range on the output calibration screens.
 */
#include "calibrate/output_lines.hpp"

#include <cstdio>

std::string output_model_line(const char* model) { return std::string("Model        : TAVO-") + model + " "; }

std::string output_address_line(int address)
{
    char b[40];
    // Address 10 ends in " 10 (0AH)": decimal padded to three places, then hex.
    std::snprintf(b, sizeof b, "Address      : %3d (%02XH)", address, address);
    return b;
}

std::string output_range_line(int range, bool with_volts)
{
    if (range == 0x30) return "Output Range : 0 to 20 mA";
    if (with_volts && range != 0x31) return "Output Range : 0 to 10 V";
    return "Output Range : 4 to 20 mA";
}

#pragma once
// The input ranges as the modules measure them, and the data texts they send for a reading.
#include <cstdint>
#include <string>

namespace sim {

struct InputRange {
    double low, high;  // span in engineering units
    int decimals;      // engineering-unit and limit texts
};

// Null for a code that is not an input range.
const InputRange* input_range(std::uint8_t code);

// A reading as a data field in data format 0..3: "+01.234", "+050.00", "FF38", "+138.50"; over range
// "+9999" / "7FFF", under range "-0000" / "8000". Format 3 (ohms) converts the temperature of an RTD
// range to the sensor's resistance.
std::string data_field(std::uint8_t code, int format, double value);

// A limit as the seven-character field of @AARH/@AARL ("+15.000"), decimals by range.
std::string limit_field(std::uint8_t code, double value);

// The sensor resistance of an RTD range at a temperature.
double rtd_ohms(std::uint8_t code, double celsius);

}  // namespace sim

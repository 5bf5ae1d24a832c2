#pragma once
// One analog output as a module drives it: 0-20 mA, 4-20 mA or 0-10 V, moving to a new value at its
// slew rate, with trim steps, calibration acknowledgements and a start-up value. The 6841, the 6844
// and the 7844 card of the base unit are made of these.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.hpp"

namespace sim {

using platform::Nanos;

struct OutputChannel {
    std::uint8_t range = 0x31;  // 0x30 0-20 mA, 0x31 4-20 mA, 0x32 0-10 V
    int format = 0;             // value texts: 0 engineering units, 1 % of span, 2 hex count
    int slew_code = 0;          // 0 immediate, 1..11 doubling rates
    int hex_full = 0xFFF;       // the count of the top of the range in format 2
    double target = 4;          // the value it was last told, in mA or V
    double from = 4;            // where the move to target started ...
    Nanos since = 0;            // ... and when
    double startup = 4;         // the output at power-up
    int trim = 0;               // trim steps taken, one step 0.001 of the unit
    int calibrations = 0;       // 4 mA / 20 mA (or slot trim) points stored
    int startups_stored = 0;

    static bool valid_range(int r) { return r >= 0x30 && r <= 0x32; }
    double low() const { return range == 0x31 ? 4.0 : 0.0; }
    double high() const { return range == 0x32 ? 10.0 : 20.0; }
    double rate() const;                // units per second; 0 for immediate
    double present(Nanos now) const;    // where the ramp is at now
    double measured(Nanos now) const;   // at the terminal: the ramp, the trim and a little noise
    void set(double value, Nanos now);  // held within the range
    void power_up(Nanos now);           // output at the start-up value
    void trim_step(int signed_step) { trim += signed_step; }

    // The value text of a value in the channel's format: "04.000", "+050.00", "7FF".
    std::string text(double value) const;
    // A value text in the channel's format, in the unit of the range and held within it; nothing for
    // a text the format does not read.
    std::optional<double> parse(const std::string& text) const;
};

// The configuration byte of an output channel: data format in bits 0-1, slew code in bits 2-5.
inline std::uint8_t output_config_byte(const OutputChannel& c)
{
    return static_cast<std::uint8_t>((c.format & 3) | ((c.slew_code & 0x0F) << 2));
}

}  // namespace sim

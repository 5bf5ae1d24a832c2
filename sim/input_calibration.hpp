#pragma once
// An analog input's own calibration: the offset and gain the module applies to what it measures.
// A zero calibration takes the present signal as the range's zero point, a span calibration the
// present signal as its top; readings then follow, as a real module's do after the same steps.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ranges.hpp"

namespace sim {

struct InputCalibration {
    double offset = 0;  // engineering units taken off the signal
    double gain = 1;
    int zeros = 0, spans = 0;  // calibrations taken

    // The zero point of a range: 0 where the range holds it, else its bottom; the span point its top.
    static double zero_point(const InputRange& r) { return std::clamp(0.0, r.low, r.high); }

    double reading(std::uint8_t range, double signal) const
    {
        const InputRange* r = input_range(range);
        if (!r || !std::isfinite(signal)) return signal;
        const double z = zero_point(*r);
        return z + gain * (signal - offset - z);
    }

    void zero(std::uint8_t range, double signal)
    {
        ++zeros;
        const InputRange* r = input_range(range);
        if (r && std::isfinite(signal)) offset = signal - zero_point(*r);
    }

    // A signal at (or below) the zero point gives no gain: the module keeps the one it had.
    void span(std::uint8_t range, double signal)
    {
        ++spans;
        const InputRange* r = input_range(range);
        if (!r || !std::isfinite(signal)) return;
        const double z = zero_point(*r);
        const double seen = signal - offset - z;
        if (seen <= (r->high - r->low) * 1e-6) return;
        gain = (r->high - z) / seen;
    }
};

}  // namespace sim

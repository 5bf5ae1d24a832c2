/*
 * Holds the span and decimals of each input range and turns readings into the texts sent for them.
 * data_field() looks up the range, tests for over and under range, and only then scales to the
 * chosen format; limit_field() shares the table and layout but makes no range test. An unknown
 * code is no error for either: they fall back to defaults, while input_range() returns null.
 */
#include "ranges.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace sim {

namespace {

// Built on first use and never changed, so it is ready even during static initialisation and the
// pointers input_range() hands out stay valid.
const std::map<std::uint8_t, InputRange>& table()
{
    static const std::map<std::uint8_t, InputRange> t = {
        {0x00, {-15, 15, 3}},
        {0x01, {-50, 50, 3}},
        {0x02, {-100, 100, 2}},
        {0x03, {-500, 500, 2}},
        {0x04, {-1, 1, 4}},
        {0x05, {-2.5, 2.5, 4}},
        {0x06, {-20, 20, 3}},
        {0x08, {-10, 10, 3}},
        {0x09, {-5, 5, 4}},
        {0x0A, {-1, 1, 4}},
        {0x0B, {-500, 500, 2}},
        {0x0C, {-150, 150, 2}},
        {0x0D, {-20, 20, 3}},
        // thermocouples J K T E R S B, in degC
        {0x0E, {0, 760, 2}},
        {0x0F, {0, 1370, 1}},
        {0x10, {-100, 400, 2}},
        {0x11, {0, 1000, 1}},
        {0x12, {500, 1750, 1}},
        {0x13, {500, 1750, 1}},
        {0x14, {500, 1800, 1}},
        // RTDs, in degC
        {0x20, {-100, 100, 2}},
        {0x21, {0, 100, 2}},
        {0x22, {0, 200, 2}},
        {0x23, {0, 600, 2}},
        {0x24, {-100, 100, 2}},
        {0x25, {0, 100, 2}},
        {0x26, {0, 200, 2}},
        {0x27, {0, 600, 2}},
        {0x28, {-80, 100, 2}},
        {0x29, {0, 100, 2}},
        {0x2A, {0, 120, 2}},
        {0x2B, {0, 120, 2}},
        {0x2C, {-50, 150, 2}},
    };
    return t;
}

// Zeros go between sign and digits: 1.5 with two decimals is "+001.50". Seven is a minimum width,
// so larger values make longer texts.
std::string fixed(double v, int decimals)
{
    char b[48];
    std::snprintf(b, sizeof b, "%+0*.*f", 7, decimals, v);
    return b;
}

}  // namespace

const InputRange* input_range(std::uint8_t code)
{
    auto it = table().find(code);
    return it == table().end() ? nullptr : &it->second;
}

// The tests run upwards and rely on that order. No code is rejected, so the caller must check that
// it is an RTD range.
double rtd_ohms(std::uint8_t code, double t)
{
    if (code <= 0x23) return 100 * (1 + 0.00385 * t);
    if (code <= 0x27) return 100 * (1 + 0.003916 * t);
    if (code == 0x28) return 120 * (1 + 0.00672 * t);
    if (code == 0x29) return 100 * (1 + 0.00618 * t);
    if (code == 0x2A) return 10 * (1 + 0.00427 * (t - 25));
    if (code == 0x2B) return 10 * (1 + 0.00427 * t);
    return 1000 + 15 * (t + 50);  // T1 sensor: 1000 ohm at -50 degC, 4000 ohm at 150 degC
}

std::string data_field(std::uint8_t code, int format, double value)
{
    const InputRange* r = input_range(code);
    InputRange span = r ? *r : InputRange{-10, 10, 3};
    // NaN fails both comparisons, so it is explicitly sent as over range.
    bool over = value > span.high || std::isnan(value);
    bool under = value < span.low;
    if (format == 2) {
        if (over) return "7FFF";
        if (under) return "8000";
        // Full scale is the larger end by magnitude. For -100..400 that is 400, so -100 becomes
        // -8192, sent as E000.
        double full = std::max(std::fabs(span.low), std::fabs(span.high));
        long n = std::lround(value / full * 32767);
        // Keeps valid readings off the two range codes: exactly full scale gives 7FFE, not 7FFF.
        n = std::clamp(n, -32767L, 32766L);
        char b[8];
        std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(n) & 0xFFFF);
        return b;
    }
    if (over) return "+9999";
    if (under) return "-0000";
    if (format == 1) {
        double full = std::max(std::fabs(span.low), std::fabs(span.high));
        return fixed(value / full * 100, 2);
    }
    // Format 3 on a range that is no RTD falls through to engineering units.
    if (format == 3 && code >= 0x20 && code <= 0x2C) return fixed(rtd_ohms(code, value), code > 0x29 ? 3 : 2);
    return fixed(value, span.decimals);
}

std::string limit_field(std::uint8_t code, double value)
{
    const InputRange* r = input_range(code);
    return fixed(value, r ? r->decimals : 2);
}

}  // namespace sim

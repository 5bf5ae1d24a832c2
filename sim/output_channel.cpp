/*
 * Computes the value of an analog output at a given moment from its last change, instead of
 * stepping it along. set and power_up record the target, the starting point and the time; present
 * works out the ramp from these and rate, and measured adds trim and noise. text and parse
 * translate between values and the channel's format.
 */
#include "output_channel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {
constexpr double kTrimUnit = 0.001;
constexpr double kTwoPi = 6.283185307179586;

bool all_hex(const std::string& s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
    return !s.empty();
}
}  // namespace

double OutputChannel::rate() const
{
    // Codes outside 1..11 mean an immediate change. Code 4 on 4-20 mA gives 0.125 * 8 = 1 mA/s.
    if (slew_code <= 0 || slew_code > 11) return 0;
    const double first = range == 0x32 ? 0.0625 : 0.125;  // V/s or mA/s at code 1, doubling per code
    return first * std::ldexp(1.0, slew_code - 1);
}

double OutputChannel::present(Nanos now) const
{
    const double r = rate();
    if (r == 0 || now <= since) return r == 0 ? target : from;
    // At 1 mA/s from 4 to 20, the output is at 7 after three seconds and at the target from
    // sixteen seconds on.
    const double moved = r * double(now - since) / 1e9;
    if (std::fabs(target - from) <= moved) return target;
    return target > from ? from + moved : from - moved;
}

double OutputChannel::measured(Nanos now) const
{
    const double noise = 0.0005 * (high() - low()) / 20 * std::sin(kTwoPi * double(now) / 7e9);
    return std::clamp(present(now) + trim * kTrimUnit + noise, 0.0, high() * 1.05);
}

void OutputChannel::set(double value, Nanos now)
{
    // Must come first, since present reads the old target, from and since; a change in mid-ramp
    // then carries on from the value reached.
    from = present(now);
    since = now;
    target = std::clamp(value, low(), high());
}

void OutputChannel::power_up(Nanos now)
{
    target = from = std::clamp(startup, low(), high());
    since = now;
}

std::string OutputChannel::text(double value) const
{
    char b[24];
    const double span = high() - low();
    switch (format) {
    case 1: std::snprintf(b, sizeof b, "%+07.2f", (value - low()) / span * 100); break;
    case 2: std::snprintf(b, sizeof b, "%03X", unsigned(std::lround((value - low()) / span * hex_full))); break;
    default: std::snprintf(b, sizeof b, "%06.3f", std::max(value, 0.0)); break;
    }
    return b;
}

std::optional<double> OutputChannel::parse(const std::string& t) const
{
    const double span = high() - low();
    if (format == 2) {
        // strtol would also take signs, blanks and "0x", so the digits are checked first. Counts
        // above hex_full are held at the top.
        if (t.size() != 3 || !all_hex(t)) return std::nullopt;
        const long count = std::min(std::strtol(t.c_str(), nullptr, 16), long(hex_full));
        return low() + span * double(count) / hex_full;
    }
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    const double eng = format == 1 ? low() + span * v / 100 : v;
    return std::clamp(eng, low(), high());
}

}  // namespace sim

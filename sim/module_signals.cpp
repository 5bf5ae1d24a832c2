// What a module measures: inputs that move slowly with time, digital inputs and the event counter.
#include <cmath>

#include "module.hpp"
#include "ranges.hpp"

namespace sim {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr Nanos kSecond = 1'000'000'000;
constexpr Nanos kInputStep = 2 * kSecond;  // digital inputs change every two seconds

int input_count(DigitalKind k)
{
    switch (k) {
    case DigitalKind::in7_out8: return 7;
    case DigitalKind::in8: return 8;
    case DigitalKind::in16: return 16;
    default: return 0;
    }
}

// Rising edges of the event input up to t: it is high in [2k+1, 2k+2) steps.
std::int64_t rising_edges(Nanos t)
{
    if (t < kInputStep) return 0;
    return (t - kInputStep) / (2 * kInputStep) + 1;
}
}  // namespace

double Module::input_value(int channel, Nanos now) const
{
    if (channel < 0 || channel > 7) channel = 0;
    if (fixed_value[channel]) return *fixed_value[channel];
    const InputRange* r = input_range(range);
    if (!r) return 0;
    double t = static_cast<double>(now) / kSecond;
    double phase = address * 0.137 + channel * 0.21;
    // A two-minute swing over 15..75 % of the span, with a little ripple on top.
    double fraction = 0.45 + 0.3 * std::sin(kTwoPi * (t / 120 + phase)) + 0.002 * std::sin(kTwoPi * t / 1.7);
    return r->low + (r->high - r->low) * fraction;
}

std::uint16_t Module::digital_inputs(Nanos now) const
{
    int n = input_count(traits.digital);
    std::uint16_t mask = n == 16 ? 0xFFFF : static_cast<std::uint16_t>((1u << n) - 1);
    if (input_pattern) return static_cast<std::uint16_t>(*input_pattern & mask);
    if (n == 0) return 0;
    int walking = static_cast<int>((now < 0 ? 0 : now / kInputStep) % n);
    return static_cast<std::uint16_t>(1u << walking);
}

int Module::event_input(Nanos now) const { return now < 0 ? 0 : static_cast<int>((now / kInputStep) % 2); }

std::uint16_t Module::event_count(Nanos now) const
{
    return static_cast<std::uint16_t>(counter_base + rising_edges(now) - rising_edges(counter_since));
}

void Module::update_alarm(Nanos now)
{
    if (alarm_mode == 0) return;
    double v = input_value(0, now);
    std::uint8_t bits = static_cast<std::uint8_t>((v < low_limit ? 1 : 0) | (v > high_limit ? 2 : 0));
    do_bits = alarm_mode == 2 ? static_cast<std::uint8_t>(do_bits | bits) : bits;
}

void Module::reset_limits()
{
    const InputRange* r = input_range(range);
    if (!r) return;
    low_limit = r->low + (r->high - r->low) * 0.2;
    high_limit = r->low + (r->high - r->low) * 0.7;
}

}  // namespace sim

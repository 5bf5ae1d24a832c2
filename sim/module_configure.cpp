// The network-file settings every module understands, beyond its configuration and faults.
#include <limits>
#include <stdexcept>

#include "module.hpp"
#include "params.hpp"

namespace sim {

namespace {
[[noreturn]] void bad(const std::string& key, const std::string& value)
{
    throw std::runtime_error(bad_value(key, value));
}

// The words over and under become infinities, which data_field() later finds beyond either end of
// a span. They need words of their own because parse_real() gives nothing for "inf".
std::optional<double> signal_value(const std::string& v)
{
    if (v == "over") return std::numeric_limits<double>::infinity();
    if (v == "under") return -std::numeric_limits<double>::infinity();
    return parse_real(v);
}
}  // namespace

// Settings take effect one at a time in the order of params, and the first bad one throws with the
// earlier ones already stored. A key not known here throws too, so a derived class has to take its
// own keys out before it passes the rest on, as StrainGauge does.
void Module::configure(const Params& params)
{
    // Plain references, not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (const auto& setting : params) {
        const std::string& key = setting.first;
        const std::string& value = setting.second;
        auto applies = [&](bool yes) {
            if (!yes) throw std::runtime_error("setting '" + key + "' does not apply to a " + model);
        };
        // The bounds each caller passes are what keep the narrowing casts below from losing bits.
        // bad() does not return, so the dereference is reached only with a value.
        auto integer = [&](long lo, long hi) {
            auto v = parse_integer(value, lo, hi);
            if (!v) bad(key, value);
            return *v;
        };
        auto real = [&] {
            auto v = parse_real(value);
            if (!v) bad(key, value);
            return *v;
        };
        bool analog = traits.channels > 0;
        bool has_outputs = traits.digital == DigitalKind::in7_out8 || traits.digital == DigitalKind::relay4 ||
                           traits.digital == DigitalKind::out16;

        if (key == "busy_ms") {
            eeprom_time = integer(0, 60000) * kMilli;
        } else if (key == "calibrate_ms") {
            calibrate_time = integer(0, 60000) * kMilli;
        } else if (key == "value" || (key.size() == 6 && key.compare(0, 5, "value") == 0)) {
            applies(analog);
            // -1 stands for a plain "value", meaning all channels. With one channel, "value0"
            // gives 0 and is accepted, while "value1" and "valuex" fall outside the count and are
            // refused.
            int channel = key.size() == 6 ? key[5] - '0' : -1;
            if (key.size() == 6 && (channel < 0 || channel >= traits.channels)) applies(false);
            // Left empty for "moving", which makes input_value() compute its slow swing instead of
            // returning a fixed reading.
            std::optional<double> v;
            if (value != "moving") {
                v = signal_value(value);
                if (!v) bad(key, value);
            }
            for (int c = 0; c < 8; ++c)
                if (channel < 0 || c == channel) fixed_value[c] = v;
        } else if (key == "mask") {
            applies(traits.channels > 1);
            channel_mask = static_cast<std::uint8_t>(integer(0, 255));
        } else if (key == "alarm") {
            applies(traits.alarm_io);
            // update_alarm() depends on these numbers: 0 leaves do_bits alone, 1 replaces them at
            // each update, 2 only adds bits.
            if (value == "off") alarm_mode = 0;
            else if (value == "momentary") alarm_mode = 1;
            else if (value == "latch") alarm_mode = 2;
            else bad(key, value);
        } else if (key == "high" || key == "low") {
            applies(traits.alarm_io);
            (key == "high" ? high_limit : low_limit) = real();
        } else if (key == "counter") {
            applies(traits.alarm_io);
            counter_base = static_cast<std::uint16_t>(integer(0, 65535));
        } else if (key == "burnout") {
            applies(traits.thermocouple);
            auto v = parse_on_off(value);
            if (!v) bad(key, value);
            burnout = *v;
        } else if (key == "cjc") {
            applies(traits.thermocouple);
            cjc_offset = real();
        } else if (key == "do") {
            // With alarm I/O the value lands in do_bits, the two bits update_alarm() also writes;
            // otherwise it sets the output word.
            applies(traits.alarm_io || has_outputs);
            if (traits.alarm_io) do_bits = static_cast<std::uint8_t>(integer(0, 3));
            else outputs = static_cast<std::uint16_t>(integer(0, 0xFFFF));
        } else if (key == "di") {
            applies(traits.digital == DigitalKind::in7_out8 || traits.digital == DigitalKind::in8 ||
                    traits.digital == DigitalKind::in16);
            // Bits beyond the module's inputs are accepted here and masked off in
            // digital_inputs(): 0xFF on a seven-input module reads back as 0x7F.
            input_pattern = static_cast<std::uint16_t>(integer(0, 0xFFFF));
        } else {
            throw std::runtime_error("unknown setting '" + key + "'");
        }
    }
}

}  // namespace sim

// Analog input commands: data reads, channel enables, zero/span calibration, cold junction, burn-out.
#include <cmath>
#include <cstdio>
#include <limits>

#include "module.hpp"
#include "params.hpp"
#include "ranges.hpp"

namespace sim {

namespace {
// Both ends are included, which makes seven range codes.
bool thermocouple_range(std::uint8_t r) { return r >= 0x0E && r <= 0x14; }

std::optional<int> hex4(const std::string& s, std::size_t at)
{
    // The high pair comes first: "0A10" gives 10 * 256 + 16 = 2576.
    auto hi = parse_hex_pair(s, at), lo = parse_hex_pair(s, at + 2);
    if (!hi || !lo) return std::nullopt;
    return *hi * 256 + *lo;
}
}  // namespace

std::optional<std::string> Module::analog_command(char start, const std::string& body, Nanos now)
{
    if (traits.channels == 0) return std::nullopt;
    // Turns one channel into reply text: the signal goes through the calibration, then into the
    // layout that the low two bits of format select.
    auto field = [&](int channel) {
        double v = input_calibration.reading(range, input_value(channel, now));
        if (traits.thermocouple && burnout && thermocouple_range(range))
            v = std::numeric_limits<double>::infinity();  // an open thermocouple reads over range
        return data_field(range, format & 3, v);
    };

    if (start == '#') {
        if (body.empty()) {
            std::string r = ">";
            for (int c = 0; c < traits.channels; ++c) r += field(c);
            return r;
        }
        // The upper bound follows the channel count: with eight channels, '0' to '7' are accepted.
        // Another character gives an empty result, not a refusal.
        if (traits.channels > 1 && body.size() == 1 && body[0] >= '0' && body[0] < '0' + traits.channels) {
            int c = body[0] - '0';
            // With mask 0x05, channels 0 and 2 answer and channel 1 is refused.
            if (!((channel_mask >> c) & 1)) return refusal();
            return ">" + field(c);
        }
        return std::nullopt;
    }
    if (start != '$') return std::nullopt;

    if (traits.channels > 1 && body.size() == 3 && body[0] == '5') {
        auto mask = parse_hex_pair(body, 1);
        // A bad mask is refused before channel_mask is touched, so the old enables stay.
        if (!mask) return refusal();
        channel_mask = *mask;
        start_busy(now, eeprom_time);
        return ack();
    }
    if (traits.channels > 1 && body == "6") return ack() + hex2(channel_mask);
    if (traits.calibration && (body == "0" || body == "1")) {
        // Taken before any calibration is applied, since zero and span adjust the calibration to
        // this raw signal.
        const double signal = input_value(0, now);
        if (body == "1") input_calibration.zero(range, signal);
        else input_calibration.span(range, signal);
        start_busy(now, calibrate_time);  // silent until the calibration is done
        return ack();
    }
    if (!traits.thermocouple) return std::nullopt;
    if (body == "B") return ack() + (burnout && thermocouple_range(range) ? "1" : "0");
    if (body == "3") {
        double t = static_cast<double>(now) / 1e9;
        // Swings 1.5 degrees either side of 24 once every 300 s. Each address step shifts the
        // phase by a twentieth of a turn, so neighbouring modules read differently.
        double cjc = 24.0 + 1.5 * std::sin(6.283185307179586 * (t / 300 + address * 0.05)) + cjc_offset;
        char b[16];
        // A sign and zero padding to six characters: 24.0 is sent as ">+024.0".
        std::snprintf(b, sizeof b, ">%+06.1f", cjc);
        return std::string(b);
    }
    // "9+006E" carries the count 0x6E = 110, an offset of 1.0 degC.
    if (body.size() == 6 && body[0] == '9' && (body[1] == '+' || body[1] == '-')) {
        auto count = hex4(body, 2);
        if (!count) return refusal();
        // Replaces the previous offset; repeated commands don't add up.
        cjc_offset = (body[1] == '-' ? -1 : 1) * *count / 110.0;  // one count is 1/110 degC
        start_busy(now, eeprom_time);
        return ack();
    }
    return std::nullopt;
}

}  // namespace sim

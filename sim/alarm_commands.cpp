// Alarm, digital I/O and event counter of the single-channel input modules (@AA...).
#include <cstdio>
#include <cstdlib>

#include "module.hpp"
#include "params.hpp"
#include "ranges.hpp"

namespace sim {

namespace {
// "+15.000", "-100.00": a sign, then digits with at most one decimal point.
std::optional<double> limit_value(const std::string& text)
{
    // The sign is compulsory: "15.0" is refused, "+15.0" is taken.
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    int points = 0, digits = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '.') ++points;
        else if (text[i] >= '0' && text[i] <= '9') ++digits;
        else return std::nullopt;
    }
    // "+." has a point but no digit and is refused here; "+1.2.3" fails on its two points.
    if (points > 1 || digits == 0) return std::nullopt;
    // The text is known to be a plain signed decimal by now, so strtod reads all of it.
    return std::strtod(text.c_str(), nullptr);
}
}  // namespace

// An empty result means the body is none of these commands; refusal() means it was recognised but
// can't be carried out. The alarm is brought up to now first, so replies don't show an old state.
std::optional<std::string> Module::alarm_command(char start, const std::string& body, Nanos now)
{
    if (!traits.alarm_io || start != '@') return std::nullopt;
    update_alarm(now);

    // With mode 1, outputs 2 and input 1, "10201" follows the acknowledgement.
    if (body == "DI")
        return ack() + std::to_string(alarm_mode) + hex2(do_bits) + hex2(static_cast<unsigned>(event_input(now)));
    if (body.size() == 4 && body.compare(0, 3, "DO0") == 0) {
        if (body[3] < '0' || body[3] > '3' || alarm_mode != 0) return refusal();  // outputs belong to the alarm
        do_bits = static_cast<std::uint8_t>(body[3] - '0');
        return ack();
    }
    if (body == "EAL" || body == "EAM" || body == "DA") {
        alarm_mode = body == "EAL" ? 2 : body == "EAM" ? 1 : 0;
        // Cleared before update_alarm, which then works under the new mode without outputs left
        // from the old one.
        do_bits = 0;
        update_alarm(now);
        start_busy(now, eeprom_time);
        return ack();
    }
    if (body.size() > 2 && (body.compare(0, 2, "HI") == 0 || body.compare(0, 2, "LO") == 0)) {
        auto v = limit_value(body.substr(2));
        // A refused text leaves the old limit in force and starts no busy time.
        if (!v) return refusal();
        (body[0] == 'H' ? high_limit : low_limit) = *v;
        start_busy(now, eeprom_time);
        return ack();
    }
    if (body == "RH") return ack() + limit_field(range, high_limit);
    if (body == "RL") return ack() + limit_field(range, low_limit);
    if (body == "CA") {
        // In the other modes the command is acknowledged but changes nothing.
        if (alarm_mode == 2) {
            do_bits = 0;
            update_alarm(now);
        }
        return ack();
    }
    if (body == "RE") {
        char b[8];
        // Padded with zeros to five digits: 42 is sent as 00042.
        std::snprintf(b, sizeof b, "%05u", static_cast<unsigned>(event_count(now)));
        return ack() + b;
    }
    if (body == "CE") {
        // Base and start time are reset together, so counting begins again from now.
        counter_base = 0;
        counter_since = now;
        return ack();
    }
    return std::nullopt;
}

}  // namespace sim

// Alarms of the base unit's input channels: high and low, momentary or latching, each able to drive a
// digital output of some slot.
#include "base_unit.hpp"
#include "params.hpp"
#include "ranges.hpp"

namespace sim {

namespace {

// An output slot is one digit from 0 to 3, matching the four slots of the unit.
bool slot_char(char c) { return c >= '0' && c <= '3'; }
bool channel_char(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

// The comparison is strict: a value equal to the limit raises neither a high nor a low alarm.
bool BaseUnit::alarm_active(const SlotAlarm& a, double value, bool high) const
{
    if (!a.enabled) return false;
    return high ? value > a.limit : value < a.limit;
}

// Works out the present state of each alarm from the signal at `now`. The latch is set here but
// not cleared, so it outlasts the signal's return; slot_alarm_command() clears it.
void BaseUnit::update_alarms(Nanos now)
{
    for (int s = 0; s < 4; ++s) {
        Card& c = slots[std::size_t(s)];
        if (c.type != 0x33 && c.type != 0x37 && c.type != 0x38) continue;
        for (int j = 0; j < 8; ++j) {
            SlotInput& in = c.inputs[std::size_t(j)];
            const double v = slot_input(s, j, now);
            in.high.active = alarm_active(in.high, v, true);
            in.low.active = alarm_active(in.low, v, false);
            for (SlotAlarm* a : {&in.high, &in.low})
                if (a->active && a->kind == 'L') a->latched = true;
        }
    }
}

// The high alarm goes into the upper hex digit and the low alarm into the lower, so both together
// give 0x11. A latching alarm reports its latch, a momentary one its present state.
std::uint8_t BaseUnit::alarm_status(int slot, int channel) const
{
    const SlotInput& in = slots[std::size_t(slot)].inputs[std::size_t(channel)];
    auto on = [](const SlotAlarm& a) { return a.enabled && (a.kind == 'L' ? a.latched : a.active); };
    return std::uint8_t((on(in.high) ? 0x10 : 0) | (on(in.low) ? 0x01 : 0));
}

// `rest` is what follows the channel digit: an action letter, H or L for the alarm meant, then the
// tail with the details. "S" alone asks for the status of both alarms.
std::optional<std::string> BaseUnit::slot_alarm_command(Card& card, int slot, int channel, const std::string& rest,
                                                        Nanos now)
{
    SlotInput& in = card.inputs[std::size_t(channel)];

    if (rest == "S") return ack() + hex2(alarm_status(slot, channel));
    if (rest.size() < 2 || (rest[1] != 'H' && rest[1] != 'L')) return std::nullopt;
    SlotAlarm& a = rest[1] == 'H' ? in.high : in.low;
    const std::string tail = rest.substr(2);

    if (rest[0] == 'C') {
        if (!tail.empty()) return std::nullopt;
        a.latched = false;
        a.active = false;
        // Evaluated again before the answer: a signal still beyond the limit sets a latching alarm
        // once more at once.
        update_alarms(now);
        return ack();
    }
    if (rest[0] == 'R') {
        if (tail == "U") return ack() + limit_field(card.range, a.limit);
        if (tail == "C") return ack() + "S" + a.out_slot + "C" + a.out_channel;
        return std::nullopt;
    }
    if (rest[0] != 'A') return std::nullopt;
    // The kind survives disabling, so enabling again brings back M or L as it was.
    if (tail.empty()) return ack() + (a.enabled ? a.kind : 'D');
    if (tail == "M" || tail == "L") {
        a.kind = tail[0];
        if (a.kind == 'M') a.latched = false;
        start_busy(now, eeprom_time);
        return ack();
    }
    if (tail == "EE" || tail == "ED") {
        a.enabled = tail[1] == 'E';
        if (!a.enabled) a.latched = a.active = false;
        start_busy(now, eeprom_time);
        return ack();
    }
    if (tail.size() > 1 && tail[0] == 'U') {
        auto v = parse_real(tail.substr(1));
        if (!v) return std::nullopt;
        a.limit = *v;
        start_busy(now, eeprom_time);
        return ack();
    }
    if (tail.size() == 5 && tail[0] == 'C' && tail[1] == 'S' && tail[3] == 'C') {
        const char k = tail[2], n = tail[4];
        // Either both places are stars or both are valid digits; a mix such as "CS2C*" is not
        // taken.
        const bool none = k == '*' && n == '*';
        if (!none && !(slot_char(k) && channel_char(n))) return std::nullopt;
        a.out_slot = k;
        a.out_channel = n;
        start_busy(now, eeprom_time);
        return ack();
    }
    return std::nullopt;
}

}  // namespace sim

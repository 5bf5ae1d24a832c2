// The cards of the base unit answering their slot commands: inputs, the analog output card and the
// digital cards.
#include <cmath>
#include <cstdio>

#include "base_unit.hpp"
#include "params.hpp"
#include "ranges.hpp"

namespace sim {

namespace {

constexpr Nanos kInputStep = 2'000'000'000;  // digital inputs change every two seconds

// Accepts capital letters only; a lower-case digit gives -1 like any other character.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A type that is not a digital card gives 0 bits, which turns the masks built as (1 << bits) - 1
// into 0.
int bits_of(std::uint8_t type)
{
    switch (type) {
    case 0x70:
    case 0x71:
    case 0x76: return 16;
    case 0x72:
    case 0x79: return 8;
    case 0x78: return 6;
    }
    return 0;
}

bool accepts_range(std::uint8_t type, int r)
{
    switch (type) {
    case 0x37: return r >= 0x08 && r <= 0x0D;
    case 0x38: return (r >= 0x00 && r <= 0x06) || (r >= 0x0E && r <= 0x14);
    case 0x33: return r >= 0x20 && r <= 0x29;
    }
    return false;
}

// Type 0x38 and every other type fall to 7, so callers must already know that the card is an input
// card.
int input_channels(std::uint8_t type) { return type == 0x33 ? 3 : type == 0x37 ? 8 : 7; }

bool has_outputs(std::uint8_t t) { return t == 0x70 || t == 0x76 || t == 0x78 || t == 0x79; }

}  // namespace

// A `rest` that begins with C addresses one channel: "#" reads it, any other start goes on to the
// alarm commands. Without the C the command concerns the whole card and must start with "$".
std::optional<std::string> BaseUnit::input_card(Card& card, int slot, char start, const std::string& rest, Nanos now)
{
    const int n = input_channels(card.type);
    if (!rest.empty() && rest[0] == 'C') {
        const int j = rest.size() >= 2 ? hex_digit(rest[1]) : -1;
        if (j < 0 || j >= n) return refusal();
        if (start == '#') {
            // A channel switched off in the mask refuses to be read, though its alarm commands
            // still work.
            if (rest.size() != 2 || !((card.channel_mask >> j) & 1)) return refusal();
            // The calibration is applied to the reading alone; update_alarms() compares the
            // uncalibrated slot_input() with the limits.
            return ">" + data_field(card.range, card.config & 3,
                                    card.calibration.reading(card.range, slot_input(slot, j, now)));
        }
        return slot_alarm_command(card, slot, j, rest.substr(2), now);
    }
    if (start != '$') return std::nullopt;
    if (rest == "B") return ack() + hex2(card.range) + hex2(card.config);
    if (rest.size() == 5 && rest[0] == 'A') {
        auto tt = parse_hex_pair(rest, 1), ff = parse_hex_pair(rest, 3);
        if (!tt || !ff || !accepts_range(card.type, *tt)) return std::nullopt;
        const int data_format = *ff & 3;
        if (data_format == 3 && card.type != 0x33) return std::nullopt;  // ohms: RTD cards only
        // Bits 2 to 6 must be zero, while bit 7 is kept: 0x82 passes as format 2, 0x04 does not.
        if ((*ff & 0x7C) != 0) return std::nullopt;
        card.range = *tt;
        card.config = *ff;
        start_busy(now, eeprom_time);
        return ack();
    }
    if (rest == "6") return ack() + hex2(card.channel_mask);
    if (rest.size() == 3 && rest[0] == '5') {
        auto mask = parse_hex_pair(rest, 1);
        if (!mask) return std::nullopt;
        // Bits above the last channel are dropped: "FF" on a card with three channels is stored as
        // 07.
        card.channel_mask = static_cast<std::uint8_t>(*mask & ((1u << n) - 1));
        start_busy(now, eeprom_time);
        return ack();
    }
    if (rest == "1" || rest == "0") {
        ++(rest == "1" ? card.zero_calibrations : card.span_calibrations);
        // Both calibrations take the present signal of channel 0 as their reference, and the
        // result serves the whole card.
        const double signal = slot_input(slot, 0, now);
        if (rest == "1") card.calibration.zero(card.range, signal);
        else card.calibration.span(card.range, signal);
        start_busy(now, calibrate_time);
        return ack();
    }
    if (card.type != 0x38) return std::nullopt;
    if (rest == "3") {
        const double t = double(now) / 1e9;
        // The cold junction swings 1.2 degrees around 25 in a cycle of 240 seconds. Each further
        // slot runs a tenth of a cycle, or 24 seconds, ahead, so the cards do not all read alike.
        const double cjc = 25.0 + 1.2 * std::sin(6.283185307179586 * (t / 240 + slot * 0.1)) + card.cjc_offset;
        char b[16];
        // The width of six counts the sign and the point, so 25.0 is sent as "+025.0".
        std::snprintf(b, sizeof b, ">%+06.1f", cjc);
        return std::string(b);
    }
    if (rest.size() == 6 && rest[0] == '9' && (rest[1] == '+' || rest[1] == '-')) {
        auto hi = parse_hex_pair(rest, 2), lo = parse_hex_pair(rest, 4);
        if (!hi || !lo) return std::nullopt;
        // The new offset replaces the old one and does not add to it. "9+006E" is 110 counts,
        // which is +1.0 degree.
        card.cjc_offset = (rest[1] == '-' ? -1 : 1) * (*hi * 256 + *lo) / 110.0;  // a count is 1/110 degC
        start_busy(now, eeprom_time);
        return ack();
    }
    return std::nullopt;
}

// Everything here is per channel, so `rest` must begin with C and a channel from 0 to 3. "#" sets
// the output; the other commands read or change the channel's settings.
std::optional<std::string> BaseUnit::output_card(Card& card, char start, const std::string& rest, Nanos now)
{
    if (rest.size() < 2 || rest[0] != 'C') return std::nullopt;
    const int j = hex_digit(rest[1]);
    if (j < 0 || j > 3) return std::nullopt;
    OutputChannel& o = card.outputs[std::size_t(j)];
    const std::string cmd = rest.substr(2);
    if (start == '#') {
        auto v = o.parse(cmd);
        if (!v) return std::nullopt;
        o.set(*v, now);
        return std::string(">");
    }
    if (cmd == "B") return ack() + hex2(o.range) + hex2(output_config_byte(o));
    if (cmd.size() == 5 && cmd[0] == 'A') {
        auto tt = parse_hex_pair(cmd, 1), ff = parse_hex_pair(cmd, 3);
        if (!tt || !ff || !OutputChannel::valid_range(*tt)) return std::nullopt;
        // The second byte holds the format in bits 0 and 1 and the slew code in bits 2 to 5, so
        // 0x14 means format 0 with slew code 5. All checks come before the first assignment, so a
        // bad byte leaves the channel as it was.
        const int slew = (*ff >> 2) & 0x0F;
        if ((*ff & 3) == 3 || slew > 11 || (*ff & 0xC0) != 0) return std::nullopt;
        o.range = *tt;
        o.format = *ff & 3;
        o.slew_code = slew;
        // Sets the same target again, after range, format and slew code have taken their new
        // values.
        o.set(o.target, now);
        start_busy(now, eeprom_time);
        return ack();
    }
    if (cmd == "6") return ack() + o.text(o.target);
    if (cmd == "0" || cmd == "1") {
        ++o.calibrations;
        start_busy(now, eeprom_time);
        return ack();
    }
    if (cmd == "4") {
        // Stores the commanded target as the startup value, not the point a slewing output has
        // reached.
        o.startup = o.target;
        ++o.startups_stored;
        start_busy(now, eeprom_time);
        return ack();
    }
    if (cmd.size() == 3 && cmd[0] == '3') {
        auto step = parse_hex_pair(cmd, 1);
        if (!step) return std::nullopt;
        // The byte is signed: "05" is five steps up, "FF" is one step down.
        o.trim_step(static_cast<std::int8_t>(*step));
        return ack();
    }
    return std::nullopt;
}

// Collects the outputs of this slot that enabled and connected alarms drive, whichever input card
// they belong to. An alarm pointing to slot 1, channel 5 adds 0x20 to the mask of slot 1.
std::uint16_t BaseUnit::lock_mask(int slot) const
{
    std::uint16_t mask = 0;
    for (const Card& c : slots) {
        if (c.type != 0x33 && c.type != 0x37 && c.type != 0x38) continue;
        for (const SlotInput& in : c.inputs)
            for (const SlotAlarm* a : {&in.high, &in.low})
                if (a->enabled && a->connected() && a->out_slot - '0' == slot) {
                    const int n = hex_digit(a->out_channel);
                    if (n >= 0) mask = std::uint16_t(mask | (1u << n));
                }
    }
    // Drops bits the card does not have: channel A on a card of eight bits locks nothing.
    const int bits = bits_of(slots[std::size_t(slot)].type);
    return std::uint16_t(mask & ((1u << bits) - 1));
}

// Puts the state together on each read and leaves Card::data alone. An output that an alarm has
// driven therefore shows the last written value again once the alarm is disabled or disconnected.
std::uint16_t BaseUnit::digital_state(int slot, Nanos now) const
{
    const Card& c = slots[std::size_t(slot)];
    const int bits = bits_of(c.type);
    const std::uint16_t all = std::uint16_t((1u << bits) - 1);
    std::uint16_t inputs = 0, input_bits = 0;
    if (c.type == 0x71 || c.type == 0x72) input_bits = all;
    // On type 0x70 a set direction bit makes the channel an input.
    if (c.type == 0x70) input_bits = c.direction;
    if (input_bits) {
        if (c.input_pattern) {
            inputs = *c.input_pattern;
        } else {
            // one input on at a time, walking over the input bits
            int walking = int((now < 0 ? 0 : now / kInputStep) % 16);
            // Moves on from a position that is not an input to the next one that is, wrapping
            // after 15. On a card with eight inputs, 20 seconds gives position 10, which wraps
            // round to input 0. The test of `input_bits` above guarantees that there is one to
            // find.
            for (int k = 0; k < 16 && !((input_bits >> walking) & 1); ++k) walking = (walking + 1) % 16;
            inputs = std::uint16_t(1u << walking);
        }
    }
    std::uint16_t driven = c.data;
    // Outputs an alarm drives follow the alarm.
    for (const Card& src : slots) {
        if (src.type != 0x33 && src.type != 0x37 && src.type != 0x38) continue;
        for (const SlotInput& in : src.inputs)
            for (const SlotAlarm* a : {&in.high, &in.low})
                if (a->enabled && a->connected() && a->out_slot - '0' == slot) {
                    const int n = hex_digit(a->out_channel);
                    if (n < 0) continue;
                    const bool on = a->kind == 'L' ? a->latched : a->active;
                    // When several alarms drive one output the last one visited decides: by slot,
                    // then channel, with the low alarm after the high one.
                    driven = std::uint16_t(on ? driven | (1u << n) : driven & ~(1u << n));
                }
    }
    return std::uint16_t(((inputs & input_bits) | (driven & ~input_bits)) & all);
}

std::optional<std::string> BaseUnit::digital_card(Card& card, int slot, char start, const std::string& rest, Nanos now)
{
    const std::uint8_t t = card.type;
    if (start == '#') {
        auto bb = parse_hex_pair(rest, 0), dd = parse_hex_pair(rest, 2);
        if (rest.size() != 4 || !bb || !dd || !has_outputs(t)) return std::nullopt;
        const int bits = bits_of(t);
        // The bits a write must not touch: those held by alarms and, on type 0x70, the inputs.
        const std::uint16_t fixed = std::uint16_t(lock_mask(slot) | (t == 0x70 ? card.direction : 0));
        std::uint16_t wanted = card.data;
        // A first byte from 0x10 on names a single output, so "1301" switches output 3 on. 0x00
        // writes the low eight bits and 0x01 the high eight, the latter on 16-bit cards only.
        if (*bb >= 0x10 && *bb < 0x10 + bits) {
            if (*dd > 1) return std::nullopt;
            const std::uint16_t bit = std::uint16_t(1u << (*bb - 0x10));
            wanted = std::uint16_t(*dd ? wanted | bit : wanted & ~bit);
        } else if (*bb == 0x00) {
            wanted = std::uint16_t((wanted & 0xFF00) | *dd);
        } else if (*bb == 0x01 && bits == 16) {
            wanted = std::uint16_t((wanted & 0x00FF) | (*dd << 8));
        } else {
            return std::nullopt;
        }
        // Locked outputs and inputs keep their state.
        card.data = std::uint16_t(((card.data & fixed) | (wanted & ~fixed)) & ((1u << bits) - 1));
        return std::string(">");
    }
    if (rest == "6") {
        const std::uint16_t d = digital_state(slot, now);
        // The place of the bits depends on the card: output cards of up to eight bits send them in
        // the first byte, type 0x72 in the second, and 16-bit cards use both, high byte first.
        if (t == 0x78 || t == 0x79) return ack() + hex2(d & 0xFF) + "0000";
        if (t == 0x72) return ack() + "00" + hex2(d & 0xFF) + "00";
        return ack() + hex2(d >> 8) + hex2(d & 0xFF) + "00";
    }
    if (rest == "M") {
        const std::uint16_t m = lock_mask(slot);
        if (t == 0x78 || t == 0x79) return ack() + hex2(m & 0xFF);
        if (t == 0x70 || t == 0x76) return ack() + hex2(m >> 8) + hex2(m & 0xFF);
        return std::nullopt;
    }
    if (rest == "7" && t == 0x70) return ack() + hex2(card.direction >> 8) + hex2(card.direction & 0xFF);
    return std::nullopt;
}

}  // namespace sim

/*
 * Simulates a base unit with four card slots: its default cards, its settings and the routing of
 * commands. handle refreshes the alarms, answers the unit's own commands and sends slot commands
 * through slot_command to the handler for that kind of card; whatever nobody answers becomes a
 * refusal. insert_card replaces a slot completely, so configure places the cards before it applies
 * their settings. While the loader is active, take_byte hands it the incoming bytes and keeps the
 * unit's baud code in step with it.
 */
#include "base_unit.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "params.hpp"
#include "ranges.hpp"

namespace sim {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Channels of a card by its type byte. 0 covers both an empty slot and an unknown type;
// slot_command then answers nothing, and configure_slot turns away settings for a channel.
int channel_count(std::uint8_t type)
{
    switch (type) {
    case 0x33: return 3;
    case 0x37: return 8;
    case 0x38: return 7;
    case 0x44: return 4;
    case 0x70:
    case 0x71:
    case 0x76: return 16;
    case 0x72: return 8;
    case 0x78: return 6;
    case 0x79: return 8;
    }
    return 0;
}

// Cards fall into three kinds: these inputs, the analog output 0x44, and whatever else has
// channels, which counts as digital.
bool input_type(std::uint8_t t) { return t == 0x33 || t == 0x37 || t == 0x38; }

}  // namespace

BaseUnit::BaseUnit()
{
    name = "7800";
    range = 0x53;
    // The one range there is; handle puts it into each % command itself, so the host cannot change
    // it.
    traits.ranges = {0x53};
    traits.formats = 0x01;
    // A unit that shows something on every pane: inputs, outputs and digital I/O.
    insert_card(0, 0x37);
    insert_card(1, 0x44);
    insert_card(2, 0x70);
    insert_card(3, 0x38);
    // Set after insert_card, which would wipe it. The high alarm of slot 0 channel 0 drives
    // channel 0 of the card in slot 2, one of the bits that card uses as an output.
    SlotAlarm& a = slots[0].inputs[0].high;
    a.enabled = true;
    a.limit = 2.0;
    a.out_slot = '2';
    a.out_channel = '0';
}

// Builds a fresh card and copies it over the slot, so settings, alarms and counters of the former
// card are lost. The slot must be 0 to 3; it is not checked here. An unknown type is stored as
// given, without channels.
void BaseUnit::insert_card(int slot, std::uint8_t type)
{
    Card c;
    c.type = type;
    const int n = channel_count(type);
    if (input_type(type)) {
        c.range = type == 0x37 ? 0x08 : type == 0x38 ? 0x0F : 0x20;
        // One bit for each channel: 3 channels give 0x07, 7 give 0x7F, 8 give 0xFF.
        c.channel_mask = std::uint8_t((1u << n) - 1);
        for (auto& in : c.inputs) {
            in.high.limit = 0;
            in.low.limit = 0;
        }
        // The limits stay 0 when the range code is not known.
        if (const InputRange* r = input_range(c.range)) {
            for (auto& in : c.inputs) {
                // The limits lie at 70 and 20 percent of the span: for a range of -10 to 10 that
                // is 4 and -6.
                in.high.limit = r->low + 0.7 * (r->high - r->low);
                in.low.limit = r->low + 0.2 * (r->high - r->low);
            }
        }
    } else if (type == 0x44) {
        const std::uint8_t ranges[4] = {0x31, 0x30, 0x32, 0x31};
        const double values[4] = {4.0, 10.0, 5.0, 12.0};
        const int slews[4] = {0, 2, 4, 0};
        for (int k = 0; k < 4; ++k) {
            OutputChannel& o = c.outputs[std::size_t(k)];
            o.range = ranges[k];
            o.hex_full = 0x7FF;
            o.slew_code = slews[k];
            o.startup = values[k];
            // Comes last, so that the output starts with the range, slew code and start-up value
            // set just above.
            o.power_up(0);
        }
    } else if (type == 0x70) {
        c.direction = 0xFF00;  // bits 8-15 inputs
        // Channels 0 and 2 are on.
        c.data = 0x0005;
    } else if (type == 0x76 || type == 0x78 || type == 0x79) {
        c.data = 0x0003;
    }
    slots[std::size_t(slot)] = c;
}

// Works out an input from the time alone and stores nothing, so the same now gives the same value.
// A fixed value wins over the moving one and may be infinite; an unknown range or a channel
// outside 0 to 7 reads 0.
double BaseUnit::slot_input(int slot, int channel, Nanos now) const
{
    const Card& c = slots[std::size_t(slot)];
    if (channel < 0 || channel > 7) return 0;
    if (c.inputs[std::size_t(channel)].fixed) return *c.inputs[std::size_t(channel)].fixed;
    const InputRange* r = input_range(c.range);
    if (!r) return 0;
    const double t = double(now) / 1e9;
    // Counted in turns, so that slots, channels and units with different addresses do not all move
    // together.
    const double phase = slot * 0.31 + channel * 0.17 + address * 0.013;
    // A slow wave of 90 s with a small ripple of 1.3 s on it. The fraction stays between 0.148 and
    // 0.752, so the signal never leaves its range, yet passes both default limits at 0.2 and 0.7.
    const double fraction = 0.45 + 0.3 * std::sin(kTwoPi * (t / 90 + phase)) + 0.002 * std::sin(kTwoPi * t / 1.3);
    return r->low + (r->high - r->low) * fraction;
}

std::optional<std::string> BaseUnit::handle(char start, const std::string& body, Nanos now)
{
    // Comes before any answer, so that each command sees the alarms as they stand at its own time.
    update_alarms(now);
    if (start == '$' && body == "2") return "!" + hex2(address) + hex2(baud_code) + hex2(format);
    if (start == '$' && body == "T") {
        std::string r = ack();
        for (const Card& c : slots) r += hex2(c.type);
        return r;
    }
    if (start == '%') {
        // The unit's own three settings, through the configuration every module has (its range is fixed).
        if (body.size() != 6) return refusal();
        // Adds the range that the general form expects: 020640 becomes 02530640.
        return handle_general('%', body.substr(0, 2) + hex2(range) + body.substr(2), now);
    }
    // slot_command reads the slot digit at position 1, hence the length test.
    if ((start == '$' || start == '#') && body.size() >= 2 && body[0] == 'S') {
        auto r = slot_command(start, body, now);
        // A card handler may return nothing for a command it does not know; here that ends as a
        // refusal and does not go on to handle_general.
        return r ? r : refusal();
    }
    if (start == '$' && (body == "M" || body == "F")) return handle_general(start, body, now);
    return refusal();
}

std::optional<std::string> BaseUnit::slot_command(char start, const std::string& body, Nanos now)
{
    // Any character other than 0 to 3 gives a number outside the range tested next. S1C0 means
    // slot 1, with C0 left for the card.
    const int slot = body[1] - '0';
    if (slot < 0 || slot > 3) return std::nullopt;
    Card& card = slots[std::size_t(slot)];
    const std::string rest = body.substr(2);
    // The order matters: input and output cards have channels too, so the digital test must come
    // last.
    if (input_type(card.type)) return input_card(card, slot, start, rest, now);
    if (card.type == 0x44) return output_card(card, start, rest, now);
    if (channel_count(card.type) > 0) return digital_card(card, slot, start, rest, now);
    return std::nullopt;  // an empty slot answers nothing but a refusal
}

void BaseUnit::configure(const Params& params)
{
    Params rest;
    // The cards first, so that their settings find them whatever the order of the keys.
    for (const auto& [key, value] : params) {
        // Takes just the five-character keys such as slot2; those with a dot wait for the second
        // pass.
        if (key.size() != 5 || key.compare(0, 4, "slot") != 0) continue;
        const int s = key[4] - '0';
        if (s < 0 || s > 3) throw std::runtime_error("no slot in '" + key + "'");
        std::optional<long> type;
        // An empty slot is type 0. A card name such as 7837 keeps its last two digits as hex,
        // giving 0x37; other values are read as the type byte itself.
        if (value == "none") type = 0;
        else if (value.size() == 4 && value[0] == '7' && value[1] == '8')
            type = parse_integer("0x" + value.substr(2), 0, 255);
        else type = parse_integer(value, 0, 255);
        if (!type) throw std::runtime_error(bad_value(key, value));
        insert_card(s, static_cast<std::uint8_t>(*type));
    }
    for (const auto& [key, value] : params) {
        if (key.size() == 5 && key.compare(0, 4, "slot") == 0) continue;
        if (key.compare(0, 6, "loader") == 0) {
            configure_loader(key, value);
            continue;
        }
        // slot1.range splits into slot 1 and range; the length test makes sure a name follows the
        // dot.
        if (key.size() > 6 && key.compare(0, 4, "slot") == 0 && key[5] == '.') {
            const int s = key[4] - '0';
            if (s < 0 || s > 3) throw std::runtime_error("no slot in '" + key + "'");
            configure_slot(s, key.substr(6), value);
        } else {
            rest[key] = value;
        }
    }
    Module::configure(rest);
    // Comes after Module::configure, so that the rate kept for the restart is the one from the
    // settings.
    if (loader.active) {
        // The loader starts at 9600 baud whatever the unit's own rate.
        own_baud_code_ = baud_code;
        baud_code = 6;
        loader.speed_code = 6;
    }
}

// Returns whether the loader used the byte. The byte that ends the loader counts as used: the unit
// gets its own rate back and sees commands again from the next byte on.
bool BaseUnit::take_byte(std::uint8_t b, Nanos now, std::string& send)
{
    if (!loader.active) return false;
    if (!loader.take(b, now, send)) {
        loader.active = false;
        baud_code = own_baud_code_;
        return true;
    }
    // The loader may have changed its speed while taking this byte, so the unit's code is copied
    // after each one.
    baud_code = static_cast<std::uint8_t>(loader.speed_code);
    return true;
}

// Receives each key that begins with loader, so an unknown one has to be reported here.
void BaseUnit::configure_loader(const std::string& key, const std::string& value)
{
    auto number = [&] {
        auto v = parse_integer(value, 0, 0xFFFF);
        if (!v) throw std::runtime_error(bad_value(key, value));
        return int(*v);
    };
    if (key == "loader") {
        if (value != "on" && value != "off") throw std::runtime_error(bad_value(key, value));
        // Sets the flag alone; configure changes the baud code after all settings are read.
        loader.active = value == "on";
    } else if (key == "loader.silent_after") {
        loader.faults.silent_after = number();
    } else if (key == "loader.refuse_block") {
        loader.faults.refuse_block = number();
    } else if (key == "loader.drop_ack") {
        loader.faults.drop_ack_block = number();
    } else {
        throw std::runtime_error("unknown setting '" + key + "'");
    }
}

namespace {

// Reads an input value; over and under become plus and minus infinity, and unreadable text gives
// nothing.
std::optional<double> signal(const std::string& v)
{
    if (v == "over") return std::numeric_limits<double>::infinity();
    if (v == "under") return -std::numeric_limits<double>::infinity();
    return parse_real(v);
}

}  // namespace

void BaseUnit::configure_slot(int s, const std::string& field, const std::string& value)
{
    Card& c = slots[std::size_t(s)];
    const std::string key = "slot" + std::to_string(s) + "." + field;
    // This and not_here always throw, so the code after a failed test may use the value without
    // testing again.
    auto bad = [&] { throw std::runtime_error(bad_value(key, value)); };
    auto not_here = [&] { throw std::runtime_error("setting '" + key + "' does not apply to that card"); };
    auto integer = [&](long lo, long hi) {
        auto v = parse_integer(value, lo, hi);
        if (!v) bad();
        return *v;
    };
    const bool input = input_type(c.type);
    const bool output = c.type == 0x44;
    const bool digital = !input && !output && channel_count(c.type) > 0;

    // chK.NAME: one channel of the card
    if (field.size() > 4 && field.compare(0, 2, "ch") == 0) {
        // ch3.high_limit gives channel 3 and high_limit; cutting at the dot allows channel numbers
        // of two digits.
        const auto dot = field.find('.');
        auto k = dot == std::string::npos ? std::nullopt : parse_integer(field.substr(2, dot - 2), 0, 15);
        // The channel count also keeps the index inside the arrays: at most 8 inputs or 4 outputs.
        // Digital cards take no settings for single channels.
        if (!k || *k >= channel_count(c.type) || !(input || output)) not_here();
        const std::string what = field.substr(dot + 1);
        if (output) {
            OutputChannel& o = c.outputs[std::size_t(*k)];
            if (what == "range") o.range = static_cast<std::uint8_t>(integer(0x30, 0x32));
            else if (what == "slew") o.slew_code = int(integer(0, 11));
            else if (what == "format") o.format = int(integer(0, 2));
            else if (what == "output") {
                auto v = parse_real(value);
                if (!v) bad();
                o.startup = *v;
            } else not_here();
            // output= is kept as the start-up value, so powering up again puts it into effect, as
            // it does a new range, slew code or format.
            o.power_up(0);
            return;
        }
        SlotInput& in = c.inputs[std::size_t(*k)];
        if (what == "value") {
            // Without a fixed value slot_input goes back to the moving signal.
            if (value == "moving") in.fixed.reset();
            else if (auto v = signal(value)) in.fixed = v;
            else bad();
            return;
        }
        const bool high = what.compare(0, 5, "high_") == 0;
        if (!high && what.compare(0, 4, "low_") != 0) not_here();
        SlotAlarm& a = high ? in.high : in.low;
        // Cuts off high_ (5 characters) or low_ (4), so low_limit leaves limit.
        const std::string part = what.substr(high ? 5 : 4);
        if (part == "alarm") {
            // Kind and limit are kept while the alarm is off.
            if (value == "off") a.enabled = false;
            else if (value == "momentary") a.enabled = true, a.kind = 'M';
            else if (value == "latch") a.enabled = true, a.kind = 'L';
            else bad();
        } else if (part == "limit") {
            auto v = parse_real(value);
            if (!v) bad();
            a.limit = *v;
        } else if (part == "output") {
            // "none" or slot.channel, for example 2.11
            if (value == "none") {
                a.out_slot = a.out_channel = '*';
            } else {
                const auto p = value.find('.');
                auto os = p == std::string::npos ? std::nullopt : parse_integer(value.substr(0, p), 0, 3);
                auto oc = p == std::string::npos ? std::nullopt : parse_integer(value.substr(p + 1), 0, 15);
                if (!os || !oc) bad();
                a.out_slot = char('0' + *os);
                // The channel is held as one hex digit: 2.11 becomes slot 2, channel B.
                a.out_channel = "0123456789ABCDEF"[*oc];
            }
        } else {
            not_here();
        }
        return;
    }

    if (field == "range") {
        if (output) {
            const auto r = static_cast<std::uint8_t>(integer(0x30, 0x32));
            for (auto& o : c.outputs) o.range = r, o.power_up(0);
        } else if (input) {
            // Changes the code alone; the alarm limits keep the values insert_card worked out from
            // the default range.
            c.range = static_cast<std::uint8_t>(integer(0, 255));
        } else {
            not_here();
        }
    } else if (field == "format" && input) {
        c.config = static_cast<std::uint8_t>(integer(0, 255));
    } else if (field == "mask" && input) {
        c.channel_mask = static_cast<std::uint8_t>(integer(0, 255));
    } else if (field == "value" && input) {
        std::optional<double> v;
        if (value != "moving") {
            v = signal(value);
            if (!v) bad();
        }
        // For moving, v is still empty here, which clears the fixed value of all inputs.
        for (auto& in : c.inputs) in.fixed = v;
    } else if (field == "cjc" && c.type == 0x38) {
        auto v = parse_real(value);
        if (!v) bad();
        c.cjc_offset = *v;
    } else if (field == "data" && digital) {
        const auto v = static_cast<std::uint16_t>(integer(0, 0xFFFF));
        // Types 0x71 and 0x72 take the number as their input pattern, the other digital cards as
        // their outputs.
        if (c.type == 0x71 || c.type == 0x72) c.input_pattern = v;
        else c.data = v;
    } else if (field == "inputs" && c.type == 0x70) {
        // A 0x70 card has both directions, so its inputs have a key apart from data.
        c.input_pattern = static_cast<std::uint16_t>(integer(0, 0xFFFF));
    } else if (field == "direction" && c.type == 0x70) {
        c.direction = static_cast<std::uint16_t>(integer(0, 0xFFFF));
    } else {
        not_here();
    }
}

namespace {
// Initialising this constant is what registers the model, before the unit can be created by its
// number.
const bool registered = [] {
    register_model("7800", [] { return std::make_unique<BaseUnit>(); });
    return true;
}();
}  // namespace

}  // namespace sim

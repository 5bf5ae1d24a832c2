/*
 * Simulates a module with one or four analog outputs, turning command bodies into set points,
 * trims and stored values and returning the reply text. handle brings a single output in line with
 * the module's configuration, tries single or four by the number of outputs, and goes on to
 * handle_general only when that returns nothing; a refusal is a reply too and ends the search.
 * Both share trim_or_calibrate, which expects the channel digit already removed. configure writes
 * the same output state from settings, then powers the outputs up.
 */
#include "analog_output.hpp"

#include <map>
#include <stdexcept>

#include "params.hpp"

namespace sim {

AnalogOutput::AnalogOutput(int channels) : analog_outputs(std::size_t(channels))
{
    traits.ranges = {0x30, 0x31, 0x32};
    traits.formats = channels == 1 ? 0x07 : 0x01;
    range = 0x31;
    if (channels == 4) {
        // one channel of each range, some with a slew rate, so that every screen has something to show
        const std::uint8_t ranges[4] = {0x30, 0x31, 0x32, 0x31};
        const double values[4] = {5.0, 12.0, 2.5, 4.0};
        const int slews[4] = {0, 3, 5, 0};
        for (int c = 0; c < 4; ++c) {
            analog_outputs[std::size_t(c)].range = ranges[c];
            analog_outputs[std::size_t(c)].startup = values[c];
            analog_outputs[std::size_t(c)].slew_code = slews[c];
        }
    }
    // Comes after the block above, so that the outputs start with the ranges and start-up values
    // set there.
    for (auto& o : analog_outputs) o.power_up(0);
}

void AnalogOutput::follow_configuration(Nanos now)
{
    // With four outputs each channel holds its own range and slew code, set in four, so the
    // module's bytes must not overwrite them.
    if (analog_outputs.size() != 1) return;
    OutputChannel& o = analog_outputs[0];
    o.format = format & 3;
    // Format 0x55 gives data format 1 and slew code 5; the mask keeps bits 6-7 out of the code.
    o.slew_code = (format >> 2) & 0x0F;
    // handle calls this before each command, so set runs just when the range has changed; a range
    // code that is not valid leaves the output on its former one.
    if (OutputChannel::valid_range(range) && o.range != range) {
        o.range = range;
        o.set(o.target, now);  // held within the new range
    }
}

std::optional<std::string> AnalogOutput::handle(char start, const std::string& body, Nanos now)
{
    follow_configuration(now);
    auto r = analog_outputs.size() == 1 ? single(start, body, now) : four(start, body, now);
    if (r) return r;
    return handle_general(start, body, now);
}

// $AA0 / $AA1 calibration, $AA3NN trim step, $AA4 start-up value; `rest` is what follows the channel.
std::optional<std::string> AnalogOutput::trim_or_calibrate(OutputChannel& out, const std::string& rest, Nanos now)
{
    if (rest == "0" || rest == "1") {
        ++out.calibrations;
        start_busy(now, eeprom_time);
        return ack();
    }
    if (rest.size() == 3 && rest[0] == '3') {
        auto step = parse_hex_pair(rest, 1);
        if (!step) return refusal();
        // NN is a signed byte: 05 steps by 5, FF (255) becomes -1.
        out.trim_step(static_cast<std::int8_t>(*step));
        return ack();
    }
    if (rest == "4") {
        // Stores the commanded value, so during a slew the end value is kept, not the level
        // reached so far.
        out.startup = out.target;
        ++out.startups_stored;
        start_busy(now, eeprom_time);
        return ack();
    }
    return std::nullopt;
}

std::optional<std::string> AnalogOutput::single(char start, const std::string& body, Nanos now)
{
    OutputChannel& o = analog_outputs[0];
    if (start == '#') {
        auto v = o.parse(body);
        if (!v) return refusal();
        o.set(*v, now);
        return std::string(">");
    }
    if (start != '$' || body.empty()) return std::nullopt;
    if (body == "6") return ack() + o.text(o.target);
    if (body == "8") return ack() + o.text(o.measured(now));
    return trim_or_calibrate(o, body, now);
}

std::optional<std::string> AnalogOutput::four(char start, const std::string& body, Nanos now)
{
    // Reads the channel digit at a position in the body; -1 stands for a missing or out-of-range
    // digit and must be tested for before indexing.
    auto channel_at = [&](std::size_t at) -> int {
        if (body.size() <= at || body[at] < '0' || body[at] > '3') return -1;
        return body[at] - '0';
    };
    if (start == '#') {
        const int c = channel_at(0);
        if (c < 0) return refusal();
        auto v = analog_outputs[c].parse(body.substr(1));
        if (!v) return refusal();
        analog_outputs[c].set(*v, now);
        return std::string(">");
    }
    if (start == '%') {
        auto nn = parse_hex_pair(body, 0), tt = parse_hex_pair(body, 2);
        auto cc = parse_hex_pair(body, 4), ff = parse_hex_pair(body, 6);
        if (body.size() != 8 || !nn || !tt || !cc || !ff || !OutputChannel::valid_range(*tt)) return refusal();
        // An FF of 0x4E means channel 2 and slew code 3; its bits 6-7 (0x40) go to the module.
        const int slew = (*ff >> 2) & 0x0F;
        if (slew > 11) return refusal();
        // Address, rate and checksum are the module's; the range and slew rate the channel's.
        const std::string unit = hex2(*nn) + hex2(*tt) + hex2(*cc) + hex2(*ff & 0xC0);
        auto reply = handle_general('%', unit, now);
        // The channel changes only once the module has accepted the command, so a refused one
        // leaves the channel as it was.
        if (reply && !reply->empty() && (*reply)[0] == '!') {
            OutputChannel& o = analog_outputs[*ff & 3];
            o.range = *tt;
            o.slew_code = slew;
            o.set(o.target, now);
        }
        return reply;
    }
    if (start != '$' || body.empty()) return std::nullopt;
    const int c = channel_at(1);
    if (body[0] == '2') {
        if (c < 0 || body.size() != 2) return refusal();
        const OutputChannel& o = analog_outputs[c];
        return "!" + hex2(address) + hex2(o.range) + hex2(baud_code) + hex2(output_config_byte(o) | (format & 0xC0));
    }
    // Without a channel digit, 6 and 8 are refused here and so never reach handle_general.
    if (c < 0) return body == "8" || body == "6" ? std::optional<std::string>(refusal()) : std::nullopt;
    OutputChannel& o = analog_outputs[c];
    if (body[0] == '6' && body.size() == 2) return ack() + o.text(o.target);
    if (body[0] == '0' || body[0] == '1' || body[0] == '4') {
        if (body.size() != 2) return refusal();
        return trim_or_calibrate(o, body.substr(0, 1), now);
    }
    if (body[0] == '3') {
        if (body.size() != 4) return refusal();
        // 32FF becomes 3FF, the form trim_or_calibrate reads: channel 2, step -1.
        return trim_or_calibrate(o, "3" + body.substr(2), now);
    }
    return std::nullopt;
}

void AnalogOutput::configure(const Params& params)
{
    Params rest;
    // Keyed by address, which holds because analog_outputs is not resized here.
    std::map<OutputChannel*, double> outputs_given;  // applied after the ranges and start-up values
    auto bad = [](const std::string& key, const std::string& value) {
        throw std::runtime_error(bad_value(key, value));
    };
    for (const auto& [key, value] : params) {
        std::vector<OutputChannel*> targets;
        std::string field = key;
        // ch2.slew splits into channel 2 and slew; a key without the prefix goes to all outputs.
        if (key.size() > 4 && key.compare(0, 2, "ch") == 0 && key[3] == '.' && analog_outputs.size() > 1) {
            const int c = key[2] - '0';
            if (c < 0 || c >= int(analog_outputs.size())) throw std::runtime_error("no channel in '" + key + "'");
            targets.push_back(&analog_outputs[std::size_t(c)]);
            field = key.substr(4);
        } else {
            for (auto& o : analog_outputs) targets.push_back(&o);
        }
        if (field == "output" || field == "startup") {
            auto v = parse_real(value);
            if (!v) bad(key, value);
            for (auto* o : targets) {
                if (field == "startup") o->startup = *v;
                else outputs_given[o] = *v;
            }
        } else if (field == "slew") {
            auto v = parse_integer(value, 0, 11);
            if (!v) bad(key, value);
            for (auto* o : targets) o->slew_code = int(*v);
            // follow_configuration below reads the slew code from format, so it has to be stored
            // there too: code 5 turns 0x01 into 0x15.
            if (analog_outputs.size() == 1) format = static_cast<std::uint8_t>((format & ~0x3C) | (*v << 2));
        } else if (field == "range" && analog_outputs.size() > 1) {
            auto v = parse_integer(value, 0x30, 0x32);
            if (!v) bad(key, value);
            for (auto* o : targets) o->range = static_cast<std::uint8_t>(*v);
        } else if (field == "trim") {
            auto v = parse_integer(value, -10000, 10000);
            if (!v) bad(key, value);
            for (auto* o : targets) o->trim = int(*v);
        } else {
            rest[key] = value;
        }
    }
    // Must come before follow_configuration, which copies the module's range and format to a
    // single output.
    Module::configure(rest);
    follow_configuration(0);
    for (auto& o : analog_outputs) {
        o.power_up(0);
        if (auto it = outputs_given.find(&o); it != outputs_given.end()) {
            o.set(it->second, 0);
            // Starts the output at the given value instead of on its way there from the start-up
            // value.
            o.from = o.target;
        }
    }
}

namespace {
const bool registered = [] {
    register_model("6841", [] { return std::make_unique<AnalogOutput>(1); });
    register_model("6844", [] { return std::make_unique<AnalogOutput>(4); });
    return true;
}();
}  // namespace

}  // namespace sim

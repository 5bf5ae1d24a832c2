// Digital modules: the data read $AA6 and the output write #AABBDD.
#include "module.hpp"
#include "params.hpp"

namespace sim {

namespace {
// Answers the data read and the output write of modules with a digital layout; `traits.digital`
// decides both which bytes a read returns and how many outputs a write can reach. A write changes
// the shared `outputs` word, and later reads of a kind with outputs return it. A command of
// neither form gives nothing, which leaves it to another command group.
int output_count(DigitalKind k)
{
    switch (k) {
    case DigitalKind::in7_out8: return 8;
    case DigitalKind::relay4: return 4;
    case DigitalKind::out16: return 16;
    default: return 0;
    }
}
}  // namespace

std::optional<std::string> Module::digital_command(char start, const std::string& body, Nanos now)
{
    if (traits.digital == DigitalKind::none) return std::nullopt;
    if (start == '$' && body == "6") {
        unsigned in = digital_inputs(now), b0 = 0, b1 = 0;
        switch (traits.digital) {
        case DigitalKind::in7_out8:
            b0 = outputs & 0xFF;
            b1 = in & 0x7F;
            break;
        case DigitalKind::relay4: b0 = outputs & 0x0F; break;
        case DigitalKind::in8: b0 = in & 0xFF; break;
        case DigitalKind::in16:
            b0 = in >> 8;
            b1 = in & 0xFF;
            break;
        case DigitalKind::out16:
            b0 = outputs >> 8;
            b1 = outputs & 0xFF;
            break;
        case DigitalKind::none: break;
        }
        return "!" + hex2(b0) + hex2(b1) + "00";
    }
    if (start != '#' || body.size() != 4) return std::nullopt;
    auto bb = parse_hex_pair(body, 0), dd = parse_hex_pair(body, 2);
    int n = output_count(traits.digital);
    // Input-only kinds have no outputs, so for them every four-character # command is refused
    // here.
    if (!bb || !dd || n == 0) return refusal();
    // Mask of the outputs that exist: a relay4 has n = 4 and so 0x0F, and data FF written to it
    // sets outputs 0-3 only.
    unsigned all = n == 16 ? 0xFFFFu : (1u << n) - 1;
    if (*bb >= 0xA0 && *bb < 0xA0 + n) {  // one output: A0 + channel, data 00 or 01
        if (*dd > 1) return refusal();
        unsigned bit = 1u << (*bb - 0xA0);
        outputs = static_cast<std::uint16_t>(*dd ? outputs | bit : outputs & ~bit);
    } else if (*bb == 0x00) {  // outputs 0-7 at once
        outputs = static_cast<std::uint16_t>(((outputs & 0xFF00) | *dd) & all);
    } else if (*bb == 0x01 && n > 8) {  // outputs 8-15 at once
        outputs = static_cast<std::uint16_t>(((outputs & 0x00FF) | (*dd << 8)) & all);
    } else {
        return refusal();
    }
    return std::string(">");
}

}  // namespace sim

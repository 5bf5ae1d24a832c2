/*
 * Passes a command through the shared command groups until one answers, and carries out
 * configuration changes in two steps. A valid % command is acknowledged at once but only noted as
 * pending; settle() moves it into the live fields when the busy time is over. Until then the
 * module keeps its old address, range, rate and format.
 */
#include "module.hpp"

#include <stdexcept>

#include "params.hpp"

namespace sim {

long baud_rate_of(std::uint8_t code)
{
    static const long rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return code >= 3 && code <= 10 ? rates[code - 3] : 0;
}

int baud_code_of(long rate)
{
    for (std::uint8_t c = 3; c <= 10; ++c)
        if (baud_rate_of(c) == rate) return c;
    return -1;
}

long Module::line_rate() const { return init_state ? 9600 : baud_rate_of(baud_code); }

std::string Module::addr_hex() const { return hex2(heard_as); }

std::optional<std::string> Module::handle(char start, const std::string& body, Nanos now)
{
    return handle_general(start, body, now);
}

std::optional<std::string> Module::handle_general(char start, const std::string& body, Nanos now)
{
    // An empty result means the command is not the group's own. A refusal is an answer too, and
    // ends the search.
    if (auto r = configuration_command(start, body, now)) return r;
    if (auto r = analog_command(start, body, now)) return r;
    if (auto r = alarm_command(start, body, now)) return r;
    if (auto r = digital_command(start, body, now)) return r;
    return refusal();
}

bool Module::accepts(std::uint8_t tt, std::uint8_t ff) const
{
    if (!traits.ranges.empty()) {
        bool known = false;
        for (auto r : traits.ranges) known = known || r == tt;
        if (!known) return false;
    }
    if (traits.digital != DigitalKind::none) return true;  // FF bits 0-2 are the fixed sub-type
    // Bit n of formats stands for format n: with 0x07, format 3 is refused.
    return (traits.formats >> (ff & 3)) & 1;
}

// $AA2, %AANNTTCCFF, $AAM, $AAF.
std::optional<std::string> Module::configuration_command(char start, const std::string& body, Nanos now)
{
    if (start == '$' && body == "2") return "!" + hex2(address) + hex2(range) + hex2(baud_code) + hex2(format);
    if (start == '$' && body == "M") return name.empty() ? refusal() : ack() + name;
    if (start == '$' && body == "F") return ack() + firmware;
    if (start != '%') return std::nullopt;

    auto nn = parse_hex_pair(body, 0), tt = parse_hex_pair(body, 2);
    auto cc = parse_hex_pair(body, 4), ff = parse_hex_pair(body, 6);
    if (body.size() != 8 || !nn || !tt || !cc || !ff || baud_rate_of(*cc) == 0) return refusal();
    // Rate and checksum are changed only with INIT* grounded.
    if (!init_state && (*cc != baud_code || ((*ff ^ format) & 0x40))) return refusal();
    std::uint8_t f = *ff;
    // A digital module keeps its own low three bits whatever was sent: 0x42 sent to one at 0x41
    // becomes 0x41.
    if (traits.digital != DigitalKind::none) f = static_cast<std::uint8_t>((f & ~0x07) | (format & 0x07));
    if (!accepts(*tt, f)) return refusal();
    schedule_configuration(now, *nn, *tt, *cc, f);
    // The reply already carries the new address, though the module still answers at the old one.
    return "!" + hex2(*nn);
}

void Module::schedule_configuration(Nanos now, std::uint8_t a, std::uint8_t tt, std::uint8_t cc, std::uint8_t ff)
{
    // A newer change replaces one still pending, and the wait starts again.
    pending_ = Pending{a, tt, cc, ff};
    start_busy(now, eeprom_time);
}

void Module::settle(Nanos now)
{
    if (!pending_ || now < busy_until) return;
    address = pending_->address;
    range = pending_->range;
    baud_code = pending_->baud_code;
    format = pending_->format;
    pending_.reset();
}

}  // namespace sim

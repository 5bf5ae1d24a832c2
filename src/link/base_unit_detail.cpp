/*
 * Shared '$' transactions for the slot commands: one accepts an acknowledgement, the others read
 * one or two hexadecimal pairs after the address and store the result only when each pair
 * converts.
 */
#include "link/base_unit_detail.hpp"

namespace base_detail {

int acknowledged(int address, std::string_view body)
{
    char buf[kCommandBuffer];
    if (!cmd::run(address, '$', body, buf) || !cmd::starts_with(buf, '!')) return 0;
    return cmd::result();
}

int read8(int address, std::string_view body, std::uint8_t& out)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', body, buf, 5)) return 0;
    std::uint8_t a = 0, v = 0;
    if (!pair_at(buf, 1, a) || !pair_at(buf, 3, v)) return 0;
    out = v;
    return 1;
}

int read16(int address, std::string_view body, std::uint16_t& out)
{
    char buf[kCommandBuffer];
    if (!cmd::run_checked(address, '$', body, buf, 7)) return 0;
    std::uint8_t a = 0, high = 0, low = 0;
    // Stored only when both bytes are good: a half-read mask would show the wrong locked outputs.
    if (!pair_at(buf, 1, a) || !pair_at(buf, 3, high) || !pair_at(buf, 5, low)) return 0;
    // The first pair is the high byte: "!010180" gives 0x01 << 8 | 0x80 = 0x0180.
    out = std::uint16_t(high << 8 | low);
    return 1;
}

}  // namespace base_detail

/*
 * Turns a unit's channel readings into 16-bit register values, and checks register ranges and the
 * framing of incoming requests. The functions keep no state; register_value relies on
 * registers_in_map having accepted the register.
 */
#include "serve/modbus_map.hpp"

#include <cmath>
#include <cstring>

namespace {

std::uint32_t float_bits(float v)
{
    if (std::isnan(v)) return 0x7FC00000u;  // one NaN for every reading without a value
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace

bool registers_in_map(int channels, int first, int count)
{
    if (count < 1 || first < 0) return false;
    // The range must fit in one block: with 2 channels, first 3 and count 2 end at 4, past the
    // values in 0..3, and fail.
    const int last = first + count - 1;
    for (const auto& [from, size] :
         {std::pair{0, 2 * channels}, std::pair{kStatusRegisters, channels}, std::pair{kAgeRegisters, channels}})
        if (first >= from && last < from + size) return true;
    return false;
}

std::uint16_t register_value(const UnitImage& unit, int reg, std::int64_t now_ms)
{
    if (reg < kStatusRegisters) {
        // A value of 1.0 is 0x3F800000, so register 0 gives 0x3F80 and register 1 gives 0.
        const ChannelImage& c = unit.channel[std::size_t(reg / 2)];
        const std::uint32_t bits = float_bits(c.read ? c.value : NAN);
        return std::uint16_t(reg % 2 == 0 ? bits >> 16 : bits & 0xFFFF);
    }
    if (reg < kAgeRegisters) {
        const ChannelImage& c = unit.channel[std::size_t(reg - kStatusRegisters)];
        return c.read ? c.status : 1;
    }
    const ChannelImage& c = unit.channel[std::size_t(reg - kAgeRegisters)];
    if (!c.read) return kNoReading;
    // 250 ms counts as 2; ages from 6553.5 s up stay at kNoReading instead of wrapping.
    const std::int64_t tenths = (now_ms - c.taken_ms) / 100;
    return tenths < 0 ? 0 : tenths >= kNoReading ? kNoReading : std::uint16_t(tenths);
}

int request_length(const std::uint8_t* buf, std::size_t have)
{
    // A wrong protocol id is refused from 4 bytes on, without waiting for the length.
    if (have < 7) return have >= 4 && (buf[2] != 0 || buf[3] != 0) ? -1 : 0;
    const int protocol = buf[2] << 8 | buf[3];
    const int length = buf[4] << 8 | buf[5];  // the unit id and the PDU
    // The longest PDU is 253 bytes; the shortest a function code alone.
    if (protocol != 0 || length < 2 || length > 254) return -1;
    return have >= std::size_t(6 + length) ? 6 + length : 0;
}

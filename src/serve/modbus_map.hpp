#pragma once
// The gateway's Modbus input registers, one unit id a module (its address). Channel n: the value as an
// IEEE 754 float in registers 2n (high word) and 2n + 1, its status in 100 + n, the age of its reading
// in tenths of a second in 200 + n. Nothing else is in the map; there are no holding registers.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr int kStatusRegisters = 100;
constexpr int kAgeRegisters = 200;
constexpr int kMapChannels = 8;
constexpr std::uint16_t kNoReading = 0xFFFF;  // the age of a channel never read, and the longest one

struct ChannelImage {
    bool read = false;
    float value = 0;            // NaN for a reading without a value
    std::uint16_t status = 1;   // as ReadingStatus; a channel never read is a comm error
    std::int64_t taken_ms = 0;  // steady clock
};

struct UnitImage {
    bool present = false;
    int channels = 1;
    std::array<ChannelImage, kMapChannels> channel{};
};

// Whether registers first .. first + count - 1 all lie in the map of a unit with `channels` channels.
bool registers_in_map(int channels, int first, int count);
// One register of the map (`reg` in the map), with the age as at now_ms.
std::uint16_t register_value(const UnitImage& unit, int reg, std::int64_t now_ms);

// A Modbus TCP request in `have` bytes at `buf`: its whole length once complete, 0 while it is not,
// -1 for bytes that are no Modbus TCP (another protocol id, a length no request has).
int request_length(const std::uint8_t* buf, std::size_t have);

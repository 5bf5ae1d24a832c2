// The gateway's Modbus register map and the framing of requests.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "serve/modbus_map.hpp"

namespace {

TEST(ServeModbusMap, BlocksOfValuesStatusAndAge)
{
    const struct {
        int channels, first, count;
        bool in;
    } cases[] = {
        {1, 0, 2, true},    {1, 0, 1, true},    {1, 1, 1, true},      {1, 0, 3, false},  {1, 2, 1, false},
        {1, 100, 1, true},  {1, 100, 2, false}, {1, 99, 2, false},    {1, 200, 1, true}, {1, 201, 1, false},
        {8, 0, 16, true},   {8, 14, 2, true},   {8, 15, 2, false},    {8, 100, 8, true}, {8, 107, 1, true},
        {8, 108, 1, false}, {8, 200, 8, true},  {8, 199, 1, false},   {8, 0, 0, false},  {8, -1, 1, false},
        {8, 16, 84, false}, {1, 0, 201, false}, {8, 65535, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registers_in_map(c.channels, c.first, c.count), c.in)
            << c.channels << " channels, " << c.first << " + " << c.count;
}

TEST(ServeModbusMap, RegistersOfAUnit)
{
    UnitImage u;
    u.present = true;
    u.channels = 8;
    u.channel[0] = ChannelImage{true, 1.25f, 0, 10'000};
    u.channel[2] = ChannelImage{true, -3.5f, 3, 9'000};
    u.channel[3] = ChannelImage{true, NAN, 1, 4'000};
    const std::int64_t now = 10'250;
    const struct {
        int reg;
        std::uint16_t value;
    } cases[] = {
        {0, 0x3FA0}, {1, 0x0000}, {4, 0xC060}, {5, 0x0000},
        {6, 0x7FC0}, {7, 0x0000}, {2, 0x7FC0}, {3, 0x0000},  // never read: no value
        {100, 0},    {102, 3},    {103, 1},    {101, 1},     // channel 1 never read: no answer yet
        {200, 2},    {202, 12},   {203, 62},   {201, 0xFFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(register_value(u, c.reg, now), c.value) << "register " << c.reg;
    // The age stops at the register's top; a reading stamped after now reads 0.
    EXPECT_EQ(register_value(u, 200, 10'000 + 6'553'400), 65534);
    EXPECT_EQ(register_value(u, 200, 10'000 + 6'553'500), 0xFFFF);
    EXPECT_EQ(register_value(u, 200, 10'000 + 99'999'999), 0xFFFF);
    EXPECT_EQ(register_value(u, 200, 9'000), 0);
}

TEST(ServeModbusMap, RequestLengthFromItsHeader)
{
    const struct {
        std::vector<std::uint8_t> bytes;
        int length;
    } cases[] = {
        {{}, 0},
        {{0x00, 0x01, 0x00}, 0},
        {{0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x05}, 0},
        {{0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x05, 0x04, 0x00, 0x00, 0x00}, 0},
        {{0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x05, 0x04, 0x00, 0x00, 0x00, 0x02}, 12},
        {{0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x05, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02}, 12},  // the next begun
        {{0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x05, 0x11}, 8},
        {{'G', 'E', 'T', ' ', '/', ' '}, -1},              // no protocol id 0
        {{0x00, 0x01, 0x00, 0x01}, -1},                    // another protocol
        {{0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x05}, -1},  // a unit id and no function
        {{0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x05}, -1},  // longer than any request
        {{0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x05}, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(request_length(c.bytes.data(), c.bytes.size()), c.length) << c.bytes.size();
}

}  // namespace

#pragma once
// The line rates the program offers and their termios speed codes, both ways.
#include <termios.h>

#include <array>
#include <utility>

namespace platform {

inline constexpr std::array<std::pair<long, speed_t>, 8> kTtySpeeds{{
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
}};

// B0 for a rate not offered.
inline speed_t speed_of_rate(long baud)
{
    for (const auto& [rate, speed] : kTtySpeeds)
        if (rate == baud) return speed;
    return B0;
}

// 0 for a speed code not offered.
inline long rate_of_speed(speed_t s)
{
    for (const auto& [rate, speed] : kTtySpeeds)
        if (speed == s) return rate;
    return 0;
}

}  // namespace platform

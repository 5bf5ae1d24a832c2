#pragma once
// The PC text palette by name: each value is the colour's number in a cell's attribute.
#include <cstdint>

enum class Colour : std::uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

constexpr int colour_number(Colour c) { return int(c); }

// How a box is framed.
enum class Frame : std::uint8_t { Shaded = 0, Double = 1, Single = 2, None = 3 };

#pragma once
// Reading the values of network-file settings.
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

// "12", "0x1F", "0X1f": an integer within [lo, hi], or nothing.
std::optional<long> parse_integer(const std::string& text, long lo, long hi);
std::optional<double> parse_real(const std::string& text);
std::optional<bool> parse_on_off(const std::string& text);  // on/off, yes/no, 1/0
std::optional<std::uint8_t> parse_hex_pair(const std::string& text, std::size_t at);  // either case
std::string hex2(unsigned value);  // two upper-case digits of the low byte

}  // namespace sim

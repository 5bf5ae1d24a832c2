#pragma once
// Reading the values of network-file settings.
#include <cstdint>
#include <optional>
#include <string>

namespace sim {

// The largest magnitude of a real setting: no module's reply field carries more than seven digits.
constexpr double kLargestReal = 9999999;

// "12", "0x1F", "0X1f": an integer within [lo, hi], or nothing.
std::optional<long> parse_integer(const std::string& text, long lo, long hi);
// "12.5", "-3", "1e3": a finite decimal number within +/-kLargestReal, or nothing ("nan", "inf",
// "0x1p3" and "1e39" are none).
std::optional<double> parse_real(const std::string& text);
// "bad value 'V' for 'K'", with the reason when the value is a number out of range or not finite.
std::string bad_value(const std::string& key, const std::string& value);
std::optional<bool> parse_on_off(const std::string& text);                            // on/off, yes/no, 1/0
std::optional<std::uint8_t> parse_hex_pair(const std::string& text, std::size_t at);  // either case
std::string hex2(unsigned value);  // two upper-case digits of the low byte

}  // namespace sim

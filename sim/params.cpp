/*
 * Turns the texts of settings into numbers and switches, with an empty result for what cannot be
 * read, and words the message for a bad value. The hex helpers also serve the line itself, where
 * addresses and checksums are read with parse_hex_pair and written with hex2.
 */
#include "params.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/number_text.hpp"

namespace sim {

std::optional<long> parse_integer(const std::string& text, long lo, long hi)
{
    if (text.empty()) return std::nullopt;
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.c_str() + (hex ? 2 : 0);
    if (hex && !std::isxdigit(static_cast<unsigned char>(*begin))) return std::nullopt;  // "0x-5" is no number
    char* end = nullptr;
    // Without "0x" the base is fixed at 10, so "010" is ten and not octal. An overflowing text
    // comes back as the largest or smallest long and fails the range test for bounds inside those.
    long v = std::strtol(begin, &end, hex ? 16 : 10);
    if (end == begin || *end != '\0' || v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<double> parse_real(const std::string& text)
{
    double v = 0;
    if (platform::whole_decimal_number(text, v, kLargestReal) != platform::NumberRead::ok) return std::nullopt;
    return v;
}

std::string bad_value(const std::string& key, const std::string& value)
{
    std::string why = "bad value '" + value + "' for '" + key + "'";
    double v = 0;
    // Integer settings come through here too: address=300 gets no addition, address=99999999 gets
    // "(too large)".
    if (platform::whole_decimal_number(value, v, kLargestReal) == platform::NumberRead::out_of_range)
        return why + " (too large)";
    char* end = nullptr;
    const double any = std::strtod(value.c_str(), &end);
    if (!value.empty() && *end == '\0' && !std::isfinite(any)) return why + " (not a finite number)";
    return why;
}

std::optional<bool> parse_on_off(const std::string& text)
{
    if (text == "on" || text == "yes" || text == "1") return true;
    if (text == "off" || text == "no" || text == "0") return false;
    return std::nullopt;
}

namespace {
int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::optional<std::uint8_t> parse_hex_pair(const std::string& text, std::size_t at)
{
    if (at + 2 > text.size()) return std::nullopt;
    int hi = hex_digit(text[at]), lo = hex_digit(text[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    return static_cast<std::uint8_t>(hi * 16 + lo);
}

std::string hex2(unsigned value)
{
    char b[3];
    // The mask lets a sum run over, so 0x100 gives "00", and keeps the text to the two digits the
    // buffer has room for.
    std::snprintf(b, sizeof b, "%02X", value & 0xFF);
    return b;
}

}  // namespace sim

#pragma once
// Field texts as the family modules read and write them: hex numbers, digits, signed decimal fields,
// and the network-file settings that the families take.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "module.hpp"
#include "params.hpp"

namespace sim::fields {

inline int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // the host sends upper case only
}

// n upper-case hex digits at pos; false when the text is shorter or a digit is not one.
inline bool parse_hex(const std::string& s, std::size_t pos, std::size_t n, std::uint32_t& out)
{
    if (pos + n > s.size()) return false;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int d = hex_value(s[pos + i]);
        if (d < 0) return false;
        v = v << 4 | std::uint32_t(d);
    }
    out = v;
    return true;
}

inline std::string hex(std::uint32_t v, int digits)
{
    char b[12];
    std::snprintf(b, sizeof b, "%0*X", digits, v);
    return b;
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// n decimal digits at pos.
inline bool parse_digits(const std::string& s, std::size_t pos, std::size_t n, std::uint32_t& out)
{
    if (pos + n > s.size()) return false;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!is_digit(s[pos + i])) return false;
        v = v * 10 + std::uint32_t(s[pos + i] - '0');
    }
    out = v;
    return true;
}

// Sign, int_digits digits, a point, frac_digits digits (the point also when frac_digits is 0; no
// digit before it when int_digits is 0: "+.12500").
inline std::string signed_field(double v, int int_digits, int frac_digits)
{
    char b[32];
    std::snprintf(b, sizeof b, "%#+0*.*f", int_digits + frac_digits + 2, frac_digits, v);
    std::string s = b;
    if (int_digits == 0 && s.size() > 2 && s[1] == '0') s.erase(1, 1);
    return s;
}

// A seven-character field at pos: a sign, then six characters of digits with exactly one point.
inline bool parse_signed_field(const std::string& s, std::size_t pos, double& out)
{
    if (pos + 7 > s.size() || (s[pos] != '+' && s[pos] != '-')) return false;
    int points = 0;
    for (std::size_t i = pos + 1; i < pos + 7; ++i) {
        if (s[i] == '.') ++points;
        else if (!is_digit(s[i])) return false;
    }
    if (points != 1) return false;
    out = std::strtod(s.substr(pos, 7).c_str(), nullptr);
    return true;
}

// Network-file settings of a family: a key is taken out of the copy when present, so that what is
// left goes on to Module::configure, which refuses what nobody knew.
inline bool take(Params& p, const char* key, std::string& out)
{
    auto it = p.find(key);
    if (it == p.end()) return false;
    out = it->second;
    p.erase(it);
    return true;
}

[[noreturn]] inline void bad_setting(const char* key, const std::string& value)
{
    throw std::runtime_error(bad_value(key, value));
}

inline bool take_integer(Params& p, const char* key, long lo, long hi, long& out)
{
    std::string v;
    if (!take(p, key, v)) return false;
    auto n = parse_integer(v, lo, hi);
    if (!n) bad_setting(key, v);
    out = *n;
    return true;
}

inline bool take_real(Params& p, const char* key, double& out)
{
    std::string v;
    if (!take(p, key, v)) return false;
    auto d = parse_real(v);
    if (!d || !std::isfinite(*d)) bad_setting(key, v);
    out = *d;
    return true;
}

inline bool take_on_off(Params& p, const char* key, bool& out)
{
    std::string v;
    if (!take(p, key, v)) return false;
    auto b = parse_on_off(v);
    if (!b) bad_setting(key, v);
    out = *b;
    return true;
}

// off / momentary / latch as 0, 1, 2.
inline bool take_alarm_mode(Params& p, const char* key, int& out)
{
    std::string v;
    if (!take(p, key, v)) return false;
    if (v == "off") out = 0;
    else if (v == "momentary") out = 1;
    else if (v == "latch") out = 2;
    else bad_setting(key, v);
    return true;
}

constexpr Nanos kSecond = 1'000'000'000;

}  // namespace sim::fields

#pragma once
// Field texts as the family modules read and write them: hex numbers, digits, signed decimal fields,
// and the network-file settings that the families take.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "module.hpp"

namespace sim::fields {

inline int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // the host sends upper case only
}

// n upper-case hex digits at pos; false when the text is shorter or a digit is not one.
inline bool parse_hex(const std::string& s, std::size_t pos, std::size_t n, std::uint32_t& out) {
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

inline std::string hex(std::uint32_t v, int digits) {
    char b[12];
    std::snprintf(b, sizeof b, "%0*X", digits, v);
    return b;
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// n decimal digits at pos.
inline bool parse_digits(const std::string& s, std::size_t pos, std::size_t n, std::uint32_t& out) {
    if (pos + n > s.size()) return false;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!is_digit(s[pos + i])) return false;
        v = v * 10 + std::uint32_t(s[pos + i] - '0');
    }
    out = v;
    return true;
}

// Sign, int_digits digits, a point, frac_digits digits (the point also when frac_digits is 0).
inline std::string signed_field(double v, int int_digits, int frac_digits) {
    char b[32];
    std::snprintf(b, sizeof b, "%#+0*.*f", int_digits + frac_digits + 2, frac_digits, v);
    return b;
}

// A seven-character field at pos: a sign, then six characters of digits with exactly one point.
inline bool parse_signed_field(const std::string& s, std::size_t pos, double& out) {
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

// Network-file settings: take a key out of the copy when present.
inline bool take(Params& p, const char* key, std::string& out) {
    auto it = p.find(key);
    if (it == p.end()) return false;
    out = it->second;
    p.erase(it);
    return true;
}

inline bool take_uint(Params& p, const char* key, std::uint32_t& out) {
    std::string v;
    if (!take(p, key, v)) return false;
    try {
        std::size_t used = 0;
        const unsigned long long n = std::stoull(v, &used, 0);
        if (used != v.size() || n > 0xFFFFFFFFull) throw std::invalid_argument(v);
        out = std::uint32_t(n);
    } catch (const std::exception&) {
        throw std::runtime_error(std::string("bad value '") + v + "' for " + key);
    }
    return true;
}

inline bool take_double(Params& p, const char* key, double& out) {
    std::string v;
    if (!take(p, key, v)) return false;
    try {
        std::size_t used = 0;
        out = std::stod(v, &used);
        if (used != v.size() || !std::isfinite(out)) throw std::invalid_argument(v);
    } catch (const std::exception&) {
        throw std::runtime_error(std::string("bad value '") + v + "' for " + key);
    }
    return true;
}

inline bool take_flag(Params& p, const char* key, bool& out) {
    std::uint32_t v;
    if (!take_uint(p, key, v)) return false;
    out = v != 0;
    return true;
}

constexpr Nanos kMillis = 1'000'000;
constexpr Nanos kSecond = 1'000'000'000;

}  // namespace sim::fields

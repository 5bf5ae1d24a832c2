#include "link/limit_field.hpp"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kDigits = 5;
// Extra places printed before cutting, so that 2.3 gives 2.3000 and not the 2.2999 of its binary form.
constexpr int kGuardPlaces = 6;

struct Parts {
    std::string integer;   // without leading zeros; "" for a value below 1
    std::string fraction;  // at least kDigits + kGuardPlaces digits
};

bool split(double magnitude, Parts& out)
{
    if (!std::isfinite(magnitude) || magnitude >= 1e9) return false;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", kDigits + kGuardPlaces, magnitude);
    std::string s(text);
    const auto point = s.find('.');
    out.integer = s.substr(0, point);
    out.fraction = s.substr(point + 1);
    const auto first = out.integer.find_first_not_of('0');
    out.integer = first == std::string::npos ? "" : out.integer.substr(first);
    return true;
}

char sign_of(double value) { return value < 0 ? '-' : '+'; }

}  // namespace

std::string fixed_limit_field(double value, int decimals)
{
    if (decimals < 0 || decimals > kDigits) return {};
    Parts p;
    if (!split(std::fabs(value), p)) return {};
    const int integer_digits = kDigits - decimals;
    if (int(p.integer.size()) > integer_digits) return {};  // a leading digit would be 10 or more
    std::string field(1, sign_of(value));
    field += std::string(std::size_t(integer_digits) - p.integer.size(), '0') + p.integer;
    field += '.';
    field += p.fraction.substr(0, std::size_t(decimals));
    field += '\r';
    return field;
}

std::string scaled_limit_field(double value)
{
    Parts p;
    if (!split(std::fabs(value), p)) return {};
    const int n = int(p.integer.size());
    if (n > kDigits) return {};
    std::string field(1, sign_of(value));
    field += p.integer;
    field += '.';
    field += p.fraction.substr(0, std::size_t(kDigits - n));
    field += '\r';
    return field;
}

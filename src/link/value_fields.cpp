/*
 * Turns numbers into the fixed-width decimal fields that commands carry, and reads decimal text
 * back. Both limit-field functions split five digits around the point and go through limit_field
 * to format_value_field, which scales, tests the fit and writes the digits. Choosing the width and
 * writing the digits use the same truncation_guard, so a value nudged up to a power of ten also
 * gets its extra integer digit.
 */
#include "link/value_fields.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/number_text.hpp"

double truncation_guard(double magnitude)
{
    // Four float steps: enough for a value that went through a float and a multiplication.
    return magnitude * (1.0 + 4.8e-7);
}

bool format_value_field(double value, int int_digits, int frac_digits, bool with_sign, char* out)
{
    if (!std::isfinite(value) || int_digits < 0 || frac_digits < 0 || int_digits + frac_digits > 7) return false;
    const bool negative = value < 0;
    if (negative && !with_sign) return false;
    double scale = 1;
    for (int i = 0; i < frac_digits; ++i) scale *= 10;
    double limit = 1;
    for (int i = 0; i < int_digits + frac_digits; ++i) limit *= 10;
    // A float 2.3 arrives as 2.29999995; the guard lifts it to 2.300001, so three decimals give
    // 2300 here and not 2299.
    const double scaled = std::floor(truncation_guard(std::fabs(value)) * scale);
    if (scaled >= limit) return false;  // an integer digit would come out at 10 or more
    auto n = static_cast<std::uint64_t>(scaled);

    char digits[8];
    // Filling from the last place keeps leading zeros: 1.5 with two and three digits has n = 1500
    // and becomes "01500".
    for (int i = int_digits + frac_digits - 1; i >= 0; --i) {
        digits[i] = char('0' + n % 10);
        n /= 10;
    }
    char* p = out;
    if (with_sign) *p++ = negative ? '-' : '+';
    for (int i = 0; i < int_digits; ++i) *p++ = digits[i];
    *p++ = '.';
    for (int i = 0; i < frac_digits; ++i) *p++ = digits[int_digits + i];
    *p = '\0';
    return true;
}

namespace {

constexpr int kLimitDigits = 5;

std::string limit_field(double value, int int_digits)
{
    char out[10];
    if (!format_value_field(value, int_digits, kLimitDigits - int_digits, true, out)) return {};
    return std::string(out) + '\r';
}

}  // namespace

std::string fixed_limit_field(double value, int decimals)
{
    if (decimals < 0 || decimals > kLimitDigits) return {};
    return limit_field(value, kLimitDigits - decimals);
}

std::string scaled_limit_field(double value)
{
    if (!std::isfinite(value)) return {};
    // A value below 1 has no integer digit at all: "+.12500".
    const bool below_one = std::floor(truncation_guard(std::fabs(value))) < 1;
    // integer_digits_for answers at least 1, so the case without an integer digit is decided here.
    const int k = below_one ? 0 : integer_digits_for(value);
    if (k > kLimitDigits) return {};
    return limit_field(value, k);
}

int integer_digits_for(double magnitude)
{
    const double m = std::floor(truncation_guard(std::fabs(magnitude)));
    int k = 1;
    double p = 10;
    // The guard counts here too: 9.999999 becomes 10.000004 and needs two digits. Stopping at 6 is
    // enough to tell callers that five digits will not do.
    while (k < 6 && m >= p) {
        ++k;
        p *= 10;
    }
    return k;
}

bool read_decimal_prefix(const char* text, double& out)
{
    out = 0;
    if (!text) return false;
    const platform::DecimalPrefix d = platform::decimal_prefix(text);
    if (d.status != platform::NumberRead::ok) return false;
    out = d.value;
    return true;
}

double read_decimal_text(const char* text)
{
    // Needs no initial value: read_decimal_prefix sets it to 0 first, even for a null text.
    double v;
    read_decimal_prefix(text, v);
    return v;
}

/*
 * Reads decimal numbers with a scan of its own and leaves only the conversion to from_chars.
 * decimal_prefix() marks off sign, digits, point and exponent by hand, so no other notation
 * reaches the conversion, and then checks the result against the caller's bound.
 * whole_decimal_number() builds on it and accepts nothing but spaces after the number.
 */
#include "platform/number_text.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace platform {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of mantissa digits "int.frac" and an exponent:
// from_chars says only "out of range", this tells an overflow from an underflow.
long leading_power(std::string_view int_part, std::string_view frac_part, long exponent)
{
    std::size_t i = 0;
    while (i < int_part.size() && int_part[i] == '0') ++i;
    // "1234" with exponent 306 gives 4 - 1 + 306 = 309, too large for a double.
    if (i < int_part.size()) return long(int_part.size() - i) - 1 + exponent;
    std::size_t j = 0;
    while (j < frac_part.size() && frac_part[j] == '0') ++j;
    // "0.00123" with exponent 2 gives -2 - 1 + 2 = -1, as the value is 0.123.
    return -long(j) - 1 + exponent;
}

}  // namespace

DecimalPrefix decimal_prefix(std::string_view text, double largest)
{
    std::size_t p = 0;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    const std::size_t number_start = p;
    while (p < text.size() && digit(text[p])) ++p;
    const std::string_view int_part = text.substr(number_start, p - number_start);
    std::string_view frac_part;
    if (p < text.size() && text[p] == '.') {
        const std::size_t f = ++p;
        while (p < text.size() && digit(text[p])) ++p;
        frac_part = text.substr(f, p - f);
    }
    // A lone sign or point ends here, so at least one digit is certain below.
    if (int_part.empty() && frac_part.empty()) return {};
    long exponent = 0;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        std::size_t q = p + 1;
        bool exp_negative = false;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) exp_negative = text[q++] == '-';
        if (q < text.size() && digit(text[q])) {
            // Digits past the cap are still consumed but no longer added, which keeps the exponent
            // below 1000000 and the long from overflowing.
            for (; q < text.size() && digit(text[q]); ++q)
                if (exponent < 100000) exponent = exponent * 10 + (text[q] - '0');
            if (exp_negative) exponent = -exponent;
            p = q;
        }
    }
    double v = 0;
    // The sign is left out because from_chars rejects a leading '+'; it is applied to the result
    // at the end.
    const char* first = text.data() + number_start;
    const auto [end, ec] = std::from_chars(first, text.data() + p, v, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (leading_power(int_part, frac_part, exponent) > 0) return {NumberRead::out_of_range, 0, 0};
        v = 0;  // smaller than any double: nothing
    } else if (ec != std::errc() || end != text.data() + p) {
        return {};
    }
    if (!std::isfinite(v) || std::fabs(v) > largest) return {NumberRead::out_of_range, 0, 0};
    return {NumberRead::ok, p, negative ? -v : v};
}

NumberRead whole_decimal_number(std::string_view text, double& out, double largest)
{
    const DecimalPrefix d = decimal_prefix(text, largest);
    if (d.status != NumberRead::ok) return d.status;
    // For "5e" the prefix stops after the 5, so the 'e' left over makes the whole text no number.
    for (std::size_t i = d.length; i < text.size(); ++i)
        if (text[i] != ' ') return NumberRead::none;
    out = d.value;
    return NumberRead::ok;
}

}  // namespace platform

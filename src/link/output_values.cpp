/*
 * Converts analog output values between numbers and the three texts that stand for them, and works
 * out what an arrow key or a typed number makes of a value. A text read by output_text_value can
 * go through step_output_value and back out through output_value_text, with the same format
 * throughout, since in the hexadecimal format the float holds a count and not an engineering
 * value. The functions share no changing state. Bounds are tested before a float becomes an
 * integer, because C++ leaves that conversion undefined for NaN or a value out of range.
 */
#include "link/output_values.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "link/transaction.hpp"
#include "link/value_fields.hpp"
#include "model/keycodes.hpp"

namespace {

// Gives 1 for n of 0 or less. 64 bits hold powers up to 10^18, so the integer and decimal digits
// of a text may not total more than 18.
std::int64_t power_of_ten(int n)
{
    std::int64_t p = 1;
    for (int k = 0; k < n; ++k) p *= 10;
    return p;
}

// Single precision holds powers of ten exactly up to 10^10, so the digit loop of
// format_signed_value divides by true powers.
float float_power_of_ten(int n)
{
    float p = 1.0f;
    for (int k = 0; k < n; ++k) p *= 10.0f;
    return p;
}

// The steps are single-precision values changed by double constants, as the modules' texts were
// always computed: each result is rounded back to single precision.
float f(double v) { return float(v); }

// Down and Up are the fine keys, Left and Right the coarse ones. Left goes straight to the low end
// when a whole step no longer fits: in 4 to 20 mA, 4.05 gives 4.0 and not 3.95.
float step_engineering(float v, int key, int range)
{
    switch (range) {
    case kRange4to20mA:
        switch (key) {
        case key::Down: return v > 4 ? f(v - 0.005) : v;
        case key::Up: return v < 20 ? f(v + 0.005) : v;
        case key::Left: return v > 4.1 ? f(v - 0.1) : 4.0f;
        case key::Right: return v < 19.1 ? f(v + 0.1) : 20.0f;
        }
        break;
    case kRange0to10V:
        switch (key) {
        case key::Down: return v > 0 ? f(v - 0.002) : v;
        case key::Up: return v < 10 ? f(v + 0.002) : v;
        case key::Left: return v > 0.05 ? f(v - 0.05) : 0.0f;
        case key::Right: return v < 9.95 ? f(v + 0.05) : 10.0f;
        }
        break;
    default:  // 0x30, and any range a module might report
        switch (key) {
        case key::Down: return v > 0 ? f(v - 0.005) : v;
        case key::Up: return v < 20 ? f(v + 0.005) : v;
        case key::Left: return v > 0.1 ? f(v - 0.1) : 0.0f;
        case key::Right: return v < 19.9 ? f(v + 0.1) : 20.0f;
        }
        break;
    }
    return v;
}

float step_percent(float v, int key, int range)
{
    switch (key) {
    case key::Down: {
        const float floor_value = range == kRange4to20mA ? 4.0f : 0.0f;
        return v > floor_value ? f(v - 0.02) : v;
    }
    // The bound lies below 100 so that a value which repeated rounding left just short of 100
    // stays there instead of stepping to about 100.02.
    case key::Up: return v < 99.99 ? f(v + 0.02) : v;
    case key::Left: return v > 0.5 ? f(v - 0.5) : 0.0f;
    case key::Right: return v < 99.5 ? f(v + 0.5) : 100.0f;
    }
    return v;
}

// The nearest count, held within 0..0xFFF before the conversion: NaN or a huge value converts safely.
int count_of(float value)
{
    if (!(value > 0)) return 0;
    if (value > 0xFFF) return 0xFFF;
    // Halves round away from zero, so 2.5 becomes count 3.
    return int(std::lround(value));
}

int step_count(int c, int key)
{
    switch (key) {
    case key::Down: return c > 0 ? c - 1 : c;
    case key::Up: return c < 0xFFF ? c + 1 : c;
    case key::Left: return c > 20 ? c - 20 : 0;
    // 0xFEB is 4075, the last count from which 20 more still fits: 4075 + 20 = 4095 = 0xFFF.
    case key::Right: return c < 0xFEB ? c + 20 : 0xFFF;
    }
    return c;
}

}  // namespace

// Works on one scaled integer so that rounding carries across the point: 12.3456 with 2 and 3
// digits scales to 12346.1, is cut to 12346 and prints as "12.346".
std::string format_fixed_value(float value, int int_digits, int decimals)
{
    const std::int64_t limit = power_of_ten(int_digits + decimals) - 1;
    const double scaled = double(value) * double(power_of_ten(decimals)) + 0.5;
    // Held within what the digits can show: a wrapped 16-bit count would send a wrong output.
    std::int64_t n = 0;
    // The comparison comes before the cast: 150 with 2 and 3 digits scales past 99999 and prints
    // "99.999". NaN fails both tests and leaves n at 0.
    if (scaled >= double(limit)) n = limit;
    else if (scaled > 0) n = std::int64_t(scaled);

    std::string out;
    std::int64_t p = power_of_ten(int_digits + decimals - 1);
    for (int k = 0; k < int_digits + decimals; ++k) {
        if (k == int_digits) out.push_back('.');
        const std::int64_t digit = n / p;
        n -= digit * p;
        p /= 10;
        out.push_back(char('0' + digit));
    }
    // With no decimals the loop ends before it reaches the point, so it is added here: 5 in one
    // digit gives "5.".
    if (decimals == 0) out.push_back('.');
    return out;
}

// Peels digits off the float from the highest power down, then multiplies the rest by ten for each
// decimal: 12.5 with 3 and 2 digits takes 0, 1, 2, then 5 and 0, giving "+012.50".
std::string format_signed_value(float value, int int_digits, int decimals)
{
    // NaN, infinity and values beyond the digits have no text; converting them to int is undefined.
    if (!std::isfinite(value) || !(std::fabs(value) < float_power_of_ten(int_digits))) return "";
    std::string out;
    float v = value;
    // The sign is settled before truncation, so -0.001 with 3 and 2 digits gives "-000.00".
    if (v < 0) {
        out.push_back('-');
        v = -v;
    } else {
        out.push_back('+');
    }
    for (int k = int_digits - 1; k >= 0; --k) {
        const float p = float_power_of_ten(k);
        const float q = v / p;
        if (!(q >= 0 && q < 10)) return "";  // does not fit the digits
        const int digit = int(q);
        out.push_back(char('0' + digit));
        v = v - float(digit) * p;
    }
    out.push_back('.');
    for (int k = 0; k < decimals; ++k) {
        v = v * 10.0f;
        const int digit = v >= 9 ? 9 : v > 0 ? int(v) : 0;  // held to a digit before the conversion
        out.push_back(char('0' + digit));
        v = v - float(digit);
    }
    return out;
}

std::string format_hex_value(int count, int digits)
{
    std::int64_t c = count;
    // The shift is done in 64 bits because eight digits would overflow an int. Count 500 in three
    // digits splits into 1, 15 and 4, giving "1F4".
    const std::int64_t top = (std::int64_t(1) << (4 * digits)) - 1;
    if (c < 0) c = 0;
    if (c > top) c = top;
    std::string out;
    for (int j = digits - 1; j >= 0; --j) out.push_back(hex_digit_char(int((c >> (4 * j)) & 0xF)));
    return out;
}

std::string output_value_text(float value, int format)
{
    switch (format) {
    case kFormatEngineering: return format_fixed_value(value, 2, 3);
    case kFormatPercent: return format_signed_value(value, 3, 2);
    case kFormatHex: return format_hex_value(count_of(value), 3);
    }
    return "";
}

float output_text_value(const char* text, int format)
{
    if (format == kFormatHex) {
        int count = 0;
        // A short text stops the loop at its terminator, which is no hex digit, so nothing after
        // it is read. "1F4" builds up as 1, 31, 500.
        for (int k = 0; k < 3; ++k) {
            const int d = hex_digit_value(text[k]);
            if (d < 0) return 0.0f;  // "comm error" or a short text: start again from 0
            count = count * 16 + d;
        }
        return float(count);
    }
    return float(read_decimal_text(text));  // a float holds every number it reads
}

float step_output_value(float value, int key, int format, int range)
{
    switch (format) {
    case kFormatEngineering: return step_engineering(value, key, range);
    case kFormatPercent: return step_percent(value, key, range);
    // The float holds each count from 0 to 4095 exactly, so going through count_of loses nothing
    // between steps.
    case kFormatHex: return float(step_count(count_of(value), key));
    }
    return value;
}

float clamp_typed_value(float value, int range)
{
    float low = 0.0f;
    float high = 20.0f;
    if (range == kRange4to20mA) low = 4.0f;
    if (range == kRange0to10V) high = 10.0f;
    if (!(value >= low)) return low;  // NaN too
    if (value > high) return high;
    return value;
}

int step_send_timeout(int key) { return key == key::Right ? 60 : 160; }

const char* output_range_text(int range)
{
    switch (range) {
    case kRange0to20mA: return "0 to 20 mA ";
    case kRange4to20mA: return "4 to 20 mA ";
    case kRange0to10V: return "0 to 10 V  ";
    }
    return "";
}

// The same code means a different speed in each list, the voltage figure being half the current
// one: code 5 is 2.0 mA/sec or 1.0 V/sec. From code 1 on, each code doubles the rate before it.
const char* slew_rate_text(int range, int code)
{
    static const char* const current[kSlewCodes] = {
        "immediate changed ", " 0.125 mA/sec     ", " 0.250 mA/sec     ", " 0.500 mA/sec     ",
        "   1.0 mA/sec     ", "   2.0 mA/sec     ", "   4.0 mA/sec     ", "   8.0 mA/sec     ",
        "  16.0 mA/sec     ", "  32.0 mA/sec     ", "  64.0 mA/sec     ", " 128.0 mA/sec     ",
    };
    static const char* const voltage[kSlewCodes] = {
        "immediate changed ", " 0.0625 V/sec     ", " 0.1250 V/sec     ", " 0.2500 V/sec     ",
        " 0.5000 V/sec     ", "    1.0 V/sec     ", "    2.0 V/sec     ", "    4.0 V/sec     ",
        "    8.0 V/sec     ", "   16.0 V/sec     ", "   32.0 V/sec     ", "   64.0 V/sec     ",
    };
    if (code < 0 || code >= kSlewCodes) return "";
    return range == kRange0to10V ? voltage[code] : current[code];
}

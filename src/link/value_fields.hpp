#pragma once
// Decimal value fields that commands carry: a sign, a fixed number of integer and fraction digits,
// digits by truncation. Shared by the display, counter, strain-gauge and data-logger commands.
#include <cstdint>
#include <string>

// A value a float or a decimal text could not hold exactly (2.3 is 2.2999999...) must not lose its
// last digit to truncation: values are truncated after a nudge of a few float steps.
double truncation_guard(double magnitude);

// Writes [sign] int_digits digits, '.', frac_digits digits, then a NUL (int_digits + frac_digits at most 7; room for
// 10). The sign is '+' for 0 or more and '-' below; with_sign false writes none (the value must not be negative).
// False, with nothing written, when the value needs more integer digits or is not finite.
bool format_value_field(double value, int int_digits, int frac_digits, bool with_sign, char* out);

// The seven-character value field of the alarm limit and set-value commands, CR included.
// 5 - decimals integer digits and `decimals` fraction digits ("+15.000\r" for 15 with 3 decimals);
// empty when the value does not fit or decimals is outside 0..5.
std::string fixed_limit_field(double value, int decimals);
// As many integer digits as the value has, the rest of five after the point ("+123.40\r",
// "+.12500\r"); empty when the value has more than five integer digits.
std::string scaled_limit_field(double value);

// Integer digits a magnitude needs: 1 below 10, 2 below 100 ... 5 below 100000, 6 above.
int integer_digits_for(double magnitude);

// The longest leading part of a text that forms a decimal number (blanks, sign, digits, point,
// exponent), 0 when there is none. No hexadecimal, no "inf" or "nan", and no value beyond what a
// float holds ("1e39" and 40 digits are none).
double read_decimal_text(const char* text);
// The same, with whether such a number was found (false, out 0, otherwise).
bool read_decimal_prefix(const char* text, double& out);

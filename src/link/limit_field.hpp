#pragma once
// The seven-character value field of the limit and set-value commands: a sign, digits with one
// decimal point, then a CR. Digits are cut, not rounded, at the last place.
#include <string>

// 5 - decimals integer digits and `decimals` fraction digits ("+15.000" for 15 with 3 decimals).
// Empty when the value does not fit or decimals is outside 0..5.
std::string fixed_limit_field(double value, int decimals);
// As many integer digits as the value has, the rest of five digits after the point
// ("+123.40", "+.12500"); empty when the value has more than five integer digits.
std::string scaled_limit_field(double value);

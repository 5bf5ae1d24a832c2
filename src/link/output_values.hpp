#pragma once
// Analog output values as they travel: the three value texts, reading a text back, the arrow-key
// stepping rules, the clamp of a typed value, and the range and slew-rate list texts. Pure.
#include <string>

// Output ranges (the RangeCode of a 6841, the range byte of a 6844 or 7844 channel).
constexpr int kRange0to20mA = 0x30;
constexpr int kRange4to20mA = 0x31;
constexpr int kRange0to10V = 0x32;

// Data formats of an output value.
constexpr int kFormatEngineering = 0;
constexpr int kFormatPercent = 1;
constexpr int kFormatHex = 2;

constexpr int kSlewCodes = 12;  // 0 immediate, 1..11 rates

// i integer digits, ".", d decimals, zero-padded, rounded at the last decimal: (4.0, 2, 3) -> "04.000".
// A value below 0 writes zeros and one too large for the digits writes nines.
std::string format_fixed_value(float value, int int_digits, int decimals);
// "+" or "-", i digits, ".", d decimals, truncated: (-12.5, 3, 2) -> "-012.50". A value that does not
// fit the integer digits gives "" (nothing to send).
std::string format_signed_value(float value, int int_digits, int decimals);
// k upper-case hexadecimal digits; a count outside 0 .. 16^k - 1 is held at the nearer end.
std::string format_hex_value(int count, int digits);

// The text a module takes for an output value in a data format: format 0 (2, 3), format 1 (3, 2),
// format 2 three hex digits of the count. "" for format 3, which has no output text.
std::string output_value_text(float value, int format);

// A value text read back: formats 0 and 1 the decimal number at its start (0 when there is none),
// format 2 its three hexadecimal digits (0 when they are not all hexadecimal).
float output_text_value(const char* text, int format);

// The value after an arrow key (key::Up, Down, Left, Right) by the stepping table; in format 2 the
// value is the count. Other keys leave it as it was.
float step_output_value(float value, int key, int format, int range);

// A typed value (engineering units) held within the output range: 0..20, 4..20 or 0..10.
float clamp_typed_value(float value, int range);

// TimeoutCount for sending a stepped value: 60 for Right, 160 for the other keys.
int step_send_timeout(int key);

// "0 to 20 mA ", "4 to 20 mA ", "0 to 10 V  " (11 characters); "" for another code.
const char* output_range_text(int range);
// The slew-rate text of a code (18 characters): the voltage list for range 0x32, else the current
// list; "" for a code outside 0..11.
const char* slew_rate_text(int range, int code);

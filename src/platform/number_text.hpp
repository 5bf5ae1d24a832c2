#pragma once
// Decimal numbers read from outside the program (module replies, network files): one reading for all,
// so that "nan", "inf", a hexadecimal float or a value no float can hold never passes for a number.
#include <cstddef>
#include <string_view>

namespace platform {

// The largest magnitude a number from outside may have: what a single-precision field holds, so that
// every value read can be stored in any record field without overflow.
inline constexpr double kLargestNumber = 3.4028234663852886e38;

enum class NumberRead {
    none,          // no decimal number there
    ok,            // a finite number within the bound
    out_of_range,  // written as a number, but too large for the bound (or for a double)
};

struct DecimalPrefix {
    NumberRead status = NumberRead::none;
    std::size_t length = 0;  // characters taken, leading blanks included (0 unless ok)
    double value = 0;        // 0 unless ok
};

// The decimal number at the start of text: blanks or tabs, an optional sign, digits with at most one
// point (one digit at least), and an optional exponent that is taken only when digits follow it.
// No hexadecimal, no "inf" or "nan". Values below the smallest double read as 0.
DecimalPrefix decimal_prefix(std::string_view text, double largest = kLargestNumber);

// The whole text as such a number, trailing blanks allowed; `out` is written only for ok.
NumberRead whole_decimal_number(std::string_view text, double& out, double largest = kLargestNumber);

}  // namespace platform

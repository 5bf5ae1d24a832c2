/*
 * Looks up the texts for an input range code in a constant table. An entry's position is its code,
 * so the order must hold and a gap needs its placeholder: 0x0E finds "T/C Type J" with "0 mV" and
 * "50 mV". Some strings are split after \xF8 because a hex escape takes in every hex digit that
 * follows, and the C of the unit would become part of it.
 */
#include "calibrate/calibration_texts.hpp"

#include <array>

namespace {

// Fills the gaps in the table and answers for codes outside it, so callers get valid strings,
// never null pointers.
constexpr InputPoints kUnnamed = {"", "0 V", ""};

// Indexed by the range code 0x00..0x2C.
constexpr std::array<InputPoints, 0x2D> kPoints = {{
    {"+/-15mV   ", "0 mV", "15 mV"},
    {"+/-50mV   ", "0 mV", "50 mV"},
    {"+/-100mV  ", "0 mV", "100 mV"},
    {"+/-500mV  ", "0 mV", "500 mV"},
    {"+/-1V     ", "0 V", "1 V"},
    {"+/-2.5V   ", "0 V", "2.5 V"},
    {"+/-20mA   ", "0 mA", "20 mA"},
    kUnnamed,
    {"+/-10V    ", "0 V", "10 V"},
    {"+/-5V     ", "0 V", "5 V"},
    {"+/-1V     ", "0 V", "1 V"},
    {"+/-500mV  ", "0 V", "500 mV"},
    {"+/-150mV  ", "0 V", "150 mV"},
    {"+/-20mA   ", "0 mA", "20 mA"},
    {"T/C Type J", "0 mV", "50 mV"},
    {"T/C Type K", "0 mV", "50 mV"},
    {"T/C Type T", "0 mV", "22 mV"},
    {"T/C Type E", "0 mV", "80 mV"},
    {"T/C Type R", "0 mV", "22 mV"},
    {"T/C Type S", "0 mV", "22 mV"},
    {"T/C Type B", "0 mV", "15 mV"},
    kUnnamed,
    kUnnamed,
    kUnnamed,
    kUnnamed,
    kUnnamed,
    kUnnamed,
    kUnnamed,
    kUnnamed,
    kUnnamed,
    kUnnamed,
    kUnnamed,
    {"Pt.00385 +/-100\xF8"
     "C",
     "60 \xEA", "140 \xEA"},
    {"Pt.00385 0 to 100\xF8"
     "C ",
     "60 \xEA", "140 \xEA"},
    {"Pt.00385 0 to 200\xF8"
     "C ",
     "60 \xEA", "200 \xEA"},
    {"Pt.00385 0 to 600\xF8"
     "C   ",
     "60 \xEA", "440 \xEA"},
    {"Pt.00391 +/-100\xF8"
     "C",
     "60 \xEA", "140 \xEA"},
    {"Pt.00391 0 to 100\xF8"
     "C",
     "60 \xEA", "140 \xEA"},
    {"Pt.00391 0 to 200\xF8"
     "C",
     "60 \xEA", "200 \xEA"},
    {"Pt.00391 0 to 600\xF8"
     "C",
     "60 \xEA", "440 \xEA"},
    {"Ni   -80 to 100\xF8"
     "C",
     "60 \xEA", "200 \xEA"},
    {"Ni   0 to 100\xF8"
     "C        ",
     "60 \xEA", "200 \xEA"},
    {"Cu 10 \xEA 25\xF8"
     "C 0 to 120\xF8"
     "C",
     "10 \xEA", "15 \xEA"},
    {"Cu 10 \xEA 0\xF8"
     "C 0 to 120\xF8"
     "C ",
     "10 \xEA", "15 \xEA"},
    {"T1 sensor -50 to 150\xF8"
     "C",
     "1000\xEA", "4000\xEA"},
}};

}  // namespace

const InputPoints& input_points(int range_code)
{
    // Tested while still signed, since a negative code would turn into a huge index in the cast
    // below. The last valid code is 0x2C.
    if (range_code < 0 || range_code >= int(kPoints.size())) return kUnnamed;
    return kPoints[std::size_t(range_code)];
}

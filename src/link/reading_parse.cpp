/*
 * Turns the text after the ">" of a "#" reply into a number or a negative code. read_reading runs
 * the exchange and hands the rest of the buffer to parse_reading, which looks for the two range
 * marks before it tries the text as a number, because each mark would also pass as a plain number.
 */
#include "link/reading_parse.hpp"

#include <cctype>
#include <cstdint>
#include <string>

#include "link/command_helpers.hpp"
#include "link/transaction.hpp"
#include "platform/number_text.hpp"

namespace {

// Hex digits are read in either case, so "7fff" is the over-range mark as much as "7FFF".
bool same_letters(std::string_view data, std::string_view mark)
{
    if (data.size() != mark.size()) return false;
    for (std::size_t i = 0; i < data.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(data[i])) != mark[i]) return false;
    return true;
}

bool four_hex_digits(std::string_view data, double& out)
{
    if (data.size() != 4) return false;
    unsigned v = 0;
    for (char c : data) {
        const int d = hex_digit_value(c);
        if (d < 0) return false;
        v = v * 16 + unsigned(d);
    }
    // The 16-bit casts make the digits two's complement: "FFFE" is 65534 in v and comes out as -2.
    out = double(std::int16_t(std::uint16_t(v)));
    return true;
}

}  // namespace

bool whole_decimal(std::string_view data, double& out)
{
    return platform::whole_decimal_number(data, out) == platform::NumberRead::ok;
}

int parse_reading(std::string_view data, int data_format, double& value)
{
    if (data_format == 2) {
        if (data == "8000") return -2;
        if (same_letters(data, "7FFF")) return -3;
        return four_hex_digits(data, value) ? 1 : -1;
    }
    if (data == "-0000") return -2;
    if (data == "+9999") return -3;
    return whole_decimal(data, value) ? 1 : -1;
}

int read_reading(int address, std::string_view body, int data_format, double& value)
{
    char buf[kCommandBuffer];
    cmd::run(address, '#', body, buf);
    if (!cmd::starts_with(buf, '>')) return -1;
    const int r = parse_reading(buf + 1, data_format, value);
    // The range marks are proper replies, so -2 and -3 leave CommStatus alone.
    if (r == -1) note_wrong_form();
    return r;
}

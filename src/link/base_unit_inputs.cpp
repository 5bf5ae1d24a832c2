// Input slots of the base unit: readings, configuration, channel enables, calibration, cold junction.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/base_unit_commands.hpp"
#include "link/base_unit_detail.hpp"
#include "link/transaction.hpp"

using namespace base_detail;

namespace {

// A decimal number filling the whole text (a sign allowed); false for anything else, so that a
// reply still carrying a bad checksum, or "inf", "nan" and hexadecimal forms, never pass for a reading.
bool whole_decimal(const char* text, double& out)
{
    // The character filter comes first because strtod alone would accept "inf", "nan" and "0x1F".
    // Exponents and blanks still pass.
    for (const char* p = text; *p; ++p)
        if (!std::strchr("+-.0123456789eE ", *p)) return false;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // An empty text leaves end at text, and an overflowing one such as "1e999" parses to infinity;
    // both are refused.
    if (end == text || !std::isfinite(v)) return false;
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

// Returns 1 with value set, -1 for a failed exchange or malformed reply, and -2 or -3 for the two
// special replies of the format in use. value is written only when the result is 1.
int slot_read_input(int address, int slot, int channel, double& value, int format)
{
    if (!valid_digit(slot) || !valid_digit(channel)) return -1;
    char buf[kCommandBuffer];
    if (!run(buf, '#', address, channel_body(slot, channel, ""))) return -1;
    if (buf[0] != '>') {
        note_wrong_form();
        return -1;
    }
    const char* data = buf + 1;
    if (format == 2) {
        // The special replies are compared as text before any parsing, since "8000" and "7FFF" are
        // also well-formed hex numbers and would otherwise come back as -32768 and 32767.
        if (std::strcmp(data, "8000") == 0) return -2;
        if (std::strcmp(data, "7FFF") == 0) return -3;
    } else {
        if (std::strcmp(data, "-0000") == 0) return -2;
        if (std::strcmp(data, "+9999") == 0) return -3;
    }
    if (CommStatus != 0) return -1;
    if (format == 2) {
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const int d = hex_digit_value(data[k]);
            if (d < 0) {
                note_wrong_form();
                return -1;
            }
            v = v * 16 + unsigned(d);
        }
        // Four digits must end the reply; a longer one is malformed, not cut short.
        if (data[4] != '\0') {
            note_wrong_form();
            return -1;
        }
        // The 16 bits are reinterpreted as two's complement: "FFFE" is 65534 unsigned and becomes
        // -2.0.
        value = double(std::int16_t(std::uint16_t(v)));
        return 1;
    }
    double v = 0;
    if (!whole_decimal(data, v)) {
        note_wrong_form();
        return -1;
    }
    value = v;
    return 1;
}

// The seven characters are "!", the address pair at 1, the range pair at 3 and the format pair at
// 5. The address pair is parsed only to prove that it is hex.
int slot_read_config(int address, int slot, std::uint8_t& range, std::uint8_t& format)
{
    if (!valid_digit(slot)) return 0;
    char buf[kCommandBuffer];
    if (!strict_reply(buf, '$', address, slot_body(slot, "B"), 7)) return 0;
    std::uint8_t a = 0, r = 0, f = 0;
    if (!pair_at(buf, 1, a)) return 0;
    if (!pair_at(buf, 3, r)) return 0;
    // range is stored before the format pair is parsed, so a result of 0 does not guarantee that
    // range is unchanged.
    range = r;
    if (!pair_at(buf, 5, f)) return 0;
    format = f;
    return 1;
}

int slot_set_config(int address, int slot, int range, int format)
{
    if (!valid_digit(slot)) return 0;
    return acknowledged(address, slot_body(slot, "A" + pair_text(range) + pair_text(format)));
}

// Five characters: "!", the address pair and the mask pair at 3. mask changes only on success.
int slot_read_channel_enable(int address, int slot, std::uint8_t& mask)
{
    if (!valid_digit(slot)) return 0;
    char buf[kCommandBuffer];
    if (!strict_reply(buf, '$', address, slot_body(slot, "6"), 5)) return 0;
    std::uint8_t a = 0, m = 0;
    if (!pair_at(buf, 1, a) || !pair_at(buf, 3, m)) return 0;
    mask = m;
    return 1;
}

int slot_set_channel_enable(int address, int slot, int mask)
{
    if (!valid_digit(slot)) return 0;
    return acknowledged(address, slot_body(slot, "5" + pair_text(mask)));
}

int slot_calibrate_zero(int address, int slot)
{
    if (!valid_digit(slot)) return 0;
    return acknowledged(address, slot_body(slot, "1"));
}

int slot_calibrate_span(int address, int slot)
{
    if (!valid_digit(slot)) return 0;
    return acknowledged(address, slot_body(slot, "0"));
}

// Failure is -1 here, not 0 as in the configuration calls, and temperature is then left alone.
int slot_read_cjc(int address, int slot, double& temperature)
{
    if (!valid_digit(slot)) return -1;
    char buf[kCommandBuffer];
    if (!run(buf, '$', address, slot_body(slot, "3"))) return -1;
    if (buf[0] != '>') {
        note_wrong_form();
        return -1;
    }
    double t = 0;
    if (!whole_decimal(buf + 1, t)) {
        note_wrong_form();
        return -1;  // a temperature that is not a number must not pass for one
    }
    temperature = t;
    return 1;
}

int slot_set_cjc_offset(int address, int slot, char sign, int count)
{
    if (!valid_digit(slot)) return 0;
    // The count is reduced to 16 bits and sent high byte first: 300 is 0x012C, so with '+' the
    // body is "9+012C".
    const int c = count & 0xFFFF;
    std::string body = "9";
    body.push_back(sign);
    body += pair_text(c >> 8) + pair_text(c & 0xFF);
    return acknowledged(address, slot_body(slot, body));
}

#pragma once
// Pieces the base-unit command files share: slot-addressed command bodies, the acknowledge rule and
// the strict read. Private to base_unit_*.cpp.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/command_helpers.hpp"
#include "link/transaction.hpp"

namespace base_detail {

inline bool valid_digit(int n) { return n >= 0 && n <= 15; }
inline bool valid_side(char h) { return h == 'H' || h == 'L'; }

inline std::string pair_text(int v) { return {hex_digit_char(v >> 4), hex_digit_char(v)}; }

// "S" i and the rest; "S" i "C" j and the rest.
inline std::string slot_body(int slot, std::string_view rest)
{
    std::string b{'S', hex_digit_char(slot)};
    b.append(rest);
    return b;
}
inline std::string channel_body(int slot, int channel, std::string_view rest)
{
    std::string b{'S', hex_digit_char(slot), 'C', hex_digit_char(channel)};
    b.append(rest);
    return b;
}

// Builds start + address (address rule) + body + CR in buf and runs it; buf ends with the reply, or
// still the command when none came. False when nothing could be sent.
bool run(char* buf, char start, int address, std::string_view body);

// The acknowledge rule: 1 when the reply begins with "!", else 0 (CommStatus 3 for a wrong reply).
int acknowledged(int address, std::string_view body);

// transact, then the reply must be `length` characters and begin with "!".
bool strict_reply(char* buf, char start, int address, std::string_view body, int length);

using cmd::pair_at;  // the pair at pos when CommStatus is 0; a bad pair sets CommStatus 3

// "!" and a valid address pair, the text after them into text; else 0 and CommStatus 3.
int text_after_address(const char* reply, std::string& text);

// A 16-bit strict read of two pairs after "!AA", the first the high byte.
int read16(int address, std::string_view body, std::uint16_t& out);

}  // namespace base_detail

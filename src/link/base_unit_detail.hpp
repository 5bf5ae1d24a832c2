#pragma once
// Pieces the base-unit command files share: slot-addressed command bodies, the acknowledge rule and
// the 16-bit read. Private to base_unit_*.cpp.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/command_helpers.hpp"
#include "link/transaction.hpp"

namespace base_detail {

inline bool valid_digit(int n) { return n >= 0 && n <= 15; }
inline bool valid_side(char h) { return h == 'H' || h == 'L'; }

using cmd::pair_text;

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

// The acknowledge rule: 1 when the reply begins with "!", else 0 (CommStatus 3 for a wrong reply).
int acknowledged(int address, std::string_view body);

using cmd::pair_at;  // the pair at pos when CommStatus is 0; a bad pair sets CommStatus 3

using cmd::text_after_address;  // "!" and a valid address pair, the text after them into text

// An 8-bit strict read of the pair after "!AA".
int read8(int address, std::string_view body, std::uint8_t& out);
// A 16-bit strict read of two pairs after "!AA", the first the high byte.
int read16(int address, std::string_view body, std::uint16_t& out);

}  // namespace base_detail

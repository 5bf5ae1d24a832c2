#pragma once
// The ranges of a base unit's input cards: which codes each card takes, at which list index, with
// which name.
#include <cstdint>

#include "model/codecs/field_codec.hpp"

// The range names of an input card (7837 six, 7838 fourteen, 7833 ten); empty for any other card.
TextList slot_range_list(std::uint8_t type);
// The list index of a range code on that card (-1 when the card has no such code), and back.
int slot_range_index(std::uint8_t type, int range_code);
int slot_range_code(std::uint8_t type, int index);
// The name of a range code on that card; "" when the card has no such code.
const char* slot_range_name(std::uint8_t type, int range_code);

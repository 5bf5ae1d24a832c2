#pragma once
// Small pieces the setup programs share: the data-entry line behind F10, hexadecimal text, and the
// four-way key reader.
#include <cstdint>
#include <functional>
#include <string>

#include "shell/field_page.hpp"
#include "shell/setup_skeleton.hpp"

// The reason given where a page refuses DO0 / DO1 because the alarm drives them.
inline constexpr const char* kAlarmOwnsOutputs = "The alarm drives DO0/DO1: disable it first";

// Rows 24 and 25: three words typed and discarded; nothing is stored or sent.
void show_data_entry_screen();

// Hexadecimal digits of either case into 16 bits: every character shifts the value by four bits, and
// from the first character that is not a digit on each counts as 0 ("12G" reads 0x120).
std::uint16_t parse_hex_text(const char* text);

// A field editor's 1 / 0 / -1 (Enter or Down, Up, Esc) as the page's move: next, previous, leave.
FieldMove field_move(int result);

// 2 Enter, -1 Esc, 0 Up, 1 Down; other keys are ignored.
int read_four_way_key();

// The title line's firmware text of the session's module, read with TimeoutCount `timeout_count`
// (0: the count in force stays).
std::function<bool(SetupSession&, std::string&)> firmware_reader(int timeout_count = 4);

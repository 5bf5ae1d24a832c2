#pragma once
// One command and its reply: framing, checksum, address rule, result code and hex helpers.
#include <cstdint>
#include <string_view>

#include "link/link_state.hpp"

constexpr int kCommandBuffer = 96;  // every command buffer holds at least 81 bytes

// buffer in: command ending in CR; out: the reply (CR and a good checksum removed). CommStatus 0, 1
// (no reply: the buffer still holds the command) or, with the checksum on, 3 for a reply whose last
// two characters are not its checksum (the buffer holds it as it came).
void transact(char* buffer);
// The checksum flag a module's commands go with: 0 for a module that answers at 00, else its setting.
int module_checksum(int address);
void select_module_checksum(int address);  // Link.UseChecksum = module_checksum(address)
// Applies the address rule (00 for a module found in its INIT* state), sets CommStatus = 0.
void address_digits(int address, char* out2);
void check_reply(const char* reply, int expected_length);

// The one hex pair: two upper-case digits of the low byte of v into out2 (no terminator), and back.
void put_hex_pair(int v, char* out2);
bool hex_pair_value(const char* two, std::uint8_t& out);  // upper case only
void byte_to_hex(std::uint8_t b, char* out3);             // the pair and a CR
int hex_digit_value(char c);                              // 0..15, either case; -1 otherwise
char hex_digit_char(int v);
void parse_hex32(const char* eight, std::uint32_t& out);
void hex32_text(std::uint32_t v, char* out8);

// The pattern of every command operation: address_digits (the address rule; CommStatus = 0), then
// the start character, the two digits, the body and a CR into buffer. False, with nothing built and
// CommStatus 1, when the body would leave no room for a checksum.
bool compose_command(char* buffer, char start, int address, std::string_view body);
// The same with the address exactly as given, for the commands that take no address rule.
bool compose_command_at(char* buffer, char start, int address, std::string_view body);
// Characters 1 and 2 of a reply form a valid address pair.
bool reply_address_valid(const char* reply);
// transact, then check_reply for the length; true when CommStatus stays 0.
bool transact_checked(char* buffer, int expected_length);
// A first character other than the expected one is a wrong form: CommStatus 3 unless already failed.
void note_wrong_form();

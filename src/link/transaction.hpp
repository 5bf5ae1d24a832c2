#pragma once
// One command and its reply: framing, checksum, address rule, result code and hex helpers.
#include <cstdint>

extern int CommStatus;   // 0 success, 1 no reply, 3 wrong length or form (a "?" refusal included)
extern int UseChecksum;

constexpr int kCommandBuffer = 96;  // every command buffer holds at least 81 bytes

// buffer in: command ending in CR; out: the reply (CR and a good checksum removed).
void transact(char* buffer);
void select_module_checksum(int address);
// Applies the address rule (00 for a module found in its INIT* state), sets CommStatus = 0.
void address_digits(int address, char* out2);
void check_reply(const char* reply, int expected_length);

void byte_to_hex(std::uint8_t b, char* out3);            // two digits and a CR
bool hex_pair_value(const char* two, std::uint8_t& out); // upper case only
int hex_digit_value(char c);                              // 0..15, either case; -1 otherwise
char hex_digit_char(int v);
void parse_hex32(const char* eight, std::uint32_t& out);
void hex32_text(std::uint32_t v, char* out8);

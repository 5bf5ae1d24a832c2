#pragma once
// The serial line to the module network: one port, polled, with XON/XOFF and echo removal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "link/link_state.hpp"

constexpr std::size_t kPreCharsLimit = 8;

int open_line(int port, long baud, int parity, int data_bits, int stop_bits);
int open_line_8n1(int port, long baud);
void close_line();  // restores the port as it was found
bool line_is_open();
// The pre-defined characters sent before every command; cut to kPreCharsLimit.
void set_pre_chars(const std::string& text);

int send_byte_raw(std::uint8_t b);
int send_byte(std::uint8_t b);
std::uint8_t receive_byte();
// buffer of at least 81 bytes; 1 and a NUL-terminated line, or 0 on time-out.
int receive_line(char* buffer);
int send_command(const char* text);
// A run of bytes as they are, for a peer with a protocol of its own: no pre-defined characters, RTS
// raised around them as for a command. 1 when all went out.
int send_raw_bytes(const std::uint8_t* bytes, std::size_t count);

// A port that reports itself gone (a USB adapter pulled, a pty peer or a device server that went
// away) is closed at once and opened again before a later command, at most once a second. The
// notice hears of it: the port index and why it is gone, at each failed try; an empty reason once
// it is back.
using LineNotice = std::function<void(int port, const std::string& why)>;
void set_line_notice(LineNotice notice);
// The line went and has not come back yet.
bool line_is_lost();
// An open that must not leave the line closed for good: when it fails, the line counts as lost at
// that rate, as one that went away does (tried again before later commands, told to the notice).
int open_line_8n1_or_keep_trying(int port, long baud);

#pragma once
// The 7800's firmware loader, talked to byte by byte at address 00: no pre-defined characters, no
// checksum, no CommStatus. Commands are "$00D", "&00Sn", "&00D", "&00A", "&00E", each with a CR.
#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kLoaderDataBytes = 128;
constexpr std::size_t kLoaderBlockBytes = 132;
constexpr std::size_t kLoaderReplyBuffer = 20;
// Bytes one loader reply may take before it counts as no reply; those past the buffer are dropped.
constexpr int kLoaderReplyByteLimit = 256;

using LoaderBlock = std::array<std::uint8_t, kLoaderBlockBytes>;

// Number (high, low), the data padded with 0xFF to 128 bytes, the sum of bytes 0..129, CR.
LoaderBlock build_loader_block(int number, const std::uint8_t* data, std::size_t count);

// Bytes up to a CR or a time-out (which ends the reply as a CR would); 1 when it ended with a CR
// and began with "!".
int receive_loader_reply();

int loader_send(const char* command);  // the command's bytes and a CR
int loader_hello();                    // "$00D": 1 acknowledged
void loader_end();                     // "&00E": no reply is awaited
int loader_second_image();             // "&00A": 1 acknowledged

// The rate of a speed choice: '1' 9600, '2' 19200, '3' 38400, '4' 57600, '5' 115200, else 0.
long loader_speed_rate(char choice);
// "&00Sn" at the present speed (its reply not used), the line reopened at the chosen speed, then
// "&00Sn" again: 1 acknowledged, 0 not, -1 the line could not be reopened.
int loader_set_speed(int port, char choice);

// The announcement "&00D" and, once it is acknowledged, the block's bytes: 1 when they went out, 0
// when the announcement got no acknowledgement. The caller repeats it, bounded.
int send_block(const LoaderBlock& block);

#pragma once
// The serial line to the module network: one port, polled, with XON/XOFF and echo removal.
#include <array>
#include <cstdint>
#include <string>

#include "link/link_state.hpp"

// COM1..COM4 name device paths; defaults /dev/ttyS0..3, set from the command line.
extern std::array<std::string, 4> ComPaths;

inline int& LinkTimedOut = Link.LinkTimedOut;      // the last byte operation timed out
extern int LineEchoes;            // the open found a line that echoes what is sent
inline std::string& PreChars = Link.PreChars;
inline int& TimeoutCount = Link.TimeoutCount;      // outer count of every bounded wait; 2 at start
extern std::string LastOpenError; // why the last open_line failed (busy, absent, refused)

int open_line(int port, long baud, int parity, int data_bits, int stop_bits);
int open_line_8n1(int port, long baud);
void close_line();                // restores the port as it was found
bool line_is_open();
void reset_line_state();          // closes the line, every setting back to its start value (tests)

int send_byte_raw(std::uint8_t b);
int send_byte(std::uint8_t b);
std::uint8_t receive_byte();
// buffer of at least 81 bytes; 1 and a NUL-terminated line, or 0 on time-out.
int receive_line(char* buffer);
int send_command(const char* text);

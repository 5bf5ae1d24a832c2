#pragma once
// A serial line through a serial device server that speaks telnet with COM-PORT-OPTION (RFC 2217,
// "rfc2217:HOST:PORT"): every open sets the server's line to our rate, 8N1, no flow control, and
// waits for its confirmation; RTS follows each command where the server drives it (SET-CONTROL).
// Data bytes 0xFF travel doubled (IAC IAC); the server's telnet commands never reach the caller.
#include <memory>
#include <string>

#include "platform/serial_port.hpp"

namespace platform {

// Bound on each step of the negotiation (the option, then the line settings), in milliseconds.
constexpr int kRfc2217AnswerMs = 2000;

// Null with a reason in `why` when the path is malformed, the server cannot be reached, does not
// speak RFC 2217, refuses it, or does not confirm the rate and 8N1 within the bound.
std::unique_ptr<SerialPort> open_rfc2217_port(const std::string& path, long baud, std::string& why);

}  // namespace platform

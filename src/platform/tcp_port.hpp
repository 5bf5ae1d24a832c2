#pragma once
// A serial line through a serial device server in raw mode ("tcp:HOST:PORT"): bytes pass as they
// are; the server sets the line rate and there is no RTS to drive.
#include <memory>
#include <string>

#include "platform/serial_port.hpp"

namespace platform {

// Bound on connecting, in seconds.
constexpr int kTcpConnectSeconds = 3;

// Null with a reason in `why` when the path is malformed, the host unknown, or the server refuses
// or does not answer within the bound. `baud` is what the server is expected to run at.
std::unique_ptr<SerialPort> open_tcp_port(const std::string& path, long baud, std::string& why);

}  // namespace platform

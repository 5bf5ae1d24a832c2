#pragma once
// A serial line through a serial device server in raw mode ("tcp:HOST:PORT"): bytes pass as they
// are; the server sets the line rate and there is no RTS to drive.
#include <memory>
#include <string>

#include "platform/fd_stream.hpp"
#include "platform/serial_port.hpp"

namespace platform {

// Bound on connecting, in seconds.
constexpr int kTcpConnectSeconds = 3;

// Null with a reason in `why` when the path is malformed, the host unknown, or the server refuses
// or does not answer within the bound. `baud` is what the server is expected to run at.
std::unique_ptr<SerialPort> open_tcp_port(const std::string& path, long baud, std::string& why);

// The connection to "SCHEME:HOST:PORT" within kTcpConnectSeconds: a non-blocking socket with
// TCP_NODELAY, or -1 with the reason in `why`. `where` gets "HOST:PORT" for messages.
// A server's UART sends what it got at the line rate, after the bytes before it: `line_free_at` is when
// the last byte handed over has left it. True once the socket's queue is empty and that time passed.
bool drain_server_line(FdStream& stream, Nanos line_free_at, Nanos deadline);

int connect_server(const std::string& path, const std::string& scheme, std::string& where, std::string& why);

}  // namespace platform

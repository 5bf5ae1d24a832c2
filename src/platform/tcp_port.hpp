#pragma once
// A serial line through a serial device server in raw mode ("tcp:HOST:PORT"): bytes pass as they
// are; the server sets the line rate and there is no RTS to drive.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/fd_stream.hpp"
#include "platform/serial_port.hpp"

namespace platform {

// Bound on connecting, in seconds.
constexpr int kTcpConnectSeconds = 3;

// Null with a reason in `why` when the path is malformed, the host unknown, or the server refuses
// or does not answer within the bound. `baud` is what the server is expected to run at.
std::unique_ptr<SerialPort> open_tcp_port(const std::string& path, long baud, std::string& why);

// What goes to a serial device server, gathered so that a command or a block leaves in one write:
// a segment per byte costs the server a wake-up per byte and each one meets the delayed
// acknowledgements of TCP. The bytes go once the line driver drains the line, waits for an answer
// or lowers RTS. The server's UART then sends the data bytes at the line rate.
class ServerOutput {
public:
    explicit ServerOutput(long baud) : byte_time_(byte_nanos(baud)) {}
    // One data byte for the server's line; `escaped`: written twice (telnet's IAC IAC).
    void data(std::uint8_t b, bool escaped = false);
    // Bytes for the server itself (telnet commands): no line time.
    void control(std::initializer_list<std::uint8_t> bytes);
    void control(std::uint8_t b) { pending_.push_back(b); }
    bool empty() const { return pending_.empty(); }
    // Everything gathered, in one write; false when it could not all go by the deadline.
    bool flush(FdStream& stream, Nanos deadline);
    // flush, then true once the socket's queue is empty and the server's line has sent the last data
    // byte (its byte times after the bytes before it), false at the deadline.
    bool drain(FdStream& stream, Nanos deadline);

private:
    Nanos byte_time_;
    std::vector<std::uint8_t> pending_;
    long pending_data_ = 0;
    Nanos line_free_at_ = 0;  // when the server's UART has sent the last data byte handed over
};

// The connection to "SCHEME:HOST:PORT" within kTcpConnectSeconds: a non-blocking socket with
// TCP_NODELAY, or -1 with the reason in `why`. `where` gets "HOST:PORT" for messages.
int connect_server(const std::string& path, const std::string& scheme, std::string& where, std::string& why);

}  // namespace platform

#pragma once
// What a port path names: a termios device, a TCP serial server (raw or RFC 2217) or the simulated network.
#include <string>

namespace platform {

enum class PortKind { Termios, Tcp, Rfc2217, Sim };

// "sim" and "sim:FILE" are the simulated network, "tcp:HOST:PORT" a serial device server in raw mode,
// "rfc2217:HOST:PORT" one that follows the line rate we ask for; anything else a device path.
PortKind port_kind(const std::string& path);

// "tcp:HOST:PORT" (HOST may be "[v6 address]"); false with a reason in `why` when malformed.
bool parse_tcp_path(const std::string& path, std::string& host, int& port, std::string& why);
// "SCHEME:HOST:PORT" for the scheme given ("tcp", "rfc2217"), same rules.
bool parse_server_path(const std::string& path, const std::string& scheme, std::string& host, int& port,
                       std::string& why);

// "sim" -> "" (the built-in network), "sim:FILE" -> FILE.
std::string sim_file_of(const std::string& path);

}  // namespace platform

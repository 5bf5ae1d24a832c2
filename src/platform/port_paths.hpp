#pragma once
// What a port path names: a termios device, a TCP serial server or the simulated network.
#include <string>

namespace platform {

enum class PortKind { Termios, Tcp, Sim };

// "sim" and "sim:FILE" are the simulated network, "tcp:HOST:PORT" a serial device server, anything
// else a device path.
PortKind port_kind(const std::string& path);

// "tcp:HOST:PORT" (HOST may be "[v6 address]"); false with a reason in `why` when malformed.
bool parse_tcp_path(const std::string& path, std::string& host, int& port, std::string& why);

// "sim" -> "" (the built-in network), "sim:FILE" -> FILE.
std::string sim_file_of(const std::string& path);

}  // namespace platform

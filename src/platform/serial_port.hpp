#pragma once
// One serial line to the module network, whatever carries it: a termios device, a TCP serial
// server or the simulated network. Every operation that can wait takes a deadline.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace platform {

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Hand one byte to the transmitter once it has room; false at the deadline.
    virtual bool write_byte(std::uint8_t b, Nanos deadline) = 0;
    virtual bool byte_waiting() = 0;            // never blocks
    virtual int read_byte(Nanos deadline) = 0;  // the byte, or -1 at the deadline
    // The line reported itself gone (a hang-up, a device unplugged, a connection closed): it stays
    // silent until it is opened again. What it said, for the user.
    virtual bool gone() const { return false; }
    virtual std::string gone_reason() const { return ""; }
    virtual void set_rts(bool on) = 0;       // nothing where the line has no modem control
    virtual bool drain(Nanos deadline) = 0;  // true once the last bit has left
    virtual long baud() const = 0;
    virtual std::string describe() const = 0;  // for the trace
    // What the open found, one fact a line ("no modem control (pty): no RTS", "kernel RS-485 mode", ...).
    virtual std::vector<std::string> open_notes() const { return {}; }
};

// Opens a line by its path ("/dev/ttyUSB0", "tcp:HOST:PORT", "sim", "sim:FILE") at a rate, 8N1.
// Null with a reason in `why` when the line cannot be opened (absent, busy, refused).
using PortOpener = std::function<std::unique_ptr<SerialPort>(const std::string& path, long baud, std::string& why)>;

void set_port_opener(PortOpener opener);
std::unique_ptr<SerialPort> open_port(const std::string& path, long baud, std::string& why);

}  // namespace platform

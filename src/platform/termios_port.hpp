#pragma once
// A serial line on a termios device: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, a pty slave.
#include <memory>
#include <string>

#include "platform/serial_port.hpp"

namespace platform {

// Opens `path` for exclusive use, raw 8N1 at `baud` (1200 to 115200), without kernel flow control.
// The device's own settings are put back when the port is destroyed and on every way out of the
// program. Null with a reason in `why` when the device is absent, busy, not a tty or refused.
std::unique_ptr<SerialPort> open_termios_port(const std::string& path, long baud, std::string& why);

// The udev rule that keeps FTDI adapters at 1 ms latency.
extern const char* const kFtdiLatencyRule;

}  // namespace platform

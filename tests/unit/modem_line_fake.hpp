#pragma once
// A serial device's modem lines and RS-485 setting, faked under a real pty: the test executable is
// linked with ioctl and write wrapped (-Wl,--wrap), so a port on the pty's slave sees modem control
// where a pty has none, and the test sees every modem-line request in order with the bytes written.
// Without a fake installed both calls go straight to the C library.
#include <sys/types.h>
#include <string>
#include <vector>

namespace modemfake {

struct Device {
    dev_t rdev = 0;              // the pty slave the fake stands in for
    int modem_bits = 0;          // TIOCMGET's answer; RTS changes with TIOCMBIS/TIOCMBIC/TIOCMSET
    bool has_rs485 = false;      // TIOCGRS485 answers (else ENOTTY, as a pty)
    bool rs485_enabled = false;  // ... and reports SER_RS485_ENABLED
    // In order: "RTS+", "RTS-" (TIOCMBIS/TIOCMBIC of RTS), "MSET" (TIOCMSET), "OUTQ" (a drain's
    // queue test), "RS485-SET", and "w:" followed by each byte written.
    std::vector<std::string> events;
};

// Fakes the device of the pty slave at `path` until uninstall(); the returned device can be read and
// changed by the test.
Device& install(const std::string& path);
void uninstall();

}  // namespace modemfake

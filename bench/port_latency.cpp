// Round trip of one byte through a pty pair via the termios port: the port writes, an echo thread on
// the master sends it back, the port reads it. Prints the median and spread over 1000 trips.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/clock.hpp"
#include "platform/exit_guard.hpp"
#include "platform/termios_port.hpp"

// Used only while the exit guard is not in the library: a bench has nothing to restore on a signal.
int main()
{
    int master = -1, slave = -1;
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    std::string why;
    auto port = platform::open_termios_port(name, 115200, why);
    if (!port) {
        std::fprintf(stderr, "%s: %s\n", name, why.c_str());
        return 1;
    }
    std::thread echo([master] {
        unsigned char b;
        while (read(master, &b, 1) == 1)
            if (write(master, &b, 1) != 1) break;
    });

    constexpr int kTrips = 1000;
    std::vector<double> us;
    int lost = 0;
    for (int i = 0; i < kTrips; ++i) {
        const platform::Nanos t0 = platform::clock().now();
        const auto b = std::uint8_t(i);
        if (!port->write_byte(b, t0 + 1'000'000'000) || port->read_byte(t0 + 1'000'000'000) != b) {
            ++lost;
            continue;
        }
        us.push_back(double(platform::clock().now() - t0) / 1000.0);
    }
    port.reset();
    close(slave);  // the echo thread's read ends
    echo.join();
    close(master);

    if (us.empty()) {
        std::printf("pty round trip: every trip lost\n");
        return 1;
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, std::size_t(q * double(us.size())))]; };
    std::printf("pty round trip of one byte through the termios port (%zu trips, %d lost)\n", us.size(), lost);
    std::printf("  median %.1f us   p90 %.1f us   p99 %.1f us   min %.1f us   max %.1f us\n", at(0.5), at(0.9),
                at(0.99), us.front(), us.back());
    std::printf("  one byte at 115200 baud on a wire takes 86.8 us\n");
    return 0;
}

#pragma once
// A pseudo-terminal for tests of the terminal pieces: the program's side is the slave, the test
// types into and reads from the master.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

struct PtyPair {
    int master = -1, slave = -1;
    char name[128] = {};

    explicit PtyPair(int cols = 80, int rows = 25)
    {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        if (openpty(&master, &slave, name, nullptr, &ws) != 0) master = slave = -1;
    }
    ~PtyPair()
    {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    bool ok() const { return master >= 0; }

    void type(std::string_view s) const { (void)!write(master, s.data(), s.size()); }
    void resize(int cols, int rows) const
    {
        winsize ws{};
        ws.ws_col = static_cast<unsigned short>(cols);
        ws.ws_row = static_cast<unsigned short>(rows);
        ioctl(master, TIOCSWINSZ, &ws);
    }
    // Everything the terminal was sent, once nothing more came for 50 ms (at most 2 s in all).
    std::string output() const
    {
        std::string got;
        for (int rounds = 0; rounds < 40; ++rounds) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) break;
            char buf[4096];
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, std::size_t(n));
        }
        return got;
    }
};

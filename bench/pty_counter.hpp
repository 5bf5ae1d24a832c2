#pragma once
// Counts the bytes a terminal is sent: a pty of 80 x 25 whose master side a thread reads.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace bench {

struct PtyCounter {
    int master = -1, slave = -1;
    char name[128] = {};
    std::atomic<long> bytes{0};
    std::atomic<bool> stop{false};
    std::thread reader;

    bool open()
    {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&master, &slave, name, nullptr, &ws) != 0) return false;
        reader = std::thread([this] {
            char buf[4096];
            while (!stop) {
                pollfd p{master, POLLIN, 0};
                if (poll(&p, 1, 50) <= 0) continue;
                const ssize_t n = read(master, buf, sizeof buf);
                if (n > 0) bytes += n;
            }
        });
        return true;
    }
    // The count once the terminal has been quiet for 100 ms of real time (at most 3 s).
    long settled()
    {
        long last = -1;
        for (int i = 0; i < 30; ++i) {
            const long now = bytes;
            if (now == last) return now;
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return bytes;
    }
    ~PtyCounter()
    {
        stop = true;
        if (reader.joinable()) reader.join();
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
};

}  // namespace bench

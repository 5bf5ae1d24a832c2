/*
 * One loop both sends and receives. A pass writes the queued reply bytes that are due, sleeps in
 * ppoll until the next is due or input arrives, then feeds what it read to the network byte by
 * byte. The timed answers join the back of the queue, so the front byte alone sets the sleep.
 */
#include "line_server.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <deque>

#include "platform/clock.hpp"

namespace sim {

namespace {
// A short write goes on from where it stopped and an interrupted one is repeated. False may come
// after part of the bytes has gone out.
bool write_all(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

ServeEnd serve_line(Network& net, int fd, const std::function<long()>& rate, int stop_fd)
{
    std::deque<platform::TimedByte> pending;
    std::vector<platform::TimedByte> out;
    Nanos last_in = 0;
    for (;;) {
        Nanos now = platform::clock().now();
        std::string due;
        while (!pending.empty() && pending.front().at <= now) {
            due.push_back(static_cast<char>(pending.front().byte));
            pending.pop_front();
        }
        if (!due.empty() && !write_all(fd, due)) return ServeEnd::failed;

        pollfd fds[2] = {{fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
        timespec wait{};
        // Left null when no reply waits, so that ppoll sleeps without a time limit.
        timespec* deadline = nullptr;
        if (!pending.empty()) {
            Nanos d = std::max<Nanos>(0, pending.front().at - now);
            wait.tv_sec = d / 1'000'000'000;
            wait.tv_nsec = d % 1'000'000'000;
            deadline = &wait;
        }
        int r = ::ppoll(fds, stop_fd >= 0 ? 2 : 1, deadline, nullptr);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return ServeEnd::failed;
        if (stop_fd >= 0 && fds[1].revents) return ServeEnd::stopped;
        if (!fds[0].revents) continue;

        unsigned char buf[256];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n == 0) return ServeEnd::closed;
        // On Linux a pty master reads EIO once the other side is closed, so this is a normal end.
        if (n < 0) return errno == EIO ? ServeEnd::closed : ServeEnd::failed;
        long baud = rate();
        // Ten bits a byte: 1,041,666 ns at 9600 baud.
        Nanos byte_time = baud > 0 ? 10'000'000'000LL / baud : 0;
        now = platform::clock().now();
        for (ssize_t i = 0; i < n; ++i) {
            // Bytes that came in one read were on the wire one after the other.
            Nanos at = std::max(now, last_in + byte_time);
            last_in = at;
            out.clear();
            net.host_byte(buf[i], at, baud, out);
            pending.insert(pending.end(), out.begin(), out.end());
        }
    }
}

}  // namespace sim

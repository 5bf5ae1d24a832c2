#include "platform/fd_stream.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <ctime>

namespace platform {

short wait_fd(int fd, short events, Nanos deadline)
{
    for (;;) {
        // A deadline already past gives a zero timeout, so the descriptor is still looked at once.
        // After EINTR the rest is worked out anew.
        const Nanos left = std::max<Nanos>(0, deadline - clock().now());
        timespec ts{};
        ts.tv_sec = left / 1'000'000'000;
        ts.tv_nsec = left % 1'000'000'000;
        pollfd p{fd, events, 0};
        const int r = ppoll(&p, 1, &ts, nullptr);
        if (r > 0) return p.revents;
        if (r == 0) {
            // A virtual clock does not move while ppoll waits, so it is put to the deadline that
            // has now run out.
            if (clock().is_virtual()) clock().sleep_until(deadline);
            return 0;
        }
        if (errno != EINTR) return POLLERR;
    }
}

bool wait_queue_empty(int fd, unsigned long request, Nanos per_byte, Nanos deadline)
{
    for (;;) {
        int queued = 0;
        if (ioctl(fd, request, &queued) != 0) return false;
        if (queued <= 0) return true;
        const Nanos now = clock().now();
        if (now >= deadline) return false;
        // Sleeps for about as long as the queue needs to drain, then asks again: 10 bytes at 9600
        // baud give some 10.4 ms.
        clock().sleep_until(std::min(deadline, now + Nanos(queued) * per_byte));
    }
}

// Counts ten bits a byte, as with a start bit, eight data bits and a stop bit: 9600 baud gives
// 1,041,666 ns. A rate of zero or less counts as 1 ms.
Nanos byte_nanos(long baud) { return baud > 0 ? 10'000'000'000LL / baud : 1'000'000; }

FdStream::FdStream(int fd, Kind kind, std::string hangup_reason)
    : fd_(fd), kind_(kind), hangup_reason_(std::move(hangup_reason))
{}

FdStream::Fill FdStream::fill()
{
    head_ = tail_ = 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
        if (n > 0) {
            tail_ = std::size_t(n);
            if (kind_ == Kind::Socket) ack_now();
            return Fill::Got;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Fill::Nothing;
        // End of stream (a socket's peer closed, a tty hung up) or a device error such as EIO.
        return Fill::HungUp;
    }
}

// A serial device server sends a reply as the bytes come off its line, often in two pieces; with
// Nagle's algorithm it holds the second until the first is acknowledged, and a host that has just
// sent a command delays its acknowledgement for 40 ms and more, hoping to send one with data. So
// what was read is acknowledged at once (the kernel leaves quick-ack mode again by itself).
void FdStream::ack_now()
{
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
}

// Waits out the deadline, so a dead line takes the caller as long as a silent one and a retry loop
// does not spin.
void FdStream::hang_up(Nanos deadline)
{
    hung_up_ = true;
    clock().sleep_until(deadline);
}

bool FdStream::waiting()
{
    if (head_ < tail_) return true;
    if (hung_up_) return false;
    if (wait_fd(fd_, POLLIN, 0) == 0) return false;  // a past deadline: one look
    // Sets the flag without hang_up, because this check must not sleep.
    if (fill() == Fill::HungUp) hung_up_ = true;
    return head_ < tail_;
}

int FdStream::read(Nanos deadline)
{
    for (;;) {
        if (head_ < tail_) return buf_[head_++];
        if (hung_up_) {
            clock().sleep_until(deadline);
            return -1;
        }
        const short ev = wait_fd(fd_, POLLIN, deadline);
        if (ev == 0) return -1;
        switch (fill()) {
        case Fill::Got: break;
        case Fill::HungUp: hang_up(deadline); return -1;
        case Fill::Nothing:
            // Readable but nothing came: a hang-up shows as POLLHUP; otherwise look again.
            if (ev & (POLLHUP | POLLERR | POLLNVAL)) {
                hang_up(deadline);
                return -1;
            }
            break;
        }
    }
}

bool FdStream::write(std::uint8_t b, Nanos deadline) { return write(&b, 1, deadline); }

bool FdStream::write(const std::uint8_t* bytes, std::size_t count, Nanos deadline)
{
    std::size_t done = 0;
    while (done < count) {
        if (hung_up_) {
            clock().sleep_until(deadline);
            return false;
        }
        const std::size_t left = count - done;
        const ssize_t n =
            kind_ == Kind::Socket ? ::send(fd_, bytes + done, left, MSG_NOSIGNAL) : ::write(fd_, bytes + done, left);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const short ev = wait_fd(fd_, POLLOUT, deadline);
            if (ev == 0) return false;
            if ((ev & POLLOUT) == 0 && (ev & (POLLHUP | POLLERR | POLLNVAL))) hang_up(deadline);
            continue;
        }
        hang_up(deadline);
    }
    return true;
}

}  // namespace platform

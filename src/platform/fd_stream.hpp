#pragma once
// Byte I/O on a non-blocking descriptor (a tty or a socket) with deadlines on platform::clock():
// every wait is a ppoll for the time left, never a spin. A line that hangs up reads and writes as a
// silent one until the deadline, so a caller sees it as a module that does not answer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.hpp"

namespace platform {

// ppoll for `events` until the deadline: the revents, or 0 at the deadline (a deadline already past
// is one look). A virtual clock is moved to the deadline when the wait runs out.
short wait_fd(int fd, short events, Nanos deadline);

// While ioctl(fd, request) reports bytes still queued for sending, sleeps the time they take at
// `per_byte` each; true once it reports none, false at the deadline or when it fails.
bool wait_queue_empty(int fd, unsigned long request, Nanos per_byte, Nanos deadline);

// Ten bit times of 8N1 at `baud`.
Nanos byte_nanos(long baud);

class FdStream {
public:
    enum class Kind { Tty, Socket };
    FdStream(int fd, Kind kind, std::string hangup_reason);

    bool waiting();                              // never blocks
    int read(Nanos deadline);                    // the byte, or -1 at the deadline
    bool write(std::uint8_t b, Nanos deadline);  // false at the deadline
    // All the bytes, in as few writes as the descriptor takes them; false at the deadline.
    bool write(const std::uint8_t* bytes, std::size_t count, Nanos deadline);
    void discard_input() { head_ = tail_ = 0; }

    int fd() const { return fd_; }
    bool hung_up() const { return hung_up_; }
    const std::string& hangup_reason() const { return hangup_reason_; }

private:
    enum class Fill { Got, Nothing, HungUp };
    Fill fill();  // one non-blocking read into the empty buffer
    void ack_now();
    void hang_up(Nanos deadline);

    int fd_;
    Kind kind_;
    std::string hangup_reason_;
    bool hung_up_ = false;
    std::array<std::uint8_t, 512> buf_{};
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

}  // namespace platform

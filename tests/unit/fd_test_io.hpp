#pragma once
// The far end of a port under test: a pty master or a socket, read and written with short bounds.
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.hpp"

namespace fdtest {

// Up to `n` bytes, or what came before `ms` milliseconds passed.
inline std::vector<std::uint8_t> read_bytes(int fd, std::size_t n, int ms = 300)
{
    std::vector<std::uint8_t> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.size() < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
        std::uint8_t buf[4096];
        const ssize_t r = read(fd, buf, std::min(sizeof buf, n - got.size()));
        if (r <= 0) break;
        got.insert(got.end(), buf, buf + r);
    }
    return got;
}

inline bool write_all(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t r = write(fd, bytes.data() + done, bytes.size() - done);
        if (r <= 0) return false;
        done += std::size_t(r);
    }
    return true;
}

inline std::vector<std::uint8_t> every_byte()
{
    std::vector<std::uint8_t> v;
    for (int i = 0; i < 256; ++i) v.push_back(std::uint8_t(i));
    return v;
}

inline platform::Nanos ms_from_now(int ms) { return platform::clock().now() + platform::Nanos(ms) * 1'000'000; }

// All port bytes until the deadline, as the line driver reads a reply.
template <class Port>
std::vector<std::uint8_t> read_port(Port& port, std::size_t n, int ms = 300)
{
    std::vector<std::uint8_t> got;
    const platform::Nanos deadline = ms_from_now(ms);
    while (got.size() < n) {
        const int b = port.read_byte(deadline);
        if (b < 0) break;
        got.push_back(std::uint8_t(b));
    }
    return got;
}

// Data segments a TCP socket has received so far.
inline unsigned data_segments_in(int fd)
{
    tcp_info info{};
    socklen_t len = sizeof info;
    getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len);
    return info.tcpi_data_segs_in;
}

// Everything a TCP socket sent has been acknowledged, or is within `ms` milliseconds.
inline bool acknowledged_within(int fd, int ms)
{
    for (int i = 0;; ++i) {
        tcp_info info{};
        socklen_t len = sizeof info;
        getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len);
        if (info.tcpi_unacked == 0) return true;
        if (i >= ms) return false;
        usleep(1000);
    }
}

inline bool has_note(const std::vector<std::string>& notes, const std::string& part)
{
    for (const auto& n : notes)
        if (n.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace fdtest

#pragma once
// Talking to a simulated network byte by byte on a virtual time line, as the host's port would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network.hpp"
#include "network_file.hpp"

namespace simtest {

// Checksum digits worked out here, apart from the simulator's own.
inline std::string with_sum(const std::string& text)
{
    unsigned s = 0;
    for (unsigned char c : text) s += c;
    static const char* hex = "0123456789ABCDEF";
    return text + hex[(s >> 4) & 15] + hex[s & 15];
}

inline std::unique_ptr<sim::Network> network(const std::string& text)
{
    std::string why;
    auto net = sim::parse_network(text, why);
    EXPECT_TRUE(net) << why;
    return net;
}

struct Wire {
    explicit Wire(sim::Network& n) : net(n) {}
    sim::Network& net;
    long baud = 9600;
    sim::Nanos now = 1'000'000'000;        // one second into the day
    std::vector<platform::TimedByte> got;  // what the last send brought back, with times
    sim::Nanos cr_at = 0;                  // when the last byte sent had arrived

    sim::Nanos byte_time() const { return 10'000'000'000LL / baud; }

    // Sends the bytes one after the other and returns what comes back; the time then moves past it.
    std::string send(const std::string& bytes)
    {
        got.clear();
        for (unsigned char c : bytes) {
            now += byte_time();
            net.host_byte(c, now, baud, got);
        }
        cr_at = now;
        std::string r;
        for (const auto& b : got) {
            r.push_back(static_cast<char>(b.byte));
            now = std::max(now, b.at);
        }
        return r;
    }
    std::string ask(const std::string& command) { return send(command + "\r"); }
    std::string ask_checked(const std::string& command) { return send(with_sum(command) + "\r"); }
    void wait(sim::Nanos d) { now += d; }
};

}  // namespace simtest

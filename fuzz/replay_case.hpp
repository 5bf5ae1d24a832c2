#pragma once
// What every fuzz case starts with: a peer that gives the input back as the far end's reply to each
// command, a virtual clock, and the input's first byte as the settings (echo, checksum).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "platform/line_peer.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"

namespace linkfuzz {

// Answers every CR with the same bytes, optionally echoing what it is sent.
class ReplayPeer final : public platform::LinePeer {
public:
    std::string bytes;
    bool echo = false;
    void host_byte(std::uint8_t b, platform::Nanos at, long baud, std::vector<platform::TimedByte>& out) override
    {
        if (echo) out.push_back({at, b});
        if (b != '\r') return;
        const platform::Nanos t = platform::wire_time(1, baud);
        platform::Nanos when = at + 500'000;
        for (char c : bytes) out.push_back({when += t, std::uint8_t(c)});
    }
};

// Something a fuzz case found that must never happen; aborts so that any driver notices.
inline void require(bool ok)
{
    if (!ok) __builtin_trap();
}

inline void status_ok()
{
    require(Link.CommStatus == CommOk || Link.CommStatus == CommNoReply || Link.CommStatus == CommBadReply);
}

inline ReplayPeer& replay_peer()
{
    static ReplayPeer peer;
    return peer;
}

// The checksum flag the case runs under (bit 1).
inline int checksum_of_case(std::uint8_t flags) { return (flags >> 1) & 1; }

// Sets up one case from a non-empty input and returns its first byte: bit 0 echo, bit 1 checksum
// (the body runs under checksum_of_case); the other bits are the case's own. The rest of the input
// is the reply. The line is not opened yet.

inline std::uint8_t begin_case(const std::uint8_t* data, std::size_t size)
{
    static platform::VirtualClock clock;
    platform::set_clock(&clock);
    platform::set_port_opener(
        [](const std::string&, long baud, std::string&) { return platform::make_sim_port(replay_peer(), baud); });
    const std::uint8_t flags = data[0];
    replay_peer().bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    replay_peer().echo = (flags & 0x01) != 0;
    reset_link_state();
    clear_module_table();
    return flags;
}

}  // namespace linkfuzz

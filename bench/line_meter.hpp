#pragma once
// A line peer between the program and a simulated network that counts what crosses the wire.
#include <cstdint>
#include <vector>

#include "link/link_state.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network.hpp"
#include "platform/line_peer.hpp"
#include "platform/sim_port.hpp"

namespace bench {

// Counts what crosses the wire, both ways: bytes each way and commands (CRs).
class Meter final : public platform::LinePeer {
public:
    sim::Network* net = nullptr;
    long host_bytes = 0, module_bytes = 0, commands = 0;
    void host_byte(std::uint8_t b, platform::Nanos at, long baud, std::vector<platform::TimedByte>& out) override
    {
        ++host_bytes;
        commands += b == '\r';
        const std::size_t before = out.size();
        if (net) net->host_byte(b, at, baud, out);
        module_bytes += long(out.size() - before);
    }
    void rts_changed(bool on, platform::Nanos at) override
    {
        if (net) net->rts_changed(on, at);
    }
    void reset() { host_bytes = module_bytes = commands = 0; }
};

// What a search's lower bound is made of, between the port and the network: the wire time of every
// byte, the full time-out of every command nobody answers, and the turnarounds of those answered.
class BoundMeter final : public platform::LinePeer {
public:
    explicit BoundMeter(sim::Network& net) : net_(net) {}

    void host_byte(std::uint8_t b, platform::Nanos at, long baud, std::vector<platform::TimedByte>& out) override
    {
        const std::size_t before = out.size();
        net_.host_byte(b, at, baud, out);
        bytes += 1 + long(out.size() - before);
        wire += platform::wire_time(1 + long(out.size() - before), baud);
        if (b == '\r') {
            ++commands;
            if (out.size() == before) {
                ++unanswered;
                timeouts += (platform::Nanos(Program.LoopsPerTick) + 1) * (platform::Nanos(Link.TimeoutCount) + 1) *
                            platform::kPollNanos;
            } else {
                turnaround += net_.turnaround;
            }
        }
    }
    void rts_changed(bool on, platform::Nanos at) override { net_.rts_changed(on, at); }
    void reset()
    {
        bytes = commands = unanswered = 0;
        wire = timeouts = turnaround = 0;
    }

    long bytes = 0, commands = 0, unanswered = 0;
    platform::Nanos wire = 0, timeouts = 0, turnaround = 0;

private:
    sim::Network& net_;
};

}  // namespace bench

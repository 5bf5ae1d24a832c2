#pragma once
// A line peer between the program and a simulated network that counts what crosses the wire.
#include <cstdint>
#include <vector>

#include "network.hpp"
#include "platform/line_peer.hpp"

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

}  // namespace bench

#pragma once
// The far end of a simulated line: what answers the bytes the program sends.
#include <cstdint>
#include <vector>

#include "platform/clock.hpp"

namespace platform {

struct TimedByte {
    Nanos at;  // when the byte has fully arrived at the program's end
    std::uint8_t byte;
};

class LinePeer {
public:
    virtual ~LinePeer() = default;
    // A byte from the program finished arriving at `at`, sent at `baud`. Bytes the peer sends back go
    // into `out`, with arrival times that do not decrease and are not before `at`.
    virtual void host_byte(std::uint8_t b, Nanos at, long baud, std::vector<TimedByte>& out) = 0;
    virtual void rts_changed(bool on, Nanos at) {}
};

}  // namespace platform

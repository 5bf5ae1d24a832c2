#pragma once
// A serial line whose far end is a LinePeer, timed on platform::clock(): ten bit times per byte,
// a one-byte holding register in front of the shift register, replies delivered at their arrival times.
#include <memory>

#include "platform/line_peer.hpp"
#include "platform/serial_port.hpp"

namespace platform {

// The peer must outlive the port.
std::unique_ptr<SerialPort> make_sim_port(LinePeer& peer, long baud);

// Wire time of n bytes at a rate: ten bit times each (start, eight data bits, stop).
inline Nanos wire_time(long bytes, long baud) { return baud > 0 ? bytes * 10 * 1'000'000'000LL / baud : 0; }

}  // namespace platform

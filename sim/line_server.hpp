#pragma once
// Serving a network in real time on a descriptor (a pty master, a TCP connection): host bytes are
// timed on the clock as they arrive, replies are written when their last bit would have arrived.
#include <functional>

#include "network.hpp"

namespace sim {

enum class ServeEnd { stopped, closed, failed };

// Runs until `stop_fd` is readable (stopped), the far end closes (closed) or an error (failed).
// `rate` gives the line's baud rate as the host set it, asked for every byte.
ServeEnd serve_line(Network& net, int fd, const std::function<long()>& rate, int stop_fd);

}  // namespace sim

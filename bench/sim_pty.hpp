#pragma once
// tavo-sim serving a network file on a pty, for the benchmarks that talk to it over a real tty:
// started with its output in a file, and waited for until it says "ready".
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.hpp"

namespace bench {

inline std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts `sim_path --pty PTY --network NETWORK` with its output in `out`; true once it is ready
// (within ten seconds), else false with the reason.
inline bool start_sim_on_pty(Child& sim, const std::string& sim_path, const std::string& network,
                             const std::string& pty, const std::string& out, std::string& why)
{
    const bool started = sim.start({sim_path, "--pty", pty, "--network", network}, [&] {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) ::_exit(126);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::close(fd);
    }, why);
    if (!started) return false;
    const platform::Nanos deadline = platform::clock().now() + seconds(10);
    for (;;) {
        if (file_text(out).find("ready") != std::string::npos) return true;
        int status = 0;
        if (platform::clock().now() >= deadline || sim.wait_exit(platform::clock().now(), status)) break;
        platform::clock().sleep_until(std::min(deadline, platform::clock().now() + 20'000'000));
    }
    why = "tavo-sim did not get ready within 10 s: " + file_text(out);
    return false;
}

}  // namespace bench

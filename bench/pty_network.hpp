#pragma once
// The start most pty benches share: tavo-sim (beside the bench, or the path given as its argument)
// serving a network on a pty in a directory of the bench's own, and COM1 on that pty through the
// program's termios port, as --com1 PATH opens it.
#include <unistd.h>

#include <fstream>
#include <string>

#include "child_process.hpp"
#include "link/line.hpp"
#include "platform/serial_port.hpp"
#include "platform/termios_port.hpp"

namespace bench {

struct PtyNetwork {
    TempDir dir;
    Child sim;
    std::string pty;

    // False with the reason in `why`.
    bool start(int argc, char** argv, const std::string& network, std::string& why)
    {
        const std::string sim_path = build_program(argc, argv, "tavo-sim");
        if (::access(sim_path.c_str(), X_OK) != 0) {
            why = "no tavo-sim at " + sim_path + " (give its path)";
            return false;
        }
        if (!dir.ok()) {
            why = "cannot make a temporary directory";
            return false;
        }
        const std::string file = dir.path() + "/bench.net";
        pty = dir.path() + "/ttySIM";
        std::ofstream(file) << network;
        if (!start_sim(sim, sim_path, {"--pty", pty, "--network", file}, dir.path() + "/sim.out", why)) return false;
        platform::set_port_opener([](const std::string& path, long baud, std::string& reason) {
            return platform::open_termios_port(path, baud, reason);
        });
        Link.ComPaths[0] = pty;
        return true;
    }
};

}  // namespace bench

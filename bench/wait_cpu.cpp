// CPU time spent while waiting about 2 s of real time for a reply that never comes.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "cpu_time.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "platform/line_peer.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"

namespace {

class Nobody final : public platform::LinePeer {
public:
    void host_byte(std::uint8_t, platform::Nanos, long, std::vector<platform::TimedByte>&) override {}
};

}  // namespace

int main()
{
    Nobody nobody;
    platform::set_port_opener(
        [&](const std::string&, long baud, std::string&) { return platform::make_sim_port(nobody, baud); });
    calibrate_loop_speed();  // real time
    if (const ScopedTimeout open_wait(0); !open_line_8n1(0, 9600)) return 1;
    // (LoopsPerTick + 1) polls make about 6 ms: choose the count that makes about 2 s
    const ScopedTimeout timeout(int(2e9 / ((double(Program.LoopsPerTick) + 1) * double(platform::kPollNanos))) - 1);
    char buf[kCommandBuffer] = "$012\r";
    const double cpu0 = cpu_seconds();
    const auto wall0 = std::chrono::steady_clock::now();
    transact(buf);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = cpu_seconds() - cpu0;
    std::printf("wait for no reply: TimeoutCount %d, wall %.3f s, cpu %.4f s, cpu/wall %.3f %%, CommStatus %d\n",
                Link.TimeoutCount, wall, cpu, 100.0 * cpu / wall, Link.CommStatus);
    close_line();
    platform::set_port_opener({});
    return 0;
}

// One transaction's time on the virtual clock against its pure wire time (command and reply bytes at
// ten bit times each), at 9600 and 115200 baud over the simulated port.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/clock.hpp"
#include "platform/line_peer.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"

namespace {

constexpr platform::Nanos kTurnaround = 500'000;  // the module's time between the CR and its reply
const std::string kCommand = "$012\r";
const std::string kReply = "!01080600\r";

class Module final : public platform::LinePeer {
public:
    // Answers any command once its CR arrives, without looking at the text. Reply bytes are
    // stamped one byte time apart after the turnaround: at 9600 baud the first falls about 1.54 ms
    // after the CR and the tenth about 10.92 ms.
    void host_byte(std::uint8_t b, platform::Nanos at, long baud, std::vector<platform::TimedByte>& out) override
    {
        if (b != '\r') return;
        platform::Nanos t = at + kTurnaround;
        for (char c : kReply) out.push_back({t += platform::wire_time(1, baud), std::uint8_t(c)});
    }
};

}  // namespace

int main()
{
    platform::VirtualClock clock;
    // Installed before calibrate_loop_speed(), so that calibration and transactions run on the
    // same virtual time.
    platform::set_clock(&clock);
    Module module;
    platform::set_port_opener(
        [&](const std::string&, long baud, std::string&) { return platform::make_sim_port(module, baud); });
    calibrate_loop_speed();
    std::printf("transaction overhead: %s -> %s, module turnaround %.1f ms, Program.LoopsPerTick %d\n", "$012",
                "!01080600", double(kTurnaround) / 1e6, Program.LoopsPerTick);
    std::printf("%8s %12s %12s %8s %14s\n", "baud", "wire ms", "total ms", "ratio", "cpu us/trans");
    for (long baud : {9600L, 115200L}) {
        if (!open_line_8n1(0, baud)) return 1;
        const int rounds = 2000;
        platform::Nanos total = 0;
        const auto cpu0 = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            // transact() gets a writable buffer, so each round starts from a fresh copy. The zero
            // fill supplies the terminator that memcpy leaves out.
            char buf[kCommandBuffer] = {};
            std::memcpy(buf, kCommand.data(), kCommand.size());
            const platform::Nanos t0 = clock.now();
            transact(buf);
            total += clock.now() - t0;
            if (Link.CommStatus != CommOk) return 1;
            // This pause comes after the total is taken, so it separates rounds without counting
            // as transaction time.
            clock.advance(1'000'000);
        }
        const auto cpu = std::chrono::steady_clock::now() - cpu0;
        // Fifteen bytes make about 15.6 ms at 9600 baud and 1.3 ms at 115200. Turnaround is not
        // included, so it alone adds about 0.03 and 0.38 to the ratios.
        const double wire = double(platform::wire_time(long(kCommand.size() + kReply.size()), baud));
        const double each = double(total) / rounds;
        std::printf("%8ld %12.3f %12.3f %8.2f %14.2f\n", baud, wire / 1e6, each / 1e6, each / wire,
                    std::chrono::duration<double, std::micro>(cpu).count() / rounds);
        close_line();
    }
    // The opener and the clock refer to locals of main, so both are unhooked before those go away.
    platform::set_port_opener({});
    platform::set_clock(nullptr);
    return 0;
}

// A transaction's time over a real kernel tty against its pure wire time (command and reply bytes at
// ten bit times each): tavo-sim serves a pty, the program's own termios port and line driver talk to
// it, at 9600 and at 115200 baud. The simulated module's turnaround is part of every transaction.
//
//   bench_pty_transaction [TAVO-SIM]     default: tavo-sim beside this bench

#include <algorithm>
#include <cstring>
#include <fstream>

#include "child_process.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/serial_port.hpp"
#include "platform/termios_port.hpp"
#include "pty_network.hpp"

using platform::Nanos;

namespace {

constexpr int kRounds = 500;
constexpr int kWarmUp = 5;
constexpr Nanos kSimTurnaround = 1'500'000;  // tavo-sim's time from the CR to its reply

struct Run {
    const char* command;
    long baud;
};
// The network below: the built-in network's 6832 at 0x0A, and one at the top rate.
const Run kRuns[] = {{"$0A2\r", 9600}, {"$0B2\r", 115200}};
const char kNetwork[] =
    "# two +/-10 V inputs, at the lowest usual and the highest rate\n"
    "model=6832 address=0x0A baud=9600\n"
    "model=6832 address=0x0B baud=115200\n";

int fail(const std::string& what)
{
    if (bench::interrupted()) {
        std::fprintf(stderr, "bench_pty_transaction: interrupted\n");
        return 128 + bench::interrupted();
    }
    std::fprintf(stderr, "bench_pty_transaction: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::PtyNetwork line;
    std::string why;
    if (!line.start(argc, argv, kNetwork, why)) return fail(why);
    calibrate_loop_speed();
    // A transaction ends with a pause of one delay unit after the reply: its real length here.
    std::vector<Nanos> pauses;
    for (int i = 0; i < 20; ++i) {
        const Nanos t0 = platform::clock().now();
        delay_units(1);
        pauses.push_back(platform::clock().now() - t0);
    }
    std::sort(pauses.begin(), pauses.end());
    const double pause = double(pauses[pauses.size() / 2]);

    std::printf("transaction over a pty with tavo-sim, %d rounds each, Program.LoopsPerTick %d\n", kRounds,
                Program.LoopsPerTick);
    std::printf("%8s %-6s %-10s %9s %10s %10s %8s %8s %10s %5s\n", "baud", "sent", "reply", "wire ms", "median ms",
                "worst ms", "median", "worst", "beyond ms", "lost");
    int result = 0;
    for (const Run& run : kRuns) {
        if (!open_line_8n1(0, run.baud)) {
            result = fail("cannot open " + line.pty + ": " + Link.LastOpenError);
            break;
        }
        std::vector<Nanos> times;
        int lost = 0;
        std::string reply;
        for (int i = 0; i < kWarmUp + kRounds && !bench::interrupted(); ++i) {
            char buf[kCommandBuffer] = {};
            std::memcpy(buf, run.command, std::strlen(run.command));
            const Nanos t0 = platform::clock().now();
            transact(buf);
            const Nanos t = platform::clock().now() - t0;
            if (Link.CommStatus != CommOk || buf[0] != '!' || std::strncmp(buf + 1, run.command + 1, 2) != 0) {
                ++lost;
                continue;
            }
            reply = buf;
            if (i >= kWarmUp) times.push_back(t);
        }
        close_line();
        if (bench::interrupted()) return fail("");
        if (times.empty()) {
            result = fail(std::string("no reply to ") + std::string(run.command, std::strlen(run.command) - 1) +
                          " at " + std::to_string(run.baud) + " baud");
            break;
        }
        std::sort(times.begin(), times.end());
        const long bytes = long(std::strlen(run.command) + reply.size() + 1);  // the reply's CR too
        const double wire = double(bytes) * 10.0 / double(run.baud) * 1e9;
        const double median = double(times[times.size() / 2]);
        const double worst = double(times.back());
        std::printf("%8ld %-6.*s %-10s %9.3f %10.3f %10.3f %7.2fx %7.2fx %10.3f %5d\n", run.baud,
                    int(std::strlen(run.command) - 1), run.command, reply.c_str(), wire / 1e6, median / 1e6,
                    worst / 1e6, median / wire, worst / wire, (median - wire - double(kSimTurnaround) - pause) / 1e6,
                    lost);
    }
    std::printf("  wire: (command + reply bytes) x 10 bits / baud; median, worst: time / wire\n");
    std::printf("  beyond: median - wire - the module's turnaround (%.3f ms) - the pause after the reply (%.3f ms)\n",
                double(kSimTurnaround) / 1e6, pause / 1e6);
    std::printf(
        "  (tavo-sim takes a command byte as complete when it reads it, so on a pty the command's first\n"
        "  byte costs no wire time: beyond may be about one byte time below zero)\n");
    platform::set_port_opener({});
    return result;
}

// The data logger's transfer over a real kernel tty: records per second into the transfer file against
// the wire-time limit of the record reads (each read's command and reply bytes at ten bit times each),
// as a ratio. tavo-sim serves a 6838M with a mixed memory on a pty, at 9600 and at 115200 baud; the
// program's own termios port, line driver and transfer do the rest.
//
//   bench_logger_transfer [TAVO-SIM]     default: tavo-sim beside this bench
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "child_process.hpp"
#include "link/line.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/serial_port.hpp"
#include "platform/termios_port.hpp"
#include "pty_network.hpp"
#include "setup/logger/logger_transfer.hpp"

using platform::Nanos;

namespace {

struct Run {
    int address;
    long baud;
    unsigned standard, events;  // records in each area
};
// Enough records that the two count reads and the start-up do not weigh.
const Run kRuns[] = {{0x38, 9600, 240, 60}, {0x39, 115200, 2400, 600}};
const char kNetwork[] =
    "# mixed memories, at the lowest usual and the highest rate\n"
    "model=6838M address=0x38 baud=9600 storage=2 records=240 events=60\n"
    "model=6838M address=0x39 baud=115200 storage=2 records=2400 events=600\n";

// A record read: "@AARIIII" and CR out; "!AA", status and value (and the time for an event) and CR back.
constexpr long kCommandBytes = 9;
constexpr long kStandardReplyBytes = 10;
constexpr long kEventReplyBytes = 18;

int fail(const std::string& what)
{
    if (bench::interrupted()) {
        std::fprintf(stderr, "bench_logger_transfer: interrupted\n");
        return 128 + bench::interrupted();
    }
    std::fprintf(stderr, "bench_logger_transfer: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::PtyNetwork line;
    std::string why;
    if (!line.start(argc, argv, kNetwork, why)) return fail(why);
    const bench::TempDir& tmp = line.dir;
    const std::string file = tmp.path() + "/a";
    calibrate_loop_speed();

    std::printf("logger transfer over a pty with tavo-sim, mixed memory, Program.LoopsPerTick %d\n",
                Program.LoopsPerTick);
    std::printf("%8s %8s %10s %12s %12s %8s %8s\n", "baud", "records", "seconds", "records/s", "wire rec/s", "ratio",
                "lost");
    int result = 0;
    for (const Run& run : kRuns) {
        if (!open_line_8n1(0, run.baud)) {
            result = fail("cannot open " + line.pty + ": " + Link.LastOpenError);
            break;
        }
        const Nanos t0 = platform::clock().now();
        const TransferReport r = transfer_logger_records(run.address, 2, file);
        const Nanos t = platform::clock().now() - t0;
        close_line();
        if (bench::interrupted()) return fail("");
        const unsigned records = run.standard + run.events;
        if (r.end != TransferEnd::complete || r.written != records) {
            result = fail("transfer at " + std::to_string(run.baud) + " baud ended after " + std::to_string(r.written) +
                          " of " + std::to_string(records) + " records");
            break;
        }
        // Records the file marks as unread.
        const std::string bytes = bench::file_text(file);
        int lost = 0;
        for (std::size_t at = bytes.find("comm_error"); at != std::string::npos; at = bytes.find("comm_error", at + 1))
            ++lost;
        const double wire = double(run.standard * (kCommandBytes + kStandardReplyBytes) +
                                   run.events * (kCommandBytes + kEventReplyBytes)) *
                            10.0 / double(run.baud);
        const double seconds = double(t) / 1e9;
        const double rate = records / seconds, limit = records / wire;
        std::printf("%8ld %8u %10.3f %12.1f %12.1f %7.2fx %8d\n", run.baud, records, seconds, rate, limit, limit / rate,
                    lost);
    }
    std::printf(
        "  wire rec/s: records / their reads' wire time ((9 + 10 or 18 bytes) x 10 bits / baud);\n"
        "  ratio: wire rec/s over records/s (1.00x would be the line never idle); the count reads, the\n"
        "  module's turnaround and the pause after each reply are in the measured time\n");
    platform::set_port_opener({});
    return result;
}

// One transaction through ser2net in front of tavo-sim's pty, over RFC 2217 against the same over raw
// TCP: the ratio of the medians (goal: at most 1.05). The negotiation is part of the open, not of a
// transaction; what RFC 2217 may add to each is the telnet framing and RTS by SET-CONTROL.
//
//   bench_rfc2217_transaction [TAVO-SIM]     default: tavo-sim beside this bench; ser2net from PATH
#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "child_process.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/timing.hpp"
#include "platform/rfc2217_port.hpp"
#include "platform/serial_port.hpp"
#include "platform/tcp_port.hpp"
#include "ser2net_server.hpp"

using platform::Nanos;

namespace {

constexpr int kRounds = 200;
constexpr int kBlocks = 4;  // raw and RFC 2217 in turn, so that drift on the machine hits both
constexpr char kCommand[] = "$0A2\r";

int fail(const std::string& what)
{
    std::fprintf(stderr, "bench_rfc2217_transaction: %s\n", what.c_str());
    return 1;
}

// The transaction times of kRounds rounds through ser2net with this accepter; empty on failure.
std::vector<Nanos> run_block(const std::string& accepter_prefix, const std::string& scheme, const std::string& pty,
                             const std::string& dir, std::string& why)
{
    int port = 0;
    bench::Child s2n;
    if (!bench::start_ser2net(s2n, accepter_prefix, pty, dir, port, why)) return {};
    Link.ComPaths[0] = scheme + ":127.0.0.1:" + std::to_string(port);
    std::vector<Nanos> times;
    if (!open_line_8n1(0, 9600)) {
        why = "cannot open " + Link.ComPaths[0] + ": " + Link.LastOpenError;
        return {};
    }
    for (int i = 0; i < kRounds + 3 && !bench::interrupted(); ++i) {
        char buf[kCommandBuffer] = {};
        std::memcpy(buf, kCommand, sizeof kCommand - 1);
        const Nanos t0 = platform::clock().now();
        transact(buf);
        const Nanos t = platform::clock().now() - t0;
        if (Link.CommStatus == CommOk && i >= 3) times.push_back(t);
    }
    close_line();
    if (times.empty()) why = "no reply through " + Link.ComPaths[0];
    return times;
}

double median_ms(std::vector<Nanos> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : double(v[v.size() / 2]) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string sim_path = bench::build_program(argc, argv, "tavo-sim");
    if (::access(sim_path.c_str(), X_OK) != 0) return fail("no tavo-sim at " + sim_path + " (give its path)");
    if (::access(bench::kSer2net, X_OK) != 0) return fail("no /usr/sbin/ser2net (scripts/ensure-deps.sh)");
    bench::TempDir tmp;
    if (!tmp.ok()) return fail("cannot make a temporary directory");
    const std::string pty = tmp.path() + "/ttySIM";
    const std::string out = tmp.path() + "/sim.out";
    bench::Child sim;
    std::string why;
    if (!sim.start(
            {sim_path, "--pty", pty},
            [&] {
                const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            },
            why))
        return fail(why);
    if (!bench::wait_for([&] { return bench::file_text(out).find("ready") != std::string::npos; },
                         platform::clock().now() + bench::seconds(10)))
        return fail("tavo-sim did not get ready: " + bench::file_text(out));

    platform::set_port_opener([](const std::string& path, long baud, std::string& reason) {
        return path.rfind("rfc2217:", 0) == 0 ? platform::open_rfc2217_port(path, baud, reason)
                                              : platform::open_tcp_port(path, baud, reason);
    });
    calibrate_loop_speed();
    std::vector<Nanos> raw, rfc;
    for (int block = 0; block < kBlocks && !bench::interrupted(); ++block) {
        const bool over_rfc = block % 2 == 1;
        auto times =
            run_block(over_rfc ? "telnet(rfc2217),tcp," : "tcp,", over_rfc ? "rfc2217" : "tcp", pty, tmp.path(), why);
        if (times.empty()) return fail(why);
        (over_rfc ? rfc : raw).insert((over_rfc ? rfc : raw).end(), times.begin(), times.end());
    }
    if (bench::interrupted()) return fail("interrupted");
    const double r = median_ms(raw), f = median_ms(rfc);
    std::printf("transaction %.*s at 9600 baud through ser2net and tavo-sim's pty, %zu + %zu rounds\n",
                int(sizeof kCommand - 2), kCommand, raw.size(), rfc.size());
    std::printf("  raw tcp:  median %.3f ms\n  rfc2217:  median %.3f ms\n  ratio rfc2217 / raw: %.3f (goal <= 1.05)\n",
                r, f, f / r);
    platform::set_port_opener({});
    return 0;
}

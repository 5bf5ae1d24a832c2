// A whole firmware download over a real kernel tty: tavo-sim serves a 7800 in its loader on a pty, the
// program's termios port and loader protocol send both images at each offered speed; then the same
// through ser2net's RFC 2217 accepter in front of the pty, where every speed change is negotiated. The time is set
// against the wire time of every byte both ways, the loader's turnaround before each reply and the
// pauses the procedure itself makes. ser2net runs twice: with its default chardelay (it holds received
// bytes a while before passing them on) and with chardelay off, as a tuned server runs.
//
//   bench_firmware_download [TAVO-SIM [SPEEDS]]   default: tavo-sim beside this bench, speeds 1234 (the
//                                                loader's choices: 1 9600 ... 4 57600); ser2net from
//                                                PATH (the RFC 2217 passes are left out without it)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "child_process.hpp"
#include "link/firmware_loader.hpp"
#include "link/line.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/rfc2217_port.hpp"
#include "platform/serial_port.hpp"
#include "platform/termios_port.hpp"
#include "ser2net_server.hpp"
#include "setup/base_unit/firmware_download.hpp"

using platform::Nanos;

namespace {

constexpr Nanos kSimTurnaround = 1'500'000;  // tavo-sim's time from the CR to its reply
constexpr long kFirstBlocks = 170, kFirmwareBlocks = 1024;
constexpr int kProcedureUnits = 100 + 300 + 200 + 400 + 400;  // the pauses the procedure makes

// No key ever waits; the closing message's key comes at once.
class NoKeys final : public platform::KeySource {
public:
    bool key_waiting() override { return false; }
    int read_raw() override { return '\r'; }
    bool wait_key(Nanos) override { return true; }
    void discard_typeahead() override {}
};

class Blank final : public platform::ConsoleBackend {
public:
    void present(const std::vector<platform::Cell>&, int, int, bool) override {}
    void bell() override {}
};

int fail(const std::string& what)
{
    std::fprintf(stderr, "bench_firmware_download: %s\n", what.c_str());
    return 1;
}

double wire(long bytes, long baud) { return double(bytes) * 10.0 / double(baud) * 1e9; }

}  // namespace

int main(int argc, char** argv)
{
    const std::string sim_path = bench::build_program(argc, argv, "tavo-sim");
    if (::access(sim_path.c_str(), X_OK) != 0) return fail("no tavo-sim at " + sim_path + " (give its path)");
    bench::TempDir tmp;
    if (!tmp.ok()) return fail("cannot make a temporary directory");
    const std::string network = tmp.path() + "/bench.net";
    const std::string pty = tmp.path() + "/ttySIM";
    const std::string out = tmp.path() + "/sim.out";
    std::ofstream(network) << "model=7800 address=0x00 loader=on\n";
    {
        std::vector<char> img(kFirmwareBlocks * 128, 0x5A);
        std::ofstream(tmp.path() + "/download.img", std::ios::binary).write(img.data(), 170 * 128);
        std::ofstream(tmp.path() + "/rsrom.img", std::ios::binary).write(img.data(), std::streamsize(img.size()));
    }

    NoKeys keys;
    Blank screen;
    platform::set_keyboard(&keys);
    platform::console().set_backend(&screen);
    platform::set_port_opener([](const std::string& path, long baud, std::string& reason) {
        return path.rfind("rfc2217:", 0) == 0 ? platform::open_rfc2217_port(path, baud, reason)
                                              : platform::open_termios_port(path, baud, reason);
    });
    Program.link.com_port = 0;
    calibrate_loop_speed();
    const Nanos t0 = platform::clock().now();
    delay_units(100);
    const double unit = double(platform::clock().now() - t0) / 100.0;
    std::filesystem::current_path(tmp.path());

    std::printf("firmware download with tavo-sim: %ld + %ld blocks, Program.LoopsPerTick %d\n", kFirstBlocks,
                kFirmwareBlocks, Program.LoopsPerTick);
    const std::string speeds = argc > 2 ? argv[2] : "1234";
    for (const char choice : speeds)
        if (choice < '1' || choice > '4') return fail("speeds are the loader's choices 1 to 4, not " + speeds);
    const bool have_ser2net = ::access(bench::kSer2net, X_OK) == 0;
    struct Pass {
        const char* what;
        bool over_rfc2217;
        const char* option;  // one more ser2net connection option
    };
    const Pass passes[] = {
        {"over the pty", false, ""},
        {"through ser2net, RFC 2217, to the pty (ser2net's default chardelay)", true, ""},
        {"through ser2net, RFC 2217, to the pty (chardelay: false)", true, "chardelay: false"},
    };
    for (const Pass& pass : passes) {
        const bool over_rfc2217 = pass.over_rfc2217;
        if (over_rfc2217 && !have_ser2net) {
            std::printf("over RFC 2217: left out, no %s\n", bench::kSer2net);
            break;
        }
        std::printf("%s\n%8s %10s %10s %10s %8s\n", pass.what, "baud", "wire s", "ideal s", "took s", "ratio");
        for (const char choice : speeds) {
            if (bench::interrupted()) return fail("interrupted");
            // A fresh loader for each run: the simulated unit restarts after the second image.
            std::filesystem::remove(out);  // the last run's "ready" must not count
            bench::Child sim, s2n;
            std::string why;
            if (!bench::start_sim(sim, sim_path, {"--pty", pty, "--network", network}, out, why)) return fail(why);
            Link.ComPaths[0] = pty;
            if (over_rfc2217) {
                int port = 0;
                if (!bench::start_ser2net(s2n, "telnet(rfc2217),tcp,", pty, tmp.path(), port, why, pass.option))
                    return fail(why);
                Link.ComPaths[0] = "rfc2217:127.0.0.1:" + std::to_string(port);
            }
            if (!open_line_8n1(0, 9600)) return fail("cannot open " + Link.ComPaths[0] + ": " + Link.LastOpenError);

            const long baud = loader_speed_rate(choice);
            const long blocks = kFirstBlocks + kFirmwareBlocks;
            // At 9600: hello, the first speed command of each image, the second image's announcement, with
            // their replies. At the chosen speed: the rest.
            const double slow = wire(5 + 4 + 2 * (6 + 4) + 5 + 4, 9600);
            const double fast = wire(2 * (6 + 4) + blocks * (5 + 4 + 132 + 4) + 2 * 5, baud);
            const long replies = 1 + 4 + 2 * blocks + 1;
            const double ideal = slow + fast + double(replies * kSimTurnaround) + kProcedureUnits * unit;

            const Nanos start = platform::clock().now();
            run_firmware_transfer(choice, "rsrom.img");
            const double took = double(platform::clock().now() - start);
            close_line();
            std::printf("%8ld %10.3f %10.3f %10.3f %7.3fx\n", baud, (slow + fast) / 1e9, ideal / 1e9, took / 1e9,
                        took / ideal);
            if (over_rfc2217 && pass.option[0] == '\0') {
                // ser2net holds what its line receives 20 character times (1 to 20 ms) for more to
                // come: before every reply at the chosen speed, a wait no client can take away.
                const double held = std::clamp(20.0 * wire(1, baud), 1e6, 20e6) * double(replies);
                std::printf("%8s %10s %10.3f %10s %7.3fx  (the ideal with ser2net's chardelay before each reply)\n", "",
                            "", (ideal + held) / 1e9, "", took / (ideal + held));
            }
        }
    }
    std::printf(
        "  ideal: the wire time of every byte both ways + tavo-sim's turnaround (%.1f ms) before each of\n"
        "  its replies + the procedure's own pauses (%d delay units of %.3f ms)\n",
        double(kSimTurnaround) / 1e6, kProcedureUnits, unit / 1e6);
    platform::set_port_opener({});
    return 0;
}

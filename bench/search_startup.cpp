// The start-up search (every address, 0..255) of the built-in network and of an empty one.
// On the virtual clock: its time against the lower bound, which is the wire time of every byte sent
// and received plus the full time-out of every command nobody answers (the module's turnaround is
// shown apart). Over a pty served by the simulated network: the real time and the CPU it used.
// `--virtual` skips the pty runs (about half a minute each).
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include "platform/tty_speed.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "default_network.hpp"
#include "line_meter.hpp"
#include "line_server.hpp"
#include "link/line.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network.hpp"
#include "network/link_settings.hpp"
#include "network/search.hpp"
#include "platform/clock.hpp"
#include "platform/exit_guard.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"
#include "platform/termios_port.hpp"

namespace {

using platform::Nanos;

double ms(Nanos n) { return double(n) / 1e6; }

// A pty carries bytes at once, so its bound is the time-outs alone: those of the virtual run.
Nanos TimeoutsOf[2] = {};

void virtual_run(int which, const char* what, std::unique_ptr<sim::Network> net)
{
    platform::VirtualClock clock;
    platform::set_clock(&clock);
    bench::BoundMeter meter(*net);
    platform::set_port_opener(
        [&](const std::string&, long baud, std::string&) { return platform::make_sim_port(meter, baud); });
    Link.ComPaths[0] = "sim";
    reset_network_state();
    clear_module_table();
    calibrate_loop_speed();
    if (!open_current_line()) return;
    // The open's echo test is the line's, not the search's: measure from here.
    meter.reset();
    const Nanos t0 = clock.now();
    const auto cpu0 = std::clock();
    const int found = scan_network(255, ScanScreen::none) == 0 ? Program.module_count : 0;
    const double cpu_ms = 1000.0 * double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const Nanos took = clock.now() - t0;
    const Nanos bound = meter.wire + meter.timeouts;
    TimeoutsOf[which] = meter.timeouts;
    std::printf(
        "%-9s %3d found %5ld commands %4ld unanswered  wire %8.1f ms  time-outs %9.1f ms  "
        "turnaround %6.1f ms\n",
        what, found, meter.commands, meter.unanswered, ms(meter.wire), ms(meter.timeouts), ms(meter.turnaround));
    std::printf(
        "          search %9.1f ms virtual, lower bound %9.1f ms: ratio %.3f (with turnaround %.3f); "
        "%.1f ms CPU\n",
        ms(took), ms(bound), double(took) / double(bound), double(took) / double(bound + meter.turnaround), cpu_ms);
    close_line();
    platform::set_port_opener({});
    platform::set_clock(nullptr);
}

void pty_run(int which, const char* what, std::unique_ptr<sim::Network> net)
{
    int master = -1, slave = -1;
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return;
    }
    int stop[2];
    if (pipe(stop) != 0) return;
    std::thread server([&] {
        auto rate = [master] {
            termios now{};
            return ::tcgetattr(master, &now) == 0 ? platform::rate_of_speed(::cfgetospeed(&now)) : 0L;
        };
        sim::serve_line(*net, master, rate, stop[0]);
    });
    platform::set_port_opener([](const std::string& path, long baud, std::string& why) {
        return platform::open_termios_port(path, baud, why);
    });
    Link.ComPaths[0] = name;
    reset_network_state();
    clear_module_table();
    calibrate_loop_speed();
    const auto t0 = std::chrono::steady_clock::now();
    const auto cpu0 = std::clock();
    const int r = startup_search();
    const double cpu_ms = 1000.0 * double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const double real_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "%-9s over %s: %3d found in %.0f ms real, %.1f ms CPU (%.2f %% of the time); "
        "against its time-outs alone: ratio %.3f\n",
        what, name, r == 1 ? Program.module_count : 0, real_ms, cpu_ms, 100.0 * cpu_ms / real_ms,
        real_ms / ms(TimeoutsOf[which]));
    close_line();
    platform::set_port_opener({});
    if (write(stop[1], "x", 1) != 1) std::perror("write");
    server.join();
    close(stop[0]);
    close(stop[1]);
    close(slave);
    close(master);
}

}  // namespace

// A bench has nothing to restore on a signal when the exit guard is not in the library.
namespace platform {
__attribute__((weak)) int add_restore(std::function<void()>, bool) { return 0; }
__attribute__((weak)) void remove_restore(int) {}
}  // namespace platform

int main(int argc, char** argv)
{
    const bool virtual_only = argc > 1 && std::strcmp(argv[1], "--virtual") == 0;
    std::printf("start-up search of addresses 0..255 at 9600 baud, Program.LoopsPerTick 6000 (about 6 ms)\n");
    virtual_run(0, "built-in", sim::default_network());
    virtual_run(1, "empty", std::make_unique<sim::Network>());
    if (virtual_only) return 0;
    pty_run(0, "built-in", sim::default_network());
    pty_run(1, "empty", std::make_unique<sim::Network>());
    return 0;
}

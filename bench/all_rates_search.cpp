// The search at every line rate (addresses 0..255 at 1200 .. 115200 baud) of an empty network, on
// the virtual clock, against its lower bound: the full time-out of every probe nobody answers plus
// the wire time of every byte sent, at each rate.
#include <cstdio>
#include <memory>

#include "batch/all_rates_scan.hpp"
#include "line_meter.hpp"
#include "link/line.hpp"
#include "link/link_state.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "network.hpp"
#include "network/link_settings.hpp"
#include "network/search.hpp"
#include "platform/clock.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"

namespace {

using platform::Nanos;

double ms(Nanos n) { return double(n) / 1e6; }

}  // namespace

int main()
{
    platform::VirtualClock clock;
    platform::set_clock(&clock);
    sim::Network net;
    bench::BoundMeter meter(net);
    platform::set_port_opener(
        [&](const std::string&, long baud, std::string&) { return platform::make_sim_port(meter, baud); });
    Link.ComPaths[0] = "sim";
    reset_network_state();
    allocate_module_table();
    calibrate_loop_speed();
    long commands = 0;
    Nanos bound = 0, took = 0;
    std::printf("all-rate search of an empty network, addresses 0..255, virtual clock\n");
    const Nanos t0 = clock.now();
    const AllRatesResult r =
        scan_all_rates(255,
                       [&](long rate, int address, int) {
                           if (address != 255) return;
                           std::printf("  %6ld baud done at %9.1f ms: %5ld commands, bound so far %9.1f ms\n", rate,
                                       ms(clock.now() - t0), meter.commands, ms(meter.wire + meter.timeouts));
                       },
                       {});
    took = clock.now() - t0;
    commands = meter.commands;
    bound = meter.wire + meter.timeouts;
    std::printf(
        "%zu found, %ld commands; search %.1f ms virtual, lower bound %.1f ms (time-outs %.1f + wire %.1f): "
        "ratio %.3f\n",
        r.modules.size(), commands, ms(took), ms(bound), ms(meter.timeouts), ms(meter.wire),
        double(took) / double(bound));
    close_line();
    platform::set_port_opener({});
    platform::set_clock(nullptr);
    return 0;
}

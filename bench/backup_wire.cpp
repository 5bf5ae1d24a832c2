// The backup of the default network on the virtual clock: its time against the wire time of the
// bytes it sends and receives (the search left out), as a ratio. The rest is the modules'
// turnarounds, the time-outs of reads a model does not answer, and the program's own pauses.
#include <cstdio>
#include <cstdlib>

#include "batch/backup.hpp"
#include "default_network.hpp"
#include "line_meter.hpp"
#include "link/line.hpp"
#include "model/command_line.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "network/search.hpp"
#include "platform/clock.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"

int main()
{
    auto net = sim::default_network();
    bench::Meter meter;
    meter.net = net.get();
    platform::VirtualClock clock;
    platform::set_clock(&clock);
    platform::set_port_opener(
        [&meter](const std::string&, long baud, std::string&) { return platform::make_sim_port(meter, baud); });
    calibrate_loop_speed();
    allocate_module_table();
    if (!open_current_line() || scan_network(255, ScanScreen::none) != 0) {
        std::fprintf(stderr, "bench: the search found nothing\n");
        return 1;
    }
    meter.reset();
    CommandLine cl;
    const platform::Nanos start = platform::clock().now();
    const std::string text = backup_text(cl, "bench");
    const platform::Nanos took = platform::clock().now() - start;
    const platform::Nanos wire = platform::wire_time(meter.host_bytes + meter.module_bytes, 9600);
    std::printf("backup of the default network (%d modules, %ld commands, %ld bytes of JSON)\n", Program.module_count,
                meter.commands, long(text.size()));
    std::printf("  time %.3f s, wire time %.3f s, ratio %.2f\n", double(took) / 1e9, double(wire) / 1e9,
                double(took) / double(wire));
    platform::set_clock(nullptr);
    return 0;
}

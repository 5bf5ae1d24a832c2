// The run display's sweep of one page: its time on the virtual clock against what the line cannot
// do without (the bytes both ways at ten bit times each, each module's turnaround, the delay unit
// after every transaction and the 10 ms pauses of the multi-channel reads); and the bytes one sweep
// sends to a terminal against a full repaint, counted on a pseudo-terminal of our own.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "display/run_display.hpp"
#include "display/run_rules.hpp"
#include "family_page.hpp"
#include "line_meter.hpp"
#include "link/line.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "network/search.hpp"
#include "network_file.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"
#include "platform/terminal_backend.hpp"
#include "pty_counter.hpp"
#include "shell/toolkit.hpp"

namespace {

// Measures one page of the run display in two passes over the same simulated network. The first
// runs on a virtual clock at two baud codes, and a meter in the port counts bytes and commands,
// from which a lower bound is worked out to set against the time taken. The second draws the
// screen on a pseudo-terminal and compares the bytes of a sweep with those of a repaint. Both need
// the search to have filled the module table before a sweep, since rows take their addresses from
// it.
int page_address(int i) { return i < Program.module_count ? list_address(i) : -1; }

bool multi_channel_row(int address)
{
    // For model code 100 only the first slot decides; these rows are the ones charged 10 ms each
    // in the floor.
    const ModuleRecord& r = module_record(address);
    if (r.model_code == 37 || r.model_code == 38) return true;
    const int t = r.slot_type[0];
    return r.model_code == 100 && (t == 0x37 || t == 0x38 || t == 0x33);
}

void draw_run_screen()
{
    // The frame and headings come first and the list area is blanked last, so the first sweep
    // writes its rows onto an empty field.
    draw_main_screen();
    draw_run_headings();
    set_colours(15, 1, 0);
    fill_rect(3, 6, 78, 21);
}

// One sweep as the display runs it: a row, then the flush of its key test.
void sweep()
{
    // One pass object is shared by the rows of a sweep and starts afresh with the next.
    RunSweep pass;
    for (int i = 0; i < kListPageSize; ++i) {
        // Rows beyond the module count are still refreshed, with address -1.
        refresh_run_row(pass, i, page_address(i));
        platform::console().flush();
    }
}

}  // namespace

int main()
{
    platform::VirtualClock clock;
    platform::set_clock(&clock);
    std::string why;
    std::unique_ptr<sim::Network> net = sim::parse_network(kFamilyPage, why);
    if (!net) {
        std::fprintf(stderr, "bench_run_sweep: %s\n", why.c_str());
        return 1;
    }
    bench::Meter meter;
    meter.net = net.get();
    // The opener holds the meter by reference, so it must be cleared before the meter goes.
    platform::set_port_opener(
        [&](const std::string&, long baud, std::string&) { return platform::make_sim_port(meter, baud); });
    calibrate_loop_speed();
    const platform::Nanos unit = platform::Nanos(Program.LoopsPerTick / 5) * platform::kPollNanos;

    std::printf("run display sweep: %zu modules on one page, turnaround %.1f ms, delay unit %.2f ms\n", net->size(),
                double(net->turnaround) / 1e6, double(unit) / 1e6);
    std::printf("%8s %6s %12s %12s %12s %8s\n", "baud", "trans", "wire ms", "floor ms", "sweep ms", "ratio");
    for (int code : {6, 10}) {
        reset_network_state();
        // The modules and the program must be set to the same rate, or the search would find
        // nothing.
        for (std::size_t i = 0; i < net->size(); ++i) net->module(i).baud_code = std::uint8_t(code);
        Program.link.baud_index = code;
        if (!open_current_line()) return 1;
        scan_network(0xC9, ScanScreen::none);
        if (Program.module_count != int(net->size())) {
            std::fprintf(stderr, "bench_run_sweep: the search found %d of %zu modules\n", Program.module_count,
                         net->size());
            return 1;
        }
        constexpr int kSweeps = 20;
        platform::Nanos total = 0, floor = 0;
        long transactions = 0;
        for (int s = 0; s < kSweeps; ++s) {
            // Cleared for each sweep, because the floor below adds up one sweep's bytes and
            // commands at a time.
            meter.reset();
            const platform::Nanos t0 = clock.now();
            sweep();
            total += clock.now() - t0;
            int pauses = 0;
            for (int i = 0; i < kListPageSize; ++i)
                if (page_address(i) >= 0 && multi_channel_row(page_address(i))) ++pauses;
            const long baud = current_baud_rate();
            // At 9600 baud, 96 bytes make 100 ms of wire time; two multi-channel rows add 20 ms.
            floor += platform::wire_time(meter.host_bytes + meter.module_bytes, baud) +
                     meter.commands * (net->turnaround + unit) + pauses * 10'000'000;
            transactions += meter.commands;
        }
        const long baud = current_baud_rate();
        // The wire column is the last sweep's, while floor and sweep are means over all of them.
        std::printf("%8ld %6ld %12.2f %12.2f %12.2f %8.3f\n", baud, transactions / kSweeps,
                    double(platform::wire_time(meter.host_bytes + meter.module_bytes, baud)) / 1e6,
                    double(floor) / kSweeps / 1e6, double(total) / kSweeps / 1e6, double(total) / double(floor));
        close_line();
    }

    // Terminal bytes: the sweep's changes against the whole screen sent again.
    setenv("LC_ALL", "C.UTF-8", 1);
    bench::PtyCounter pty;
    if (!pty.open()) {
        std::perror("openpty");
        return 1;
    }
    platform::TerminalBackend backend;
    if (!backend.open(pty.name, false, why, "xterm-256color")) {
        std::fprintf(stderr, "bench_run_sweep: %s\n", why.c_str());
        return 1;
    }
    Program.link.baud_index = 6;
    for (std::size_t i = 0; i < net->size(); ++i) net->module(i).baud_code = 6;
    reset_network_state();
    if (!open_current_line()) return 1;
    scan_network(0xC9, ScanScreen::none);
    platform::console().reset();
    platform::console().set_backend(&backend);
    draw_run_screen();
    sweep();
    // Taken after the first drawing and one sweep, so neither counts as a change.
    const long start = pty.settled();
    constexpr int kSweeps = 20;
    for (int s = 0; s < kSweeps; ++s) {
        clock.advance(1'000'000'000);  // a second between sweeps: the signals move
        sweep();
    }
    const long swept = pty.settled() - start;
    constexpr int kRepaints = 5;
    for (int i = 0; i < kRepaints; ++i) {
        backend.request_full_redraw();
        platform::console().flush();
    }
    // The count is a running total: 5000 at the start, 9000 after the sweeps and 24000 at the end
    // give 200 bytes a sweep and 3000 a repaint.
    const long repaints = pty.settled() - start - swept;
    // Detached before the shutdown, as the console outlives this local backend.
    platform::console().set_backend(nullptr);
    backend.shutdown();
    close_line();
    const double per_sweep = double(swept) / kSweeps, per_repaint = double(repaints) / kRepaints;
    std::printf(
        "terminal: %.0f bytes a sweep (%d sweeps, a second apart), full repaint %.0f bytes, sweep / repaint = %.3f\n",
        per_sweep, kSweeps, per_repaint, per_repaint > 0 ? per_sweep / per_repaint : 0.0);
    platform::set_port_opener({});
    platform::set_clock(nullptr);
    return 0;
}

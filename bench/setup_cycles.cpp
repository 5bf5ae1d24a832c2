// Each setup program's live reading cycle, one row a model: its time on the virtual clock against what
// the line cannot do without (the bytes both ways at ten bit times each, each module's turnaround and
// the delay unit after every transaction, and the pause the cycle itself makes), and the bytes one cycle
// sends to a terminal against a full repaint, counted on a pseudo-terminal of our own.
// Another model is another row of kModels.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "line_meter.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "network/search.hpp"
#include "network_file.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"
#include "platform/terminal_backend.hpp"
#include "pty_counter.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/base_unit/unit_setup.hpp"
#include "setup/display/display_module_setup.hpp"
#include "shell/editors.hpp"
#include "shell/setup_skeleton.hpp"
#include "shell/toolkit.hpp"

namespace {

struct ModelRow {
    const char* model;
    const char* network;  // the module alone on the line
    int address;
    SetupProgram (*program)(int address);
    int pause_units;  // the delay_units the cycle itself waits
};

const ModelRow kModels[] = {
    {"6831", "model=6831 address=0x01 range=0x0E alarm=latch\n", 0x01, analog_input_program, 10},
    {"6832", "model=6832 address=0x0A range=0x08 alarm=momentary\n", 0x0A, analog_input_program, 10},
    {"6834D", "model=6834D address=0x34 range=0x08 scaling=on scale_low=0 scale_high=500 alarm=momentary\n", 0x34,
     [](int) { return display_module_program(); }, 10},
    // One card of each kind that reads differently: eight inputs, four outputs, digital I/O, relays.
    {"7800", "model=7800 address=0xC8 slot0=7837 slot1=7844 slot2=7870 slot3=7878\n", 0xC8,
     [](int address) { return base_program(address); }, 0},
};

// The program's screen as its tab menu shows it before the readings.
void draw_program(const SetupProgram& p, SetupSession& session)
{
    draw_setup_screen(p, session);
    draw_setup_tabs(p, 0);
    show_status_lines(p.help1, p.help2);
    if (p.ready) p.ready(session);
}

// One pass as the tab menu runs it: the cycle, then the key test that flushes the screen.
void cycle(const SetupProgram& p, SetupSession& session)
{
    p.reading_cycle(session);
    key_pressed();
}

constexpr int kCycles = 40;

}  // namespace

int main()
{
    platform::VirtualClock clock;
    platform::set_clock(&clock);
    platform::ScriptedKeys keys;  // none: the readings run on
    platform::set_keyboard(&keys);
    calibrate_loop_speed();
    if (!allocate_module_table()) return 1;
    const platform::Nanos unit = platform::Nanos(Program.LoopsPerTick / 5) * platform::kPollNanos;
    setenv("LC_ALL", "C.UTF-8", 1);

    bench::Meter meter;
    platform::set_port_opener(
        [&](const std::string&, long baud, std::string&) { return platform::make_sim_port(meter, baud); });

    std::printf("setup reading cycles at 9600 baud, %d cycles each, delay unit %.2f ms\n", kCycles, double(unit) / 1e6);
    std::printf("%-6s %6s %10s %10s %10s %8s %10s %10s %8s\n", "model", "trans", "wire ms", "floor ms", "cycle ms",
                "ratio", "term B", "repaint B", "share");
    for (const ModelRow& row : kModels) {
        std::string why;
        std::unique_ptr<sim::Network> net = sim::parse_network(row.network, why);
        if (!net) return std::fprintf(stderr, "bench_setup_cycles: %s\n", why.c_str()), 1;
        meter.net = net.get();
        reset_network_state();
        clear_module_table();
        Program.link.baud_index = 6;
        if (!open_current_line()) return std::fprintf(stderr, "bench_setup_cycles: no line\n"), 1;
        scan_network(row.address, ScanScreen::none);
        if (module_record(row.address).present != 1)
            return std::fprintf(stderr, "bench_setup_cycles: the search did not find the %s\n", row.model), 1;
        SetupSession session(row.address);
        select_module_checksum(row.address);
        const SetupProgram program = row.program(row.address);

        // The terminal: the screen drawn once, then the cycles' changes, then whole repaints.
        bench::PtyCounter pty;
        if (!pty.open()) return std::perror("openpty"), 1;
        platform::TerminalBackend backend;
        if (!backend.open(pty.name, false, why, "xterm-256color"))
            return std::fprintf(stderr, "bench_setup_cycles: %s\n", why.c_str()), 1;
        platform::console().reset();
        platform::console().set_backend(&backend);
        draw_program(program, session);
        cycle(program, session);
        const long drawn = pty.settled();

        meter.reset();
        const platform::Nanos t0 = clock.now();
        for (int i = 0; i < kCycles; ++i) cycle(program, session);
        const platform::Nanos spent = clock.now() - t0;
        const long cycled = pty.settled() - drawn;

        constexpr int kRepaints = 5;
        for (int i = 0; i < kRepaints; ++i) {
            backend.request_full_redraw();
            platform::console().flush();
        }
        const long repainted = pty.settled() - drawn - cycled;
        platform::console().set_backend(nullptr);
        backend.shutdown();
        close_line();

        const long baud = current_baud_rate();
        const platform::Nanos wire = platform::wire_time(meter.host_bytes + meter.module_bytes, baud);
        const platform::Nanos floor =
            wire + meter.commands * (net->turnaround + unit) + kCycles * row.pause_units * unit;
        const double per_cycle = double(cycled) / kCycles, per_repaint = double(repainted) / kRepaints;
        std::printf("%-6s %6ld %10.2f %10.2f %10.2f %8.3f %10.1f %10.0f %8.3f\n", row.model, meter.commands / kCycles,
                    double(wire) / kCycles / 1e6, double(floor) / kCycles / 1e6, double(spent) / kCycles / 1e6,
                    double(spent) / double(floor), per_cycle, per_repaint,
                    per_repaint > 0 ? per_cycle / per_repaint : 0.0);
    }
    platform::set_port_opener({});
    platform::set_keyboard(nullptr);
    platform::set_clock(nullptr);
    return 0;
}

// A configuration write (range change of a 6832, confirmed with y) on the virtual clock against its
// lower bound: the mandated wait for the module's EEPROM plus the wire time of the command, the
// read-back and their replies, and the module's turnaround before each reply.
#include <cstdio>
#include <memory>
#include <string>

#include "link/line.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network.hpp"
#include "network_file.hpp"
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/sim_port.hpp"
#include "setup/common/address_field.hpp"
#include "setup/common/config_write.hpp"
#include "shell/setup_skeleton.hpp"

namespace {

class Headless final : public platform::ConsoleBackend {
public:
    void present(const std::vector<platform::Cell>&, int, int, bool) override {}
    void bell() override {}
};

// Only the lengths of these strings are used, for the wire time; the program builds and sends its
// own command.
struct Exchange {
    const char* command;
    const char* reply;
};

}  // namespace

int main()
{
    platform::VirtualClock clock;
    platform::set_clock(&clock);
    platform::ScriptedKeys keys;
    platform::set_keyboard(&keys);
    Headless screen;
    platform::console().set_backend(&screen);
    calibrate_loop_speed();
    if (!allocate_module_table()) return 1;

    std::printf("configuration write: %%0A0A090600 then $0A2 to a 6832, Program.LoopsPerTick %d\n",
                Program.LoopsPerTick);
    std::printf("%8s %12s %12s %12s %12s %8s\n", "baud", "wait ms", "wire ms", "bound ms", "total ms", "ratio");
    // Byte counts with the CRs: 12 + 4 for the write and 5 + 10 for the read-back, 31 in all. The
    // 06 in the text is the 9600 code, but a two-digit code for another rate leaves the count
    // unchanged, so one table serves both rates.
    const Exchange exchanges[] = {{"%0A0A090600\r", "!0A\r"}, {"$0A2\r", "!0A090600\r"}};
    for (long baud : {9600L, 115200L}) {
        const int code = baud == 9600 ? 6 : 10;
        std::string why;
        auto net = sim::parse_network("model=6832 address=0x0A range=0x08 baud=" + std::to_string(baud) + "\n", why);
        if (!net) return std::fprintf(stderr, "%s\n", why.c_str()), 1;
        // The opener holds net by reference, and net lives for one pass of the loop only, so the
        // opener is cleared at the end of the pass.
        platform::set_port_opener(
            [&](const std::string&, long rate, std::string&) { return platform::make_sim_port(*net, rate); });
        if (!open_line_8n1(0, baud)) return 1;

        clear_module_table();
        ModuleRecord& r = module_record(0x0A);
        r.present = 1;
        r.model_code = 32;
        r.range_code = 0x08;
        r.baud_code = std::int16_t(code);
        // The working copy starts equal to the table's record and then differs in the range alone,
        // 08 to 09, which is the change to be written.
        SetupSession session(0x0A);
        session.working = r;
        session.working.range_code = 0x09;

        // The wait is measured by running the same delay by itself on the virtual clock, before
        // t1, so it counts towards the bound and not towards the total.
        const platform::Nanos t0 = clock.now();
        delay_units(configuration_wait_units(0x09));
        const platform::Nanos wait = clock.now() - t0;

        // Both keys are queued before the call, because nobody can type while it runs.
        keys.push('y');
        keys.push(' ');
        const platform::Nanos t1 = clock.now();
        if (write_module_configuration(session) != 1) return std::fprintf(stderr, "the write failed\n"), 1;
        const platform::Nanos total = clock.now() - t1;

        long bytes = 0;
        for (const Exchange& e : exchanges) bytes += long(std::string(e.command).size() + std::string(e.reply).size());
        const platform::Nanos wire = platform::wire_time(bytes, baud);
        // Two commands are answered, hence two turnarounds.
        const platform::Nanos bound = wait + wire + 2 * net->turnaround;
        std::printf("%8ld %12.3f %12.3f %12.3f %12.3f %8.4f\n", baud, double(wait) / 1e6, double(wire) / 1e6,
                    double(bound) / 1e6, double(total) / 1e6, double(total) / double(bound));
        close_line();
        platform::set_port_opener({});
    }
    // The backend, keyboard and clock are locals of main, so the global pointers to them are
    // cleared before they go out of scope.
    platform::console().set_backend(nullptr);
    platform::set_keyboard(nullptr);
    platform::set_clock(nullptr);
    return 0;
}

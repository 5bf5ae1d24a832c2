// The 6841's output data page: the time from an arrow key to its output command on the wire (the
// first byte of "#AA..." handed to the port), over a real kernel tty with tavo-sim, at 9600 and at
// 115200 baud. Keys come at times that fall anywhere in the page's reading cycle (value and
// readback reads with their pauses), which is what a key waits for before it is looked at.
//
//   bench_output_key_latency [TAVO-SIM]     default: tavo-sim beside this bench
#include <fcntl.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "child_process.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/keycodes.hpp"
#include "model/module_table.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "platform/console.hpp"
#include "platform/keyboard.hpp"
#include "platform/serial_port.hpp"
#include "platform/termios_port.hpp"
#include "pty_network.hpp"
#include "setup/output/analog_output_setup.hpp"
#include "shell/setup_skeleton.hpp"

using platform::Nanos;

namespace {

constexpr int kKeys = 200;
constexpr Nanos kSpacing = 400'000'000;  // between two keys, plus a jitter of up to as much again

class Headless final : public platform::ConsoleBackend {
public:
    void present(const std::vector<platform::Cell>&, int, int, bool) override {}
    void bell() override {}
};

// Keys at given times: Up and Down by turns, then Esc. A key counts as pressed from its time on.
class TimedKeys final : public platform::KeySource {
public:
    std::vector<Nanos> at;  // when each arrow key was pressed
    std::size_t next = 0;
    bool second_byte = false;

    bool key_waiting() override { return second_byte || platform::clock().now() >= due(); }
    bool wait_key(Nanos deadline) override
    {
        if (key_waiting()) return true;
        platform::clock().sleep_until(std::min(deadline, due()));
        return key_waiting();
    }
    int read_raw() override
    {
        if (second_byte) {
            second_byte = false;
            const int code = next < at.size() ? (next % 2 ? key::Down : key::Up) : key::Esc;
            ++next;
            return code - 128;
        }
        while (!key_waiting()) platform::clock().sleep_until(due());
        if (next >= at.size()) {
            ++next;
            return key::Esc;
        }
        second_byte = true;
        return 0;
    }
    void discard_typeahead() override {}

private:
    Nanos due() const { return next < at.size() ? at[next] : (at.empty() ? 0 : at.back() + kSpacing); }
};

// The line as the program has it, noting when each output command's first byte went to the port.
class Watched final : public platform::SerialPort {
public:
    Watched(std::unique_ptr<platform::SerialPort> p, std::vector<Nanos>& sent) : port_(std::move(p)), sent_(sent) {}
    bool write_byte(std::uint8_t b, Nanos deadline) override
    {
        if (b == '#') sent_.push_back(platform::clock().now());
        return port_->write_byte(b, deadline);
    }
    bool byte_waiting() override { return port_->byte_waiting(); }
    int read_byte(Nanos deadline) override { return port_->read_byte(deadline); }
    void set_rts(bool on) override { port_->set_rts(on); }
    bool drain(Nanos deadline) override { return port_->drain(deadline); }
    long baud() const override { return port_->baud(); }
    std::string describe() const override { return port_->describe(); }

private:
    std::unique_ptr<platform::SerialPort> port_;
    std::vector<Nanos>& sent_;
};

int fail(const std::string& what)
{
    if (bench::interrupted()) return 128 + bench::interrupted();
    std::fprintf(stderr, "bench_output_key_latency: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::PtyNetwork line;
    std::string why;
    if (!line.start(argc, argv,
                    "model=6841 address=0x0C range=0x30 output=10 baud=9600\n"
                    "model=6841 address=0x0D range=0x30 output=10 baud=115200\n",
                    why))
        return fail(why);
    const std::string& pty = line.pty;

    Headless screen;
    platform::console().set_backend(&screen);
    if (!allocate_module_table()) return fail("no module table");
    std::vector<Nanos> sent;
    platform::set_port_opener(
        [&](const std::string& path, long baud, std::string& reason) -> std::unique_ptr<platform::SerialPort> {
            auto port = platform::open_termios_port(path, baud, reason);
            if (!port) return nullptr;
            return std::make_unique<Watched>(std::move(port), sent);
        });
    calibrate_loop_speed();

    std::printf(
        "output data page of a 6841 over a pty with tavo-sim: arrow key -> '#' on the wire, %d keys each, "
        "Program.LoopsPerTick "
        "%d\n",
        kKeys, Program.LoopsPerTick);
    std::printf("%8s %10s %10s %10s %10s %6s\n", "baud", "median ms", "p90 ms", "worst ms", "best ms", "sent");
    int result = 0;
    for (const auto& [address, baud] : {std::pair{0x0C, 9600L}, std::pair{0x0D, 115200L}}) {
        if (!open_line_8n1(0, baud)) {
            result = fail("cannot open " + pty + ": " + Link.LastOpenError);
            break;
        }
        ModuleRecord& r = module_record(address);
        r = ModuleRecord{};
        r.present = 1;
        r.model_code = model::M6841;
        r.range_code = 0x30;
        r.baud_code = std::int16_t(baud == 9600 ? 6 : 10);
        SetupSession session(address);
        TimedKeys keys;
        std::uint32_t seed = 12345;
        Nanos t = platform::clock().now() + kSpacing;
        for (int i = 0; i < kKeys; ++i) {
            seed = seed * 1664525u + 1013904223u;
            t += kSpacing + Nanos(seed % std::uint32_t(kSpacing));
            keys.at.push_back(t);
        }
        platform::set_keyboard(&keys);
        sent.clear();
        edit_output_value(session);
        platform::set_keyboard(nullptr);
        close_line();
        if (bench::interrupted()) return fail("");
        // Each key's command is the first '#' after it (a resend would be a later one).
        std::vector<Nanos> latency;
        std::size_t s = 0;
        for (Nanos k : keys.at) {
            while (s < sent.size() && sent[s] < k) ++s;
            if (s < sent.size()) latency.push_back(sent[s] - k);
        }
        if (latency.empty()) {
            result = fail("no output command was sent at " + std::to_string(baud) + " baud");
            break;
        }
        std::sort(latency.begin(), latency.end());
        auto ms = [](Nanos n) { return double(n) / 1e6; };
        std::printf("%8ld %10.3f %10.3f %10.3f %10.3f %6zu\n", baud, ms(latency[latency.size() / 2]),
                    ms(latency[latency.size() * 9 / 10]), ms(latency.back()), ms(latency.front()), sent.size());
    }
    std::printf(
        "  a key waits for the reading cycle it falls into: 30 + 20 delay units and the value and\n"
        "  readback transactions\n");
    platform::set_port_opener({});
    return result;
}

// An hour of --serve in virtual time: the page of every family swept once a second against the
// simulated network, every reading published to a broker (when the machine has mosquitto) and a Modbus
// client asking all the while. CPU time and resident memory at every ten minutes of the hour: they
// should stay flat (the queue and the client table are bounded, nothing else keeps what it sent).
#include <modbus/modbus.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "cpu_time.hpp"
#include "family_page.hpp"
#include "network_file.hpp"
#include "platform/clock.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"
#include "serve/serve_mode.hpp"
#include "serve_broker.hpp"

namespace {

long rss_kb()
{
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

double steady_s() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

int main()
{
    bench::Broker broker;
    std::string why;
    const bool have_broker = broker.start(why);  // on the real clock, before the virtual one

    platform::VirtualClock clock;
    platform::set_clock(&clock);
    std::unique_ptr<sim::Network> net = sim::parse_network(kFamilyPage, why);
    if (!net) {
        std::fprintf(stderr, "bench_serve_soak: %s\n", why.c_str());
        return 1;
    }
    platform::set_port_opener(
        [&](const std::string&, long baud, std::string&) { return platform::make_sim_port(*net, baud); });

    CommandLine cl;
    cl.com_paths[0] = "sim";
    cl.serve = true;
    cl.highest = 0xC9;
    cl.interval_ms = 1000;
    cl.modbus = true;
    cl.modbus_port = 0;
    if (have_broker) cl.mqtt_url = "mqtt://127.0.0.1:" + std::to_string(broker.port) + "/soak";
    std::printf("gateway soak: %zu modules, a sweep a second for an hour of virtual time; MQTT: %s\n", net->size(),
                have_broker ? ("mosquitto on port " + std::to_string(broker.port)).c_str() : why.c_str());
    std::printf("%10s %10s %14s %10s %12s\n", "virtual s", "real s", "CPU s (step)", "RSS KB", "Modbus req");

    std::atomic<bool> done{false};
    std::atomic<long> requests{0};
    std::atomic<int> port{-1};
    std::thread client;
    platform::Nanos start = -1;
    const double t0 = steady_s();
    double cpu_before = cpu_seconds();
    ServeHooks h;
    h.time_stamp = [&] { return std::to_string(clock.now()); };  // the wall clock has no part here
    h.steady_ms = [&] { return clock.now() / 1'000'000; };       // read on the sweep's thread only
    h.modbus_listening = [&](int p) { port = p; };
    h.stop = [&] { return done.load(); };
    h.after_sweep = [&](long n) {
        if (start < 0) {
            start = clock.now();
            client = std::thread([&] {
                modbus_t* c = modbus_new_tcp("127.0.0.1", port);
                if (modbus_connect(c) != 0) return;
                modbus_set_slave(c, 1);
                std::uint16_t r[2];
                while (!done) {
                    if (modbus_read_input_registers(c, 0, 2, r) == 2) ++requests;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                modbus_close(c);
                modbus_free(c);
            });
        }
        const platform::Nanos elapsed = clock.now() - start;
        if (n == 1 || n % 600 == 0) {
            const double cpu = cpu_seconds();
            std::printf("%10.0f %10.1f %14.3f %10ld %12ld\n", double(elapsed) / 1e9, steady_s() - t0, cpu - cpu_before,
                        rss_kb(), requests.load());
            cpu_before = cpu;
        }
        // A little real time a virtual second: the broker takes the readings at the pace they come.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        if (elapsed >= 3600'000'000'000) done = true;
    };
    bench::TempDir dir;
    const std::string log = dir.path() + "/serve.log";
    std::FILE* err = std::fopen(log.c_str(), "w");
    const int status = run_serve_mode(cl, err, h);
    std::fclose(err);
    done = true;
    if (client.joinable()) client.join();
    platform::set_clock(nullptr);
    std::printf("the gateway's log:\n%s", bench::file_text(log).c_str());
    return status;
}

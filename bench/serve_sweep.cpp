// The gateway's sweep on a pty against tavo-sim: its time with both sinks at work (a broker taking every
// reading, a Modbus client asking all the while) against --record's sweep of the same network; the
// Modbus requests served per second meanwhile (a client loop of 10,000 requests), and the age of the
// readings as that client sees them against the sweep period.
#include <modbus/modbus.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <thread>
#include <vector>

#include "batch/live_record.hpp"
#include "pty_network.hpp"
#include "serve/serve_mode.hpp"
#include "serve_broker.hpp"

namespace {

const char* const kNetwork =
    "model=6831 address=0x01 range=0x0E alarm=latch\n"
    "model=6832 address=0x02 range=0x08\n"
    "model=6833 address=0x03 range=0x20\n"
    "model=6838 address=0x04 range=0x0F mask=0x0C\n"
    "model=6870 address=0x05 do=0x81\n"
    "model=6890 address=0x06\n";
constexpr int kSweeps = 25;
constexpr int kRequests = 10'000;

double steady_s() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Milliseconds from one sweep's end to the next: the first sweep, after the search, is left out.
double mean_sweep_ms(const std::vector<double>& ends)
{
    return ends.size() < 2 ? 0 : (ends.back() - ends.front()) / double(ends.size() - 1) * 1e3;
}

double record_sweep(const CommandLine& base, const std::string& dir)
{
    CommandLine cl = base;
    cl.record_file = dir + "/record.csv";
    std::vector<double> ends;
    RecordHooks h;
    h.stop = [&] { return int(ends.size()) >= kSweeps; };
    h.after_sweep = [&](long) { ends.push_back(steady_s()); };
    std::FILE* err = std::fopen("/dev/null", "w");
    run_record_mode(cl, err, h);
    std::fclose(err);
    return mean_sweep_ms(ends);
}

struct ServeRun {
    double sweep_ms = 0;
    double requests_per_s = 0;
    long requests = 0, failed = 0;
    std::vector<int> ages;  // tenths of a second, as the client read them
};

ServeRun serve_sweep(const CommandLine& base, bool with_client, int pause_us = 0)
{
    CommandLine cl = base;
    cl.serve = true;
    cl.modbus = true;
    cl.modbus_port = 0;
    std::vector<double> ends;
    std::atomic<bool> client_done{!with_client};
    std::atomic<int> port{-1};
    ServeRun run;
    std::thread client;
    ServeHooks h;
    h.stop = [&] { return int(ends.size()) >= kSweeps && client_done; };
    h.modbus_listening = [&](int p) { port = p; };
    h.after_sweep = [&](long n) {
        ends.push_back(steady_s());
        if (n != 1 || !with_client) return;
        // From the first sweep on: the client asks as fast as it is answered.
        client = std::thread([&] {
            modbus_t* c = modbus_new_tcp("127.0.0.1", port);
            if (modbus_connect(c) != 0) {
                client_done = true;
                return;
            }
            modbus_set_slave(c, 1);
            const double t0 = steady_s();
            for (int i = 0; i < kRequests; ++i) {
                std::uint16_t r[2];
                const bool age = i % 2 == 1;
                if (modbus_read_input_registers(c, age ? 200 : 0, age ? 1 : 2, r) < 0) {
                    ++run.failed;
                    continue;
                }
                ++run.requests;
                if (age) run.ages.push_back(r[0]);
                if (pause_us) std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
            }
            run.requests_per_s = double(run.requests) / (steady_s() - t0);
            modbus_close(c);
            modbus_free(c);
            client_done = true;
        });
    };
    std::FILE* err = std::fopen("/dev/null", "w");
    run_serve_mode(cl, err, h);
    std::fclose(err);
    if (client.joinable()) client.join();
    run.sweep_ms =
        mean_sweep_ms(std::vector<double>(ends.begin(), ends.begin() + std::min<std::size_t>(ends.size(), kSweeps)));
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::PtyNetwork line;
    std::string why;
    if (!line.start(argc, argv, kNetwork, why)) {
        std::fprintf(stderr, "bench_serve_sweep: %s\n", why.c_str());
        return 1;
    }
    bench::Broker broker;
    const bool have_broker = broker.start(why);
    CommandLine cl;
    cl.com_paths[0] = line.pty;
    cl.highest = 6;
    cl.interval_ms = 0;  // sweep after sweep: the line's own pace
    if (have_broker) cl.mqtt_url = "mqtt://127.0.0.1:" + std::to_string(broker.port) + "/bench";
    std::printf("gateway sweep: 6 modules at 9600 baud on a pty, %d sweeps a run; MQTT: %s\n", kSweeps,
                have_broker ? ("mosquitto on port " + std::to_string(broker.port)).c_str() : why.c_str());

    // Alternated, so that a slower minute of the machine weighs on both alike.
    std::vector<double> record, serve;
    ServeRun last;
    for (int round = 0; round < 3; ++round) {
        record.push_back(record_sweep(cl, line.dir.path()));
        last = serve_sweep(cl, true);
        serve.push_back(last.sweep_ms);
    }
    const double r = std::accumulate(record.begin(), record.end(), 0.0) / double(record.size());
    const double s = std::accumulate(serve.begin(), serve.end(), 0.0) / double(serve.size());
    std::printf("%-44s %10.2f ms\n", "--record sweep", r);
    std::printf("%-44s %10.2f ms  (%.3f of --record's)\n", "--serve sweep, MQTT + Modbus client asking", s, s / r);
    std::printf("Modbus while sweeping: %ld requests answered (%ld failed), %.0f requests/s\n", last.requests,
                last.failed, last.requests_per_s);
    auto ages = [](const ServeRun& run, double period_s) {
        if (run.ages.empty()) return;
        std::vector<int> a = run.ages;
        std::sort(a.begin(), a.end());
        const double mean = std::accumulate(a.begin(), a.end(), 0.0) / double(a.size()) / 10.0;
        std::printf("  reading age seen by the client: mean %.2f s, median %.1f s, max %.1f s; sweep period %.2f s\n",
                    mean, a[a.size() / 2] / 10.0, a.back() / 10.0, period_s);
    };
    ages(last, s / 1e3);
    // At the usual pace, a sweep a second, the client spread over ten seconds.
    cl.interval_ms = 1000;
    const ServeRun paced = serve_sweep(cl, true, 1000);
    std::printf("sweeps a second apart, the client pausing 1 ms between requests: %.0f requests/s\n",
                paced.requests_per_s);
    ages(paced, 1.0);
    return 0;
}

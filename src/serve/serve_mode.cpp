#include "serve/serve_mode.hpp"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "batch/live_record.hpp"
#include "batch/scan_json.hpp"
#include "link/line.hpp"
#include "link/repeat.hpp"
#include "model/module_table.hpp"
#include "network/identify.hpp"
#include "network/scan_mode.hpp"
#include "platform/clock.hpp"
#include "serve/event_log.hpp"
#include "serve/modbus_server.hpp"
#include "serve/mqtt_sink.hpp"

namespace {

std::int64_t steady_now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --addresses: each listed module identified as the search would, in the order given. 0 some found;
// 1 none; 2 the line cannot be had.
int identify_listed(const CommandLine& cl, EventLog& log, std::FILE* err, const StopCheck& stop)
{
    if (!open_search_line(cl, cl.baud, err)) return 2;
    clear_module_list();
    clear_present_flags();
    int count = 0;
    auto listed = [&count](int a) {
        for (int n = 0; n < count; ++n)
            if (list_address(n) == a) return true;
        return false;
    };
    for (const int a : cl.addresses) {
        if (stop && stop()) break;
        int found = a;
        const bool answered = a == 0 ? identify_at_00(found) == 1 : identify_at(a) == 1;
        if (!answered) {
            log.line("no module answers at address " + std::to_string(a));
            continue;
        }
        if (listed(found)) continue;
        Program.list_pages[std::size_t(count / kListPageSize)][std::size_t(count % kListPageSize)] =
            std::int16_t(found);
        ++count;
    }
    if (count == 0) {
        set_no_answer_reporter(nullptr);
        close_line();
        log.line("no module answers at the addresses given on COM1 (" + cl.com_paths[0] + ") at " +
                 std::to_string(cl.baud) + " baud");
        return 1;
    }
    Program.module_count = count;
    Program.list_page = 0;
    return 0;
}

std::string sinks_text(const std::optional<MqttTarget>& mqtt, const ModbusServer* modbus, const CommandLine& cl)
{
    std::string s;
    if (mqtt) s += "MQTT " + shown_url(*mqtt);
    if (modbus)
        s += std::string(s.empty() ? "" : ", ") + "Modbus TCP " + cl.modbus_host + ":" + std::to_string(modbus->port());
    return s;
}

}  // namespace

int run_serve_mode(const CommandLine& cl, std::FILE* err, const ServeHooks& hooks)
{
    // A broker or a client that hangs up while we write must not end the gateway: the write fails.
    struct sigaction ignore {
    }, old_pipe{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old_pipe);
    struct PipeBack {
        struct sigaction old;
        ~PipeBack() { ::sigaction(SIGPIPE, &old, nullptr); }
    } pipe_back{old_pipe};

    EventLog log(err);
    const auto stamp = hooks.time_stamp ? hooks.time_stamp : utc_time_stamp;
    const auto now_ms = hooks.steady_ms ? hooks.steady_ms : steady_now_ms;

    // The sinks first: a wrong address or URL is told before a search of half a minute.
    std::optional<MqttTarget> target;
    std::unique_ptr<MqttSink> mqtt;
    std::unique_ptr<ModbusServer> modbus;
    std::string why;
    if (!cl.mqtt_url.empty()) {
        target.emplace();
        if (!parse_mqtt_url(cl.mqtt_url, *target, why)) {
            log.line(why);
            return 2;
        }
        if (!target->has_password) {
            if (const char* p = std::getenv("TAVO_MQTT_PASSWORD"); p && *p) {
                target->password = p;
                target->has_password = true;
            }
        }
        if (target->has_password && target->user.empty()) {
            log.line("an MQTT password needs a user name in the URL: mqtt://USER@HOST/PREFIX");
            return 2;
        }
        if (!cl.mqtt_cafile.empty() && !target->tls) {
            log.line("--mqtt-cafile is for an mqtts:// URL");
            return 2;
        }
    }
    if (cl.modbus) {
        ModbusOptions o;
        o.host = cl.modbus_host;
        o.port = cl.modbus_port;
        o.max_clients = cl.modbus_clients;
        modbus = std::make_unique<ModbusServer>(o, log, now_ms);
        if (!modbus->start(why)) {
            log.line("Modbus TCP: " + why);
            return 2;
        }
        if (hooks.modbus_listening) hooks.modbus_listening(modbus->port());
    }
    if (target) {
        MqttOptions o;
        o.target = *target;
        o.cafile = cl.mqtt_cafile;
        o.queue = std::size_t(cl.mqtt_queue);
        mqtt = std::make_unique<MqttSink>(o, log);
        if (!mqtt->start(why)) {
            log.line(why);
            return 2;
        }
    }
    auto end_sinks = [&] {
        if (mqtt) mqtt->stop();
        if (modbus) modbus->stop();
    };

    const int found =
        cl.addresses.empty() ? search_for_mode(cl, err, hooks.stop) : identify_listed(cl, log, err, hooks.stop);
    if (found != 0) {
        end_sinks();
        return found;
    }
    if (hooks.stop && hooks.stop()) {
        set_no_answer_reporter(nullptr);
        close_line();
        end_sinks();
        log.line("stopped during the search: nothing served");
        return 0;
    }

    for (int n = 0; n < Program.module_count; ++n)
        if (modbus) modbus->add_unit(list_address(n), map_channels(module_record(list_address(n))));
    if (mqtt) mqtt->set_modules(scan_json_text(cl.baud));
    log.line("serving " + std::to_string(Program.module_count) + " module" + (Program.module_count == 1 ? "" : "s") +
             " of COM1 (" + cl.com_paths[0] + ") at " + std::to_string(cl.baud) +
             " baud: " + sinks_text(target, modbus.get(), cl));

    // A module that stops answering is told once when lost and once when back.
    std::vector<bool> lost(kModuleAddresses, false);
    std::vector<std::string> cells;
    auto& clk = platform::clock();
    long sweeps = 0, readings = 0;
    const auto module_done = [&](int n, std::size_t first) {
        const int a = list_address(n);
        const bool multi = cells.size() - first == 2;
        Reading r;
        if (!reading_of_cells(multi ? cells[first] : std::string(), cells[multi ? first + 1 : first], r)) return;
        r.address = a;
        r.model = module_record(a).name;
        r.time = stamp();
        r.taken_ms = now_ms();
        const bool silent = r.status == ReadingStatus::comm_error;
        if (silent != lost[std::size_t(a)])
            log.line("module " + module_name(a) + (silent ? " lost: it does not answer" : " back"));
        lost[std::size_t(a)] = silent;
        if (modbus)
            modbus->update(a, r.channel,
                           ChannelImage{true, r.value ? float(*r.value) : NAN, std::uint16_t(r.status), r.taken_ms});
        if (mqtt) mqtt->publish(r);
        if (hooks.reading) hooks.reading(r);
        ++readings;
    };
    for (;;) {
        const platform::Nanos began = clk.now();
        if (!sweep_cells(cells, hooks.stop, module_done)) break;
        ++sweeps;
        if (hooks.after_sweep) hooks.after_sweep(sweeps);
        if (!wait_until(began + platform::Nanos(cl.interval_ms) * 1'000'000, hooks.stop)) break;
    }
    // The sinks end before the line: "offline" goes out while the port is still held.
    end_sinks();
    set_no_answer_reporter(nullptr);
    close_line();
    log.line("stopped after " + std::to_string(sweeps) + " sweep" + (sweeps == 1 ? "" : "s") + ", " +
             std::to_string(readings) + " reading" + (readings == 1 ? "" : "s"));
    return 0;
}
